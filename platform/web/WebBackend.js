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
    put: function (rgba, x, y, width, height) {
      if (context)
        context.putImageData(new ImageData(rgba, width, height), x, y);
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

// The program could not even be loaded (no WebAssembly, say): the page says
// so where the picture would be.
Module['onAbort'] = function (what) {
  PrechodPage.showError('Application Error', 'The program could not be started: ' + what);
};
