// The page's side of the browser backend (WebBackend.cpp): the frame with
// the form's caption and icon, the canvas that holds the client area, the
// error boxes, and the listeners that tell the loop the tab was hidden or
// shown and that the page is going away.
var PrechodPage = (function () {
  var frame = null;
  var canvas = null;
  var context = null;
  var clientWidth = 0;
  var clientHeight = 0;
  // One view of the program's picture of the canvas (CanvasMirror), made
  // again only when that moves or the WebAssembly memory grows: each put
  // takes a part of it, and nothing is allocated per put.
  var shown = null;
  var shownAt = 0;
  var timing = false;
  var firstPut = true;

  function element(tag, className, parent) {
    var e = document.createElement(tag);
    if (className)
      e.className = className;
    if (parent)
      parent.appendChild(e);
    return e;
  }

  function host() {
    return document.getElementById('prechod') || document.body;
  }

  function tell(event, value) {
    var handler = Module['_prechod_page_event'];
    if (handler)
      handler(event, value ? 1 : 0);
  }

  // Each pixel of the client area becomes a square of whole device pixels,
  // the largest that lets the frame fit the viewport; never smoothed. The
  // frame is centred with the canvas on whole device pixels, so that none
  // is resampled.
  function fit() {
    if (!frame || frame.hidden)
      return;
    var ratio = window.devicePixelRatio || 1;
    var chromeWidth = frame.offsetWidth - canvas.offsetWidth;
    var chromeHeight = frame.offsetHeight - canvas.offsetHeight;
    var factor = Math.max(1, Math.floor(Math.min(
      (window.innerWidth - chromeWidth) * ratio / clientWidth,
      (window.innerHeight - chromeHeight) * ratio / clientHeight)));
    canvas.style.width = clientWidth * factor / ratio + 'px';
    canvas.style.height = clientHeight * factor / ratio + 'px';
    var left = Math.max(0, (window.innerWidth - frame.offsetWidth) / 2);
    var top = Math.max(0, (window.innerHeight - frame.offsetHeight) / 2);
    frame.style.left = left + 'px';
    frame.style.top = top + 'px';
    var box = canvas.getBoundingClientRect();
    frame.style.left = left + (Math.round(box.left * ratio) - box.left * ratio) / ratio + 'px';
    frame.style.top = top + (Math.round(box.top * ratio) - box.top * ratio) / ratio + 'px';
  }

  function iconUrl(pixels, width, height) {
    var c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    var g = c.getContext('2d');
    if (!g)
      return null;
    g.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), width, height), 0, 0);
    return c.toDataURL('image/png');
  }

  return {
    createWindow: function (caption, title, width, height, icon, iconWidth, iconHeight) {
      clientWidth = width;
      clientHeight = height;
      frame = element('div', 'frame', host());
      frame.hidden = true;
      var bar = element('div', 'titlebar', frame);
      var url = icon ? iconUrl(icon, iconWidth, iconHeight) : null;
      if (url) {
        var img = element('img', 'icon', bar);
        img.src = url;
        img.alt = '';
        var link = document.querySelector('link[rel~="icon"]') || element('link', null, document.head);
        link.rel = 'icon';
        link.href = url;
      }
      element('span', 'caption', bar).textContent = caption;
      canvas = element('canvas', 'client', frame);
      canvas.width = width;
      canvas.height = height;
      context = canvas.getContext('2d', {alpha: false});
      if (!context)
        return false;
      // A canvas whose pixels the browser dropped is drawn again.
      canvas.addEventListener('contextrestored', function () { tell(3, true); });
      document.title = title;
      window.addEventListener('resize', fit);
      return true;
    },
    showWindow: function (shown) {
      if (!frame)
        return;
      frame.hidden = !shown;
      fit();
    },
    destroyWindow: function () {
      if (frame)
        frame.remove();
      window.removeEventListener('resize', fit);
      frame = canvas = context = null;
    },
    put: function (rgba, canvasWidth, canvasHeight, x, y, width, height) {
      if (!context)
        return;
      if (!shown || shownAt !== rgba || shown.data.buffer !== HEAPU8.buffer || shown.width !== canvasWidth ||
          shown.height !== canvasHeight) {
        shown = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, canvasWidth * canvasHeight * 4),
          canvasWidth, canvasHeight);
        shownAt = rgba;
      }
      context.putImageData(shown, 0, 0, x, y, width, height);
      if (firstPut) {
        firstPut = false;
        PrechodPage.mark('first-put');
        if (timing)
          PrechodPage.printTiming();
      }
    },
    // Start-up's moments, for ?timing: marks cost next to nothing, so they
    // are always made, and printed only when asked.
    mark: function (name) {
      if (window.performance && performance.mark)
        performance.mark('prechod:' + name);
    },
    reportTiming: function () { timing = true; },
    printTiming: function () {
      var lines = [];
      performance.getEntriesByType('resource').forEach(function (e) {
        var name = e.name.replace(/^.*\//, '');
        if (/^prechod/.test(name))
          lines.push([e.responseEnd, name + ' fetched' + (e.transferSize === 0 ? ' (from the cache)' : '')]);
      });
      performance.getEntriesByType('mark').forEach(function (e) {
        if (e.name.indexOf('prechod:') === 0)
          lines.push([e.startTime, e.name.substring(8)]);
      });
      lines.sort(function (a, b) { return a[0] - b[0]; });
      lines.forEach(function (l) { console.log('timing ' + l[0].toFixed(1) + ' ms ' + l[1]); });
      // The frame that shows the first picture is made after this task.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () { console.log('timing ' + performance.now().toFixed(1) + ' ms painted'); });
      });
    },
    showError: function (title, text) {
      console.error(title + ': ' + text);
      var box = element('div', 'dialog', document.body);
      box.setAttribute('role', 'alertdialog');
      element('div', 'titlebar', box).textContent = title;
      element('p', 'text', box).textContent = text;
      var ok = element('button', null, box);
      ok.textContent = 'OK';
      ok.addEventListener('click', function () { box.remove(); });
      ok.focus();
    },
    onVisibility: function () { tell(1, document.visibilityState === 'visible'); },
    onPageHide: function (e) {
      // A page kept for the back button may come back: only its end is a close.
      if (!e.persisted)
        tell(2, true);
    },
    listen: function () {
      document.addEventListener('visibilitychange', PrechodPage.onVisibility);
      window.addEventListener('pagehide', PrechodPage.onPageHide);
      return document.visibilityState === 'visible';
    },
    forget: function () {
      document.removeEventListener('visibilitychange', PrechodPage.onVisibility);
      window.removeEventListener('pagehide', PrechodPage.onPageHide);
    },
  };
})();

PrechodPage.mark('script');
Module['onRuntimeInitialized'] = function () { PrechodPage.mark('runtime'); };

// The program could not even be loaded (no WebAssembly, say): the page says
// so where the picture would be.
Module['onAbort'] = function (what) {
  PrechodPage.showError('Application Error', 'The program could not be started: ' + what);
};
