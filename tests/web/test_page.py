#!/usr/bin/env python3
"""The web page in headless Chromium against the replay tool:
    test_page.py CASE BUILD_DIR
CASE is frames, trace, hidden, error or servers; the page is BUILD_DIR/build-web/web
(tests/web/build.sh makes it) and the replay tool BUILD_DIR/prechod-replay.
Exits 77 (skipped) when Chromium or ImageMagick's compare is missing or no
page was built. On a picture that differs, the page's and the replay tool's
pictures stay in BUILD_DIR/web-test/."""

import base64
import functools
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser, QuietHandler, find_chromium, serve  # noqa: E402

SKIP = 77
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
        browser.wait_event("Page.loadEventFired", tab.session)
        tab.wait_for("!!document.querySelector('.frame:not([hidden]), .dialog')")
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
    with Browser() as browser:
        for t in MOMENTS:
            tab = c.open(browser, f"?until={t}")
            # The story stops at t; the budget runs on well past it.
            tab.advance(t + 5000)
            c.check_canvas(tab, f"t = {t}", f"page-{t}.png", t)
            tab.close()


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
        c.check(tab.evaluate("document.visibilityState") == "hidden", "the page's tab is hidden")
        hidden_from = tab.evaluate("performance.now()")
        tab.advance(9000)
        hidden_to = tab.evaluate("performance.now()")
        timers_hidden = tab.evaluate(
            f"window.__timers.filter(t => t[0] > {hidden_from} + 1000 && t[0] <= {hidden_to}).length")
        tab.activate()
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
        other.close()


def case_error(c):
    """A page that cannot have a canvas says so in the page: the start-up error box."""
    with Browser() as browser:
        tab = c.open(browser, "", "HTMLCanvasElement.prototype.getContext = function () { return null; };")
        tab.advance(2000)
        text = tab.evaluate("Array.from(document.querySelectorAll('.dialog')).map(d => d.innerText).join('\\n')") or ""
        shot = c.work / "page-error.png"
        tab.send("Page.bringToFront")
        with open(shot, "wb") as f:
            f.write(base64.b64decode(tab.send("Page.captureScreenshot", {"format": "png"})["data"]))
        visible = tab.evaluate("(() => { const d = document.querySelector('.dialog');"
                               " if (!d) return false; const r = d.getBoundingClientRect();"
                               " return r.width > 0 && r.height > 0 && getComputedStyle(d).visibility === 'visible'; })()")
        frame_left = tab.evaluate("!!document.querySelector('.frame')")
        print(text)
    c.check("Application Error" in text, "the page shows \"Application Error\"")
    c.check("Exception Exception in module prechod" in text and "2-D canvas" in text,
            "the box says what failed, as the desktop's does")
    c.check(visible, "the box can be seen")
    c.check(not frame_left, "no window frame is left on the page")


class PlainWasmHandler(QuietHandler):
    """A server that does not know WebAssembly's media type."""
    extensions_map = {**QuietHandler.extensions_map, ".wasm": "application/octet-stream"}


def serve_with(directory, handler):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=str(directory)))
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
        for name in ("index.html", "prechod.js"):
            shutil.copy(c.page.parent / name, bare)
        server = serve(bare)
        c.server_url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        with Browser() as browser:
            tab = c.open(browser, "")
            text = tab.evaluate("Array.from(document.querySelectorAll('.dialog')).map(d => d.innerText).join('\\n')") or ""
        server.shutdown()
    print(text)
    c.check("Application Error" in text and "prechod.wasm" in text,
            "without prechod.wasm the page says so in the error box")


CASES = {"frames": case_frames, "trace": case_trace, "hidden": case_hidden, "error": case_error,
         "servers": case_servers}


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
