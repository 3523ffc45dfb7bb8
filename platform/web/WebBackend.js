// The page's side of the browser backend (WebBackend.cpp): the frame with
// the form's caption and icon, the canvas that holds the client area, the
// captions' live region, and the listeners that tell the loop the tab was
// hidden or shown, the viewer paused or resumed the story, and the page is
// going away. It is linked into the program's own scope: it leaves nothing
// on the page's global object. The page (index.html) places the frame and
// the canvas, and shows the error box; the two speak through events on the
// element that holds the frame:
//   to the page:  prechod-error {title, text}, prechod-shown (the first
//                 picture is on the canvas), prechod-ended
//   from it:      prechod-pause, prechod-resume
const query = new URLSearchParams(location.search);

// The query becomes the program's arguments: ?trace&until=10000 is
// "--trace --until 10000".
Module['thisProgram'] = 'prechod';
Module['arguments'] = [];
query.forEach((value, key) => {
  Module['arguments'].push('--' + key);
  if (value !== '')
    Module['arguments'].push(value);
});

// The build for file:// carries its WebAssembly as base64 in a comment of
// the function prechodWasm (web/inline.mjs), which it decodes and compiles
// here: the loader would otherwise fetch it, which a file:// page may not.
// From a server, index.html hands in the WebAssembly it compiles meanwhile.
if (!Module['instantiateWasm']) {
  Module['instantiateWasm'] = (imports, done) => {
    const source = prechodWasm.toString();
    const base64 = source.substring(source.indexOf('/*') + 2, source.lastIndexOf('*/'));
    WebAssembly.instantiate(decodeBase64Bytes(base64), imports)
      .then(result => done(result.instance, result.module))
      .catch(e => Module['onAbort'](String(e)));
    return {};
  };
}

// The browser's own decoder where it has one; byte by byte elsewhere.
function decodeBase64Bytes(base64) {
  if (Uint8Array.fromBase64)
    return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i)
    bytes[i] = text.charCodeAt(i);
  return bytes;
}
const PrechodPage = (() => {
  let frame = null;
  // The client area, pixel for pixel, in a canvas of its own (the page's
  // picture of it), and the canvas on the screen, which holds it enlarged
  // by the page's factor (the same canvas at a factor of 1): drawn at the screen's own pixels, the
  // browser shows it without scaling, so that no row or column can be
  // doubled or dropped. Where the page has no whole factor, the screen's
  // canvas is the picture's size and the browser scales it, smoothed.
  let picture = null;
  let context = null;
  let canvas = null;
  let screen = null;
  let factor = 1;
  let clientWidth = 0;
  let clientHeight = 0;
  // One view of the program's picture of the canvas (CanvasMirror), made
  // again only when that moves or the WebAssembly memory grows: each put
  // takes a part of it, and nothing is allocated per put.
  let shown = null;
  let shownAt = 0;
  let firstPut = true;
  // Start-up's moments are marked only for ?timing, which prints them.
  const timing = query.has('timing');
  // The codes the program's loop knows the page's events by (listen()).
  let codes = null;
  // The timer armed for the loop's next pass, 0 for none.
  let timer = 0;

  function element(tag, className, parent) {
    const e = document.createElement(tag);
    if (className)
      e.className = className;
    if (parent)
      parent.append(e);
    return e;
  }

  function host() {
    return document.getElementById('prechod') || document.body;
  }

  function tell(event, value) {
    const handler = Module['_prechod_page_event'];
    if (handler && codes)
      handler(codes[event], value ? 1 : 0);
  }

  // The title bar's icon, drawn from the program's pixels: no image URL
  // needs to be made for it.
  function drawIcon(parent, pixels, width, height) {
    const c = element('canvas', 'icon', parent);
    c.width = width;
    c.height = height;
    c.setAttribute('aria-hidden', 'true');
    const g = c.getContext('2d');
    if (g)
      g.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), width, height), 0, 0);
  }

  function mark(name) {
    if (timing)
      performance.mark('prechod:' + name);
  }

  function onVisibility() { tell('visibility', document.visibilityState === 'visible'); }

  function onPageHide(e) {
    // A page kept for the back button may come back: only its end is a close.
    if (!e.persisted)
      tell('close', true);
  }

  function onRestored() { tell('restored', true); }
  function onPause() { tell('pause', true); }
  function onResume() { tell('resume', true); }

  // Sizes the screen's canvas for the page's factor, and draws it whole.
  // At one device pixel per pixel the screen's canvas is the picture:
  // nothing is drawn twice.
  function onFit() {
    const wanted = Math.max(1, Number(host().dataset.factor) || 1);
    if (!canvas || wanted === factor)
      return;
    if (wanted > 1 && picture === canvas) {
      picture = document.createElement('canvas');
      picture.width = clientWidth;
      picture.height = clientHeight;
      context = picture.getContext('2d', {alpha: false});
      context.drawImage(canvas, 0, 0);
    }
    factor = wanted;
    canvas.width = clientWidth * factor;
    canvas.height = clientHeight * factor;
    screen.imageSmoothingEnabled = false;
    screen.drawImage(picture, 0, 0, canvas.width, canvas.height);
    if (factor === 1) {
      picture = canvas;
      context = screen;
    }
  }

  function say(name, detail) {
    host().dispatchEvent(new CustomEvent(name, {detail}));
  }

  // Arms the timer for the loop's next pass at `ms` on the page's clock (a
  // negative `ms`: none), in whole milliseconds rounded up, from the clock
  // as it reads now: the browser truncates a fraction, and a timer that
  // fires early only costs a pass that finds nothing due. The pass it runs
  // is told the clock and says when the next is due: a timer's task leaves
  // the program only to put pixels.
  function wakeAt(ms) {
    clearTimeout(timer);
    timer = 0;
    if (ms >= 0)
      timer = setTimeout(onTimer, Math.max(0, Math.ceil(ms - performance.now())));
  }

  function onTimer() {
    timer = 0;
    wakeAt(Module['_prechod_page_timer'](performance.now()));
  }

  return {
    createWindow(caption, title, width, height, icon, iconWidth, iconHeight) {
      clientWidth = width;
      clientHeight = height;
      // The page's poster window (index.html) becomes the program's: the
      // same frame, with the poster under the canvas, so that nothing is
      // drawn twice and nothing changes when the program takes over.
      const poster = host().querySelector(':scope > .poster-window');
      let bar = null;
      if (poster) {
        frame = poster;
        frame.classList.replace('poster-window', 'frame');
        frame.removeAttribute('aria-hidden');
        for (const e of frame.querySelectorAll('.poster'))
          e.setAttribute('aria-hidden', 'true');
        bar = frame.querySelector('.titlebar');
      } else {
        frame = element('div', 'window frame', host());
        bar = element('div', 'titlebar', frame);
      }
      frame.hidden = true;
      // The caption is the picture's frame, not something to be read.
      bar.setAttribute('aria-hidden', 'true');
      if (!bar.querySelector('.icon') && icon)
        drawIcon(bar, icon, iconWidth, iconHeight);
      const text = bar.querySelector('span') || element('span', 'caption', bar);
      if (text.textContent !== caption)
        text.textContent = caption;
      canvas = element('canvas', 'client', frame);
      canvas.width = width;
      canvas.height = height;
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-label',
        'A cartoon: a pedestrian crossing seen from above, where an old man, a motorcycle and a car meet');
      screen = canvas.getContext('2d', {alpha: false});
      if (!screen)
        return false;
      picture = canvas;
      context = screen;
      factor = 1;
      host().addEventListener('prechod-fit', onFit);
      onFit();
      // A canvas whose pixels the browser dropped is drawn again.
      canvas.addEventListener('contextrestored', onRestored);
      document.title = title;
      return true;
    },
    showWindow(visible) {
      if (!frame)
        return;
      frame.hidden = !visible;
    },
    destroyWindow() {
      if (frame)
        frame.remove();
      host().removeEventListener('prechod-fit', onFit);
      frame = picture = context = canvas = screen = null;
    },
    put(rgba, canvasWidth, canvasHeight, x, y, width, height) {
      if (!context)
        return;
      if (!shown || shownAt !== rgba || shown.data.buffer !== HEAPU8.buffer || shown.width !== canvasWidth ||
          shown.height !== canvasHeight) {
        shown = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, canvasWidth * canvasHeight * 4),
          canvasWidth, canvasHeight);
        shownAt = rgba;
      }
      context.putImageData(shown, 0, 0, x, y, width, height);
      if (picture !== canvas)
        screen.drawImage(picture, x, y, width, height, x * factor, y * factor, width * factor, height * factor);
      if (firstPut) {
        firstPut = false;
        mark('first-put');
        say('prechod-shown');
      }
    },
    // Each caption once, as it comes into view, after those before it: a
    // log keeps them in order, and a screen reader says what is added.
    announce(text) {
      const log = document.getElementById('prechod-captions');
      if (log)
        element('p', null, log).textContent = text;
    },
    mark,
    // The diagnostics live in their own script, loaded only when asked.
    reportTiming() {
      element('script', null, document.head).src = 'timing.js';
    },
    // The page shows the box (index.html); what is also written to the
    // console is the program's entry's to say (program/web/).
    showError(title, text) {
      say('prechod-error', {title, text});
    },
    ended() { say('prechod-ended'); },
    wakeAt,
    listen(eventCodes) {
      codes = eventCodes;
      document.addEventListener('visibilitychange', onVisibility);
      addEventListener('pagehide', onPageHide);
      host().addEventListener('prechod-pause', onPause);
      host().addEventListener('prechod-resume', onResume);
      return document.visibilityState === 'visible';
    },
    forget() {
      document.removeEventListener('visibilitychange', onVisibility);
      removeEventListener('pagehide', onPageHide);
      host().removeEventListener('prechod-pause', onPause);
      host().removeEventListener('prechod-resume', onResume);
      codes = null;
    },
  };
})();

PrechodPage.mark('script');
Module['onRuntimeInitialized'] = () => PrechodPage.mark('runtime');

// The program could not even be loaded (no WebAssembly, say): the page says
// so where the picture would be, and, as the program's entry never ran to
// say it, on the console in the entry's words.
Module['onAbort'] = what => {
  const text = 'The program could not be started: ' + what;
  console.error('Application Error: ' + text);
  PrechodPage.showError('Application Error', text);
};
