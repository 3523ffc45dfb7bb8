#!/usr/bin/env python3
"""The web page in headless Chromium against the replay tool:
    test_page.py CASE BUILD_DIR
CASE is frames, trace, hidden, error, servers, dialog, strict, captions,
offline, update, embedded or density; the page is BUILD_DIR/build-web/web
(tests/web/build.sh makes it) and the replay tool BUILD_DIR/prechod-replay.
Exits 77 (skipped) when Chromium or ImageMagick's compare is missing or no
page was built. On a picture that differs, the page's and the replay tool's
pictures stay in BUILD_DIR/web-test/."""

import base64
import functools
import http.server
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# The source tree gets no compiled module of chromium.py.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser, QuietHandler, QuietServer, find_chromium, serve  # noqa: E402

SKIP = 77
# The page has started: its window's frame shows, or its error box.
STARTED = "!!document.querySelector('.frame:not([hidden]), .dialog')"
# What a page shows, for a timeout to say.
PAGE_STATE = """(() => ({url: location.href, readyState: document.readyState,
  frame: (f => f ? (f.hidden ? 'hidden' : 'shown') : 'none')(document.querySelector('.frame')),
  dialog: (d => d && d.innerText)(document.querySelector('.dialog'))}))()"""
# The page's service worker as the page sees it, for a timeout to say.
WORKER_STATE = """navigator.serviceWorker.getRegistration().then(r => ({
  controller: navigator.serviceWorker.controller && navigator.serviceWorker.controller.scriptURL,
  registration: r ? {installing: !!r.installing, waiting: !!r.waiting,
                     active: r.active && r.active.state} : 'none'}))
  .then(w => caches.keys().then(k => ({...w, caches: k})))"""
MOMENTS = [0, 2570, 10000, 22800, 29700, 32600, 33500, 34000]
SOURCE = pathlib.Path(__file__).resolve().parents[2]


class Case:
    def __init__(self, build):
        self.build = pathlib.Path(build).resolve()
        self.page = self.build / "build-web" / "web" / "index.html"
        self.replay = self.build / "prechod-replay"
        self.work = self.build / "web-test"
        self.work.mkdir(exist_ok=True)
        self.failures = []
        self.server_url = None

    def url(self, query=""):
        return (self.server_url or self.page.as_uri()) + query

    def served(self):
        """From here on the page comes from a static server (the WebAssembly
        beside the script) instead of the file (the WebAssembly inside it)."""
        self.server = serve(self.page.parent)
        self.server_url = f"http://127.0.0.1:{self.server.server_address[1]}/index.html"

    def open(self, browser, query, before_load=None):
        """The page, loaded and started in real time (its picture or its
        error box is there); virtual time from there on."""
        tab = browser.new_tab()
        if before_load:
            tab.before_load(before_load)
        tab.send("Page.navigate", {"url": self.url(query)})
        tab.loaded()
        tab.wait_for(STARTED, seen=PAGE_STATE)
        return tab

    def expected_frames(self, moments):
        args = [str(self.replay)]
        for t in moments:
            args += ["--frame", f"{t}={self.work / f'expected-{t}.png'}"]
        subprocess.run(args, check=True)

    def differing_pixels(self, actual, expected):
        # compare prints the number of differing pixels on stderr; exit 1 means "they differ".
        done = subprocess.run(["compare", "-metric", "AE", str(actual), str(expected), "null:"],
                              capture_output=True, text=True)
        if done.returncode > 1:
            raise RuntimeError(f"compare failed: {done.stderr.strip()}")
        return int(float(done.stderr.split()[0]))

    def check_picture(self, name, actual, expected):
        diff = self.differing_pixels(actual, expected)
        if diff:
            self.failures.append(f"{name}: {diff} pixels differ ({actual} against {expected})")
        else:
            print(f"{name}: equal")
            actual.unlink()

    def check_canvas(self, tab, name, shot, t):
        """Takes the canvas's picture into the work folder as `shot` and
        checks it against the replay tool's frame at t (expected_frames)."""
        actual = self.work / shot
        tab.screenshot("canvas.client", actual)
        self.check_picture(name, actual, self.work / f"expected-{t}.png")

    def check(self, condition, text):
        if condition:
            print(f"ok: {text}")
        else:
            self.failures.append(text)


def case_frames(c):
    """The canvas at each moment equals the replay tool's frame pixel for pixel."""
    c.expected_frames(MOMENTS)
    for t in MOMENTS:
        with Browser() as browser:
            tab = c.open(browser, f"?until={t}")
            # The story stops at t; the budget runs on well past it.
            tab.advance(t + 5000)
            c.check_canvas(tab, f"t = {t}", f"page-{t}.png", t)


def golden_trace(until):
    with open(SOURCE / "tests" / "golden" / "trace-nominal.txt") as f:
        return [line.rstrip("\n") for line in f if float(line.split()[0]) <= until]


def case_trace(c):
    """?trace prints the nominal trace on the console, line for line, from
    the file and from a server; the picture at the end is the same too."""
    c.expected_frames([34000])
    for served in (False, True):
        if served:
            c.served()
        where = "from a server" if served else "from the file"
        with Browser() as browser:
            tab = c.open(browser, "?trace&until=34000")
            tab.advance(40000)
            lines = tab.console()
            c.check_canvas(tab, f"t = 34000 {where}", f"page-trace-34000-{'served' if served else 'file'}.png", 34000)
        expected = golden_trace(34000)
        c.check(lines == expected,
                f"{where}, the console holds the nominal trace ({len(lines)} lines, {len(expected)} expected)")
        if lines != expected:
            for i, (a, b) in enumerate(zip(lines + [""] * len(expected), expected + [""] * len(lines))):
                if a != b:
                    print(f"first difference at line {i + 1}:\n  page:    {a}\n  nominal: {b}")
                    break


# Counts the timers the page arms, with the moment each is armed.
COUNT_TIMERS = """
window.__timers = [];
const realSetTimeout = window.setTimeout;
window.setTimeout = function (f, ms, ...rest) {
  window.__timers.push([performance.now(), document.visibilityState]);
  return realSetTimeout.call(window, f, ms, ...rest);
};
"""


def case_hidden(c):
    """A tab hidden for a while, then shown: its first picture is the on-time one,
    the trace stays the nominal one, and while hidden it wakes about once a second."""
    with Browser() as browser:
        tab = c.open(browser, "?trace&until=20000", COUNT_TIMERS)
        tab.advance(3000)
        other = browser.new_tab()  # in front: the page's tab is hidden
        # The browser tells the page in its own time, not on the page's clock.
        tab.wait_for("document.visibilityState === 'hidden'", timeout=10, seen="document.visibilityState")
        c.check(tab.evaluate("document.visibilityState") == "hidden", "the page's tab is hidden")
        hidden_from = tab.evaluate("performance.now()")
        tab.advance(9000)
        hidden_to = tab.evaluate("performance.now()")
        timers_hidden = tab.evaluate(
            f"window.__timers.filter(t => t[0] > {hidden_from} + 1000 && t[0] <= {hidden_to}).length")
        tab.activate()
        tab.wait_for("document.visibilityState === 'visible'", timeout=10, seen="document.visibilityState")
        c.check(tab.evaluate("document.visibilityState") == "visible", "the page's tab is shown again")
        lines = tab.console()
        shown_at = float(lines[-1].split()[0])
        c.expected_frames([int(shown_at)])
        c.check_canvas(tab, f"first picture after showing (t = {shown_at:g})", "page-shown.png", int(shown_at))
        seconds = (hidden_to - hidden_from - 1000) / 1000
        c.check(timers_hidden <= seconds + 1,
                f"while hidden, {timers_hidden} timers in {seconds:.1f} s (at most one a second)")
        tab.advance(12000)
        lines += tab.console()
        c.check(lines == golden_trace(20000), "the trace with the hidden stretch is the nominal one")
        c.expected_frames([20000])
        c.check_canvas(tab, "t = 20000 after the hidden stretch", "page-after-hidden-20000.png", 20000)
        # Stopped at its limit, the loop arms no timer any more.
        armed = tab.evaluate("window.__timers.length")
        tab.advance(5000)
        later = tab.evaluate("window.__timers.length") - armed
        c.check(later == 0, f"after the limit, {later} timers armed in 5 s (none)")
        other.close()


def case_error(c):
    """A page that cannot have a canvas says so in the page: the start-up error
    box; also when its poster is already decoded as the page's script runs
    (the poster's own canvas then cannot be had either, and the script must
    still start the program)."""
    for name, before in (("", NO_CANVAS), ("poster decoded first: ", NO_CANVAS + POSTER_DECODED)):
        with Browser() as browser:
            tab = c.open(browser, "", before)
            tab.advance(2000)
            text = tab.evaluate("Array.from(document.querySelectorAll('.dialog')).map(d => d.innerText).join('\\n')") or ""
            shot = c.work / f"page-error{'-poster' if name else ''}.png"
            tab.send("Page.bringToFront")
            with open(shot, "wb") as f:
                f.write(base64.b64decode(tab.send("Page.captureScreenshot", {"format": "png"})["data"]))
            visible = tab.evaluate("(() => { const d = document.querySelector('.dialog');"
                                   " if (!d) return false; const r = d.getBoundingClientRect();"
                                   " return r.width > 0 && r.height > 0 && getComputedStyle(d).visibility === 'visible'; })()")
            frame_left = tab.evaluate("!!document.querySelector('.frame')")
            said = tab.evaluate("(document.querySelector('.dialog .text') || {}).textContent") or ""
            echoed = [line for line in tab.console() if line.startswith("Application Error: ")]
            print(name + text)
            print(f"{name}console: {echoed}")
        c.check("Application Error" in text, f"{name}the page shows \"Application Error\"")
        c.check("Exception Exception in module prechod" in text and "2-D canvas" in text,
                f"{name}the box says what failed, as the desktop's does")
        c.check(visible, f"{name}the box can be seen")
        c.check(not frame_left, f"{name}no window frame is left on the page")
        # Written to the console once, by the program's entry, in the box's words.
        c.check(said != "" and echoed == ["Application Error: " + said],
                f"{name}the console has the box's text once ({len(echoed)} times)")


NO_CANVAS = "HTMLCanvasElement.prototype.getContext = function () { return null; };"
# The poster image taken as loaded from the start, as when it is decoded
# before the page's script runs.
POSTER_DECODED = """
Object.defineProperty(HTMLImageElement.prototype, 'complete', {get() { return true; }});
Object.defineProperty(HTMLImageElement.prototype, 'naturalWidth', {get() { return 536; }});
"""
# Something of the page's own that has the focus before the error box opens.
FOCUSED_BEFORE = """
document.addEventListener('DOMContentLoaded', () => {
  const b = document.createElement('button');
  b.id = 'before';
  b.textContent = 'before';
  document.body.prepend(b);
  b.focus();
});
"""
DIALOG_STATE = """(() => {
  const d = document.querySelector('dialog.dialog');
  if (!d) return null;
  const title = document.getElementById(d.getAttribute('aria-labelledby') || '');
  return {open: d.open, modal: d.matches(':modal'), title: title ? title.textContent : null,
          focus: document.activeElement && document.activeElement.closest('dialog') === d
                 ? document.activeElement.textContent : null};
})()"""


def press_escape(tab):
    for kind in ("keyDown", "keyUp"):
        tab.send("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                             "windowsVirtualKeyCode": 27, "nativeVirtualKeyCode": 27})


def click_ok(tab):
    x, y = tab.evaluate("(() => { const r = document.querySelector('dialog.dialog button').getBoundingClientRect();"
                        " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        tab.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})


def case_dialog(c):
    """The error box is a modal <dialog> labelled by its title, with the focus
    on OK; Escape or OK closes it and the focus goes back where it was."""
    for name, close in (("Escape", press_escape), ("OK", click_ok)):
        with Browser() as browser:
            tab = c.open(browser, "", NO_CANVAS + FOCUSED_BEFORE)
            tab.send("Page.bringToFront")
            tab.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
            state = tab.evaluate(DIALOG_STATE)
            print(f"{name}: {state}")
            c.check(state is not None and state["open"] and state["modal"], f"{name}: the box is an open modal dialog")
            c.check(state is not None and state["title"] == "Application Error",
                    f"{name}: the dialog is labelled by its title")
            c.check(state is not None and state["focus"] == "OK", f"{name}: OK has the focus")
            close(tab)
            tab.wait_for("!document.querySelector('dialog.dialog')", timeout=10, seen=DIALOG_STATE)
            c.check(tab.evaluate("document.activeElement && document.activeElement.id") == "before",
                    f"{name}: closed, and the focus is back where it was")


class PlainWasmHandler(QuietHandler):
    """A server that does not know WebAssembly's media type."""
    extensions_map = {**QuietHandler.extensions_map, ".wasm": "application/octet-stream"}


def serve_with(directory, handler):
    server = QuietServer(("127.0.0.1", 0), functools.partial(handler, directory=str(directory)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def case_servers(c):
    """From a server that sends the WebAssembly as plain bytes, the page still
    plays (it compiles them whole); from one that lacks it, the page says so
    in the error box."""
    t = 2570
    c.expected_frames([t])
    server = serve_with(c.page.parent, PlainWasmHandler)
    c.server_url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    with Browser() as browser:
        tab = c.open(browser, f"?until={t}")
        tab.advance(t + 5000)
        c.check_canvas(tab, f"t = {t} with the WebAssembly sent as plain bytes", f"page-plain-wasm-{t}.png", t)
    server.shutdown()
    with tempfile.TemporaryDirectory() as bare:
        # The page and its script (named by its content), not the WebAssembly.
        for path in [c.page, *c.page.parent.glob("prechod.*.js")]:
            shutil.copy(path, bare)
        server = serve(bare)
        c.server_url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        with Browser() as browser:
            tab = c.open(browser, "")
            text = tab.evaluate("Array.from(document.querySelectorAll('.dialog')).map(d => d.innerText).join('\\n')") or ""
        server.shutdown()
    print(text)
    c.check("Application Error" in text and re.search(r"prechod\.[0-9a-f]+\.wasm", text),
            "without prechod.wasm the page says so in the error box")


# Notes what the page's policy refused, every call of document.write, and
# the global names there were before the page's scripts ran.
WATCH = """
window.__violations = [];
document.addEventListener('securitypolicyviolation',
  e => window.__violations.push(e.violatedDirective + ' ' + e.blockedURI));
window.__written = 0;
document.write = document.writeln = function () { window.__written++; };
window.__globals = Object.getOwnPropertyNames(window);
"""


# True once a service worker controls the page: at once, or on its controllerchange.
CONTROLLED = """navigator.serviceWorker.controller ? true : new Promise(done =>
  navigator.serviceWorker.addEventListener('controllerchange', () => done(true), {once: true}))"""


def case_strict(c):
    """From the file and from a server: the page's title is in its HTML, its
    policy refuses nothing the page does, the console stays empty, nothing
    is written with document.write, no global names are left behind, and
    the canvas and the captions' log have their roles and names."""
    html_title = re.search(r"<title>([^<]*)</title>", c.page.read_text()).group(1)
    c.check(html_title != "", f"the HTML has a title ({html_title!r})")
    for served in (False, True):
        if served:
            c.served()
        where = "from a server" if served else "from the file"
        with Browser() as browser:
            tab = browser.new_tab()
            tab.send("Log.enable")
            tab.send("Accessibility.enable")
            tab.before_load(WATCH)
            tab.send("Page.navigate", {"url": c.url("?until=34000")})
            tab.loaded()
            tab.wait_for(STARTED, seen=PAGE_STATE)
            if served:
                # The service worker is set up after the load: its messages
                # too. Awaited on the real clock before the story's goes
                # virtual: while that stands still, the worker's fetches are
                # held back and it would never take over.
                tab.until(CONTROLLED, "the service worker to control the page", seen=WORKER_STATE)
            tab.advance(40000)
            violations = tab.evaluate("window.__violations")
            written = tab.evaluate("window.__written")
            new_globals = tab.evaluate("Object.getOwnPropertyNames(window).filter("
                                       "n => !window.__globals.includes(n) && !n.startsWith('__'))")
            title = tab.evaluate("document.title")
            nodes = tab.send("Accessibility.getFullAXTree")["nodes"]
            console = tab.console()
            log = [e["params"]["entry"] for e in browser.take_events("Log.entryAdded", tab.session)]
        roles = {}
        for node in nodes:
            role = node.get("role", {}).get("value")
            name = node.get("name", {}).get("value", "")
            roles.setdefault(role, []).append(name)
        c.check(violations == [], f"{where}, the policy refused nothing ({violations})")
        c.check(console == [] and log == [], f"{where}, nothing on the console ({console}, {log})")
        c.check(written == 0, f"{where}, no document.write")
        c.check(new_globals == [], f"{where}, no globals left behind ({new_globals})")
        c.check(title == html_title, f"{where}, the program keeps the HTML's title ({title!r})")
        c.check(any(n for n in roles.get("image", [])), f"{where}, the canvas is an image with a name ({roles.get('image')})")
        c.check("log" in roles, f"{where}, the captions are in a log")


def dfm_captions():
    """Each label's caption, from the form's description."""
    text = (SOURCE / "prechod" / "prechod.dfm").read_text(encoding="utf-8")
    captions = {}
    for m in re.finditer(r"object (Label\d+): TLabel(.*?)\n  end", text, re.S):
        caption = re.search(r"Caption = '((?:[^']|'')*)'", m.group(2))
        captions[m.group(1)] = caption.group(1).replace("''", "'") if caption else ""
    return captions


def first_appearances(trace_lines, captions):
    said, seen = [], set()
    for line in trace_lines:
        for label in re.findall(r"\b(Label\d+)\.Visible=True", line):
            if label not in seen:
                seen.add(label)
                said.append(captions[label])
    return said


def case_captions(c):
    """The live region says each caption once, when it comes into view: at
    every step, what it holds is the captions the trace has shown so far,
    in the trace's order."""
    captions = dfm_captions()
    with Browser() as browser:
        tab = c.open(browser, "?trace&until=34000")
        c.check(tab.evaluate("(() => { const l = document.getElementById('prechod-captions');"
                             " return l.getAttribute('role') === 'log' && l.getAttribute('aria-live') === 'polite'; })()"),
                "the captions' region is a polite log")
        lines = []
        # One step at a time on virtual time, the trace so far against the log.
        shown_until = 0
        for t in (9990, 10010, 21000, 22900, 33000, 40000):
            tab.advance(t - shown_until)
            shown_until = t
            lines += tab.console()
            said = tab.evaluate("Array.from(document.querySelectorAll('#prechod-captions p')).map(p => p.textContent)")
            expected = first_appearances(lines, captions)
            c.check(said == expected, f"after {len(lines)} ticks, the log holds {said}")
    c.check(len(expected) == 7 and expected[-1] == "Happy End", f"seven captions, the last \"Happy End\" ({expected})")


def evaluate_async(tab, expression, timeout=30):
    """An expression that gives a promise, awaited in real time."""
    return tab.until(expression, f"the promise of {expression}", timeout=timeout, seen=WORKER_STATE)


def wait_async(tab, expression, timeout=60):
    """Polls, in real time, until the expression's promise gives true."""
    deadline = time.monotonic() + timeout
    while not evaluate_async(tab, expression):
        if time.monotonic() > deadline:
            raise TimeoutError(f"{timeout:g} s (real time) waiting for {expression}"
                               f"{tab._seen(WORKER_STATE)}")
        time.sleep(0.1)


CACHES = "caches.keys().then(k => k.filter(n => n.startsWith('prechod-')))"


def build_id(folder):
    return re.search(r"const BUILD = '([0-9a-f]+)'", (pathlib.Path(folder) / "sw.js").read_text()).group(1)


def stage(built, out):
    """Lays out a page from the program files in `built`, as the build does."""
    subprocess.run(["node", str(SOURCE / "web" / "stage.mjs"), str(SOURCE), str(built), str(out)],
                   check=True, stdout=subprocess.DEVNULL)


def another_build(c, work, marker):
    """The page's program files with one line added to the script: a new build
    that says `marker` on the console when it runs."""
    built = pathlib.Path(work) / marker.replace(" ", "-")
    built.mkdir()
    # What the build made before staging (build-web/wasm/web).
    for path in (c.page.parents[1] / "wasm" / "web").iterdir():
        if path.suffix in (".js", ".wasm", ".png"):
            shutil.copy(path, built)
    with open(built / "prechod.js", "a") as f:
        f.write(f"\nconsole.info('{marker}');\n")
    return built


def first_visit(c, browser, query):
    """A visit in real time, until the service worker keeps the page's files
    and controls the page."""
    tab = browser.new_tab()
    tab.send("Page.navigate", {"url": c.url(query)})
    tab.loaded()
    tab.until(CONTROLLED, "the service worker to control the page", seen=WORKER_STATE)
    wait_async(tab, f"{CACHES}.then(k => k.length === 1)")
    return tab


def case_offline(c):
    """From a server, the first visit keeps the page's files; the second,
    with the server gone, still plays, pixel for pixel."""
    t = 10000
    c.expected_frames([t])
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(c.page.parent, folder, dirs_exist_ok=True)
        server = serve(folder)
        c.server_url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        with Browser() as browser:
            tab = first_visit(c, browser, "?until=2570")
            kept = evaluate_async(tab, CACHES)
            c.check(kept == ["prechod-" + build_id(folder)], f"the first visit keeps this build's files ({kept})")
            tab.close()
            server.shutdown()
            server.server_close()
            tab = c.open(browser, f"?until={t}")
            tab.advance(t + 5000)
            c.check(tab.evaluate("navigator.serviceWorker.controller !== null"), "offline, the service worker serves the page")
            c.check_canvas(tab, f"t = {t} offline", f"page-offline-{t}.png", t)


def case_update(c):
    """A new build on the server: the visit that finds it is still served the
    old one whole while the new one is fetched, checked and kept whole; the
    next visit plays the new one, and the old one's files are gone. A server
    with a mix of two builds is not kept."""
    t = 2570
    c.expected_frames([t])
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as folder:
        shutil.copytree(c.page.parent, folder, dirs_exist_ok=True)
        old = build_id(folder)
        server = serve(folder)
        c.server_url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        with Browser() as browser:
            first_visit(c, browser, f"?until={t}").close()
            stage(another_build(c, work, "another build"), folder)
            new = build_id(folder)
            c.check(new != old, f"the new build has its own name ({old} before, {new} now)")
            tab = browser.new_tab()
            tab.send("Page.navigate", {"url": c.url(f"?until={t}")})
            tab.loaded()
            # Its program has run: whatever its script says is on the console.
            tab.wait_for(STARTED, seen=PAGE_STATE)
            wait_async(tab, f"{CACHES}.then(k => k.length === 1 && k[0] === 'prechod-{new}')")
            c.check("another build" not in tab.console(), "the visit that finds the new build plays the old one")
            tab.close()
            tab = c.open(browser, f"?until={t}")
            tab.advance(t + 5000)
            c.check("another build" in tab.console(), "the next visit plays the new build")
            c.check_canvas(tab, f"t = {t} after the update", f"page-updated-{t}.png", t)
            # The storage on the real clock, from a visit whose clock never
            # went virtual: a page's virtual clock standing still holds back
            # its worker's fetches.
            tab.close()
            tab = browser.new_tab()
            tab.send("Page.navigate", {"url": c.url(f"?until={t}")})
            tab.loaded()
            tab.until(CONTROLLED, "the new build's worker to control the page", seen=WORKER_STATE)
            c.check(evaluate_async(tab, CACHES) == [f"prechod-{new}"], "only the new build's files are kept")
            # A third build's worker beside the second build's page: a mix.
            # Laid out beside the served folder and moved in without its
            # index.html, so that the server never holds the third build
            # whole: the browser checks for a new worker by itself a moment
            # after a visit, and staging in place once let it find and keep
            # a complete third build before the second's page was back.
            third = pathlib.Path(work) / "third-staged"
            stage(another_build(c, work, "third build"), third)
            for path in sorted(third.rglob("*")):
                if path.is_file() and path.name != "index.html":
                    target = pathlib.Path(folder) / path.relative_to(third)
                    target.parent.mkdir(parents=True, exist_ok=True)
                    shutil.copyfile(path, target)
            mixed = build_id(folder)
            c.check(mixed not in (old, new), f"the server has a third build's worker ({mixed})")
            served = (pathlib.Path(folder) / "index.html").read_bytes()
            c.check(served != (third / "index.html").read_bytes(),
                    "the server has the second build's index.html, not the third's")
            # The new worker followed from its start until it is through:
            # refused (redundant), or taken on.
            outcome = evaluate_async(tab, """navigator.serviceWorker.ready.then(r => new Promise(done => {
              const follow = w => {
                const see = () => { if (w.state !== 'installing') done(w.state); };
                w.addEventListener('statechange', see);
                see();
              };
              if (r.installing)
                return follow(r.installing);
              r.addEventListener('updatefound', () => follow(r.installing));
              r.update().catch(e => done('no update: ' + e));
              setTimeout(() => done('no new worker in 20 s'), 20000);
            }))""")
            wait_async(tab, "navigator.serviceWorker.getRegistration().then(r => !r.installing && !r.waiting)")
            kept = evaluate_async(tab, CACHES)
            print(f"a mixed server: the third build's worker {outcome}; kept {kept}")
            c.check(outcome == "redundant", f"the third build's worker refuses a mixed server ({outcome})")
            c.check(kept == [f"prechod-{new}"], f"a server with a mix of builds leaves the kept build as it was ({kept})")


EMBED = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>embedding</title></head>
<body style="margin:0"><iframe id="f" title="prechod" src="index.html?until=%d" style="border:0;width:%dpx;height:%dpx"></iframe></body></html>
"""


def case_embedded(c):
    """In an iframe, the page fits the frame as it fits a window: the largest
    whole factor, centred. What shows of the canvas is the replay tool's
    frame, enlarged. (Frames too small for one pixel per pixel, and many
    more sizes and ratios: test_player.py fit.)"""
    t = 2570
    c.expected_frames([t])
    cases = [  # name, viewport, iframe, factor
        ("larger", (1400, 1000), (1200, 950), 2),
    ]
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(c.page.parent, folder, dirs_exist_ok=True)
        server = serve(folder)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        for name, (vw, vh), (fw, fh), factor in cases:
            # Each case its own embedding page and its own browser: with one
            # file written twice within a second, the static server answers
            # the browser's If-Modified-Since with "not modified" and the
            # browser shows the case before from its cache; and the case
            # before's service worker would serve the page.
            embed = f"embed-{name}.html"
            (pathlib.Path(folder) / embed).write_text(EMBED % (t, fw, fh))
            with Browser() as browser:
                tab = browser.new_tab()
                tab.send("Emulation.setDeviceMetricsOverride",
                         {"width": vw, "height": vh, "deviceScaleFactor": 1, "mobile": False})
                tab.send("Page.navigate", {"url": base + embed})
                tab.loaded()
                # This case's document, with its frame of this case's size.
                tab.wait_for(f"location.pathname === '/{embed}' && (r => r.width === {fw} && r.height === {fh})"
                             "(document.getElementById('f').getBoundingClientRect())", timeout=10,
                             seen="[location.href, document.getElementById('f').getBoundingClientRect().toJSON()]")
                inner = "document.getElementById('f').contentDocument"
                tab.wait_for(f"!!{inner}.querySelector('.frame:not([hidden])')",
                             seen=f"(d => d ? [d.location.href, d.readyState] : null)({inner})")
                tab.advance(t + 5000)
                geometry = tab.evaluate(f"""(() => {{
                  const d = {inner}, f = document.getElementById('f').getBoundingClientRect();
                  const r = d.querySelector('canvas.client').getBoundingClientRect();
                  const s = d.scrollingElement;
                  return {{canvas: [r.x, r.y, r.width, r.height], frame: [f.x, f.y],
                          scrolls: s.scrollWidth > s.clientWidth || s.scrollHeight > s.clientHeight,
                          frameBox: d.querySelector('.frame').getBoundingClientRect().toJSON()}};
                }})()""")
                x, y, w, h = geometry["canvas"]
                print(f"{name}: {geometry}")
                c.check((w, h) == (536 * factor, 403 * factor), f"{name} frame: {factor} pixels per pixel ({w} x {h})")
                left, right = x, fw - (x + w)
                c.check(abs(left - right) <= 8 and not geometry["scrolls"], f"{name} frame: centred, no scrolling")
                # What can be seen of the canvas, against the same part of the expected frame.
                vis_w, vis_h = min(w, fw - x), min(h, fh - y)
                shot = c.work / f"page-embedded-{name}.png"
                data = tab.send("Page.captureScreenshot", {"format": "png", "clip": {
                    "x": geometry["frame"][0] + x, "y": geometry["frame"][1] + y,
                    "width": vis_w, "height": vis_h, "scale": 1}})["data"]
                shot.write_bytes(base64.b64decode(data))
                expected = c.work / f"expected-embedded-{name}.png"
                subprocess.run(["convert", str(c.work / f"expected-{t}.png"), "-scale", f"{factor * 100}%",
                                "-crop", f"{int(vis_w)}x{int(vis_h)}+0+0", "+repage", str(expected)], check=True)
                c.check_picture(f"{name} frame, what shows of the canvas", shot, expected)
        server.shutdown()


def case_density(c):
    """A new device pixel ratio (zoom, another screen) fits the canvas again:
    whole device pixels per pixel, on whole device pixels."""
    with Browser() as browser:
        # On the real clock: the browser tells the page of the change at
        # its next frame.
        tab = c.open(browser, "?until=2570&fit=whole")
        # Each new ratio comes with a viewport of a new size, as when
        # zooming: headless Chromium tells a page of an emulated ratio
        # alone neither by the resolution's media query nor by new device
        # pixels of the canvas (it draws one per CSS pixel whatever the
        # ratio), so only a resize reaches the page. The heights are all
        # taller than the browser's window, so none is the size the page
        # had before: a tab's own viewport is at most the window's height,
        # as it comes, and at that height the ratio alone used to change
        # and the page never heard of it. Whole factors only (?fit=whole):
        # this case is about the ratio, not the fill.
        for step, (ratio, factor) in enumerate(((3, 4), (2, 2), (1, 1))):
            # (Headless Chromium applies a new ratio to a page only from a
            # cleared override.)
            tab.send("Emulation.clearDeviceMetricsOverride")
            viewport = [800, 601 + step]
            tab.send("Emulation.setDeviceMetricsOverride",
                     {"width": viewport[0], "height": viewport[1], "deviceScaleFactor": ratio, "mobile": False})
            width, height = 536 * factor / ratio, 403 * factor / ratio
            # Layout measures in 64ths of a CSS pixel.
            def sized(r):
                return abs(r[2] - width) <= 1 / 64 and abs(r[3] - height) <= 1 / 64

            def placed(r):
                return all(abs(v * ratio - round(v * ratio)) <= ratio / 64 for v in r[:2])

            # The frame in the middle of the viewport, but for the part of
            # a device pixel it is moved by to put the canvas on whole ones.
            def centred(r):
                x, y, w, h = r[7:11]
                return all(abs(before - (size - extent - before)) <= 1 / ratio + 1 / 64
                           for before, extent, size in ((x, w, r[5]), (y, h, r[6])))

            # The whole fit is waited for, not the size alone: from 2 to 1
            # the size in CSS pixels stays the same, and the position is put
            # on whole device pixels only when the page has fitted again;
            # and in the new ratio and viewport both: the page may have
            # fitted in the cleared one's, and hear of the new viewport only
            # at its next frame, when the new ratio already shows.
            deadline = time.monotonic() + 10
            while True:
                r = tab.evaluate("(() => { const r = document.querySelector('canvas.client').getBoundingClientRect();"
                                 " const f = document.querySelector('.frame').getBoundingClientRect();"
                                 " return [r.x, r.y, r.width, r.height, devicePixelRatio, innerWidth, innerHeight,"
                                 " f.x, f.y, f.width, f.height]; })()")
                if r[4] == ratio and r[5:7] == viewport and sized(r) and placed(r) and centred(r):
                    break
                if time.monotonic() > deadline:
                    print(f"ratio {ratio}: 10 s (real time) waiting for the canvas at {width} x {height}"
                          f" on whole device pixels, centred in a viewport of {viewport[0]} x {viewport[1]};"
                          f" it stays at {r[:4]} (its frame at {r[7:11]}) with a ratio of {r[4]}"
                          f" in a viewport of {r[5]} x {r[6]}")
                    break
                time.sleep(0.02)
            print(f"ratio {ratio}: {r[:5]}, frame {r[7:11]}, viewport {r[5:7]}")
            c.check(sized(r), f"at {ratio} device pixels per CSS pixel, {factor} device pixels per pixel")
            c.check(placed(r), f"at {ratio}, the canvas on whole device pixels ({r[0] * ratio}, {r[1] * ratio})")
            c.check(centred(r), f"at {ratio}, the window in the middle of the viewport")

CASES = {"frames": case_frames, "trace": case_trace, "hidden": case_hidden, "error": case_error,
         "servers": case_servers, "dialog": case_dialog, "strict": case_strict, "captions": case_captions,
         "offline": case_offline, "update": case_update, "embedded": case_embedded, "density": case_density}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    c = Case(sys.argv[2])
    if not find_chromium():
        print("skipped: no Chromium")
        return SKIP
    if not shutil.which("compare"):
        print("skipped: no ImageMagick compare")
        return SKIP
    if not c.page.exists():
        print(f"skipped: no page at {c.page} (no emscripten?)")
        return SKIP
    CASES[sys.argv[1]](c)
    for failure in c.failures:
        print("FAILED: " + failure)
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
