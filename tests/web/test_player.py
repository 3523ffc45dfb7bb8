#!/usr/bin/env python3
"""The page as a player, in headless Chromium, against the replay tool:
    test_player.py CASE BUILD_DIR
CASE is fit-window, fit-iframe, fit-phone, pause, replay, below, reduced,
controls, poster, tags, manifest or served. The page is BUILD_DIR/build-web/web (tests/web/build.sh
makes it) and the replay tool BUILD_DIR/prechod-replay. Exits 77 (skipped)
when Chromium or ImageMagick is missing or no page was built. A picture
that differs leaves the page's and the expected one in
BUILD_DIR/player-test/.

The browser's own steps (loading, the program's start, scrolling) are
waited for by events and in real time; virtual time runs only the story's
clock. Each case has a browser of its own, on a temporary profile."""

import base64
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Nothing compiled lands beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser, find_chromium, serve  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 536, 403
SOURCE = pathlib.Path(__file__).resolve().parents[2]
# The page's window frame: borders and title bar, in CSS pixels.
BORDER, TITLE = 3, 20


class Player:
    def __init__(self, build):
        self.build = pathlib.Path(build).resolve()
        self.page = self.build / "build-web" / "web"
        self.replay = self.build / "prechod-replay"
        self.work = self.build / "player-test"
        self.work.mkdir(exist_ok=True)
        self.failures = []
        self.folder = tempfile.TemporaryDirectory(prefix="prechod-player-")
        shutil.copytree(self.page, self.folder.name, dirs_exist_ok=True)
        self.server = serve(self.folder.name)
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.folder.cleanup()

    def write(self, name, text):
        (pathlib.Path(self.folder.name) / name).write_text(text)

    def check(self, condition, text):
        if condition:
            print(f"ok: {text}")
        else:
            self.failures.append(text)
            print(f"FAILED: {text}")

    def expected(self, t, factor=1):
        """The replay tool's picture at t, enlarged `factor` times."""
        path = self.work / f"expected-{t}.png"
        if not path.exists():
            subprocess.run([str(self.replay), "--frame", f"{t}={path}"], check=True)
        if factor == 1:
            return path
        scaled = self.work / f"expected-{t}-x{factor}.png"
        if not scaled.exists():
            subprocess.run(["convert", str(path), "-scale", f"{factor * 100}%", str(scaled)], check=True)
        return scaled

    def differing(self, actual, expected):
        done = subprocess.run(["compare", "-metric", "AE", str(actual), str(expected), "null:"],
                              capture_output=True, text=True)
        if done.returncode > 1:
            raise RuntimeError(f"compare failed: {done.stderr.strip()}")
        return int(float(done.stderr.split()[0]))

    def same_picture(self, name, actual, expected):
        diff = self.differing(actual, expected)
        self.check(diff == 0, f"{name}: the picture equals {expected.name}"
                   + (f" ({diff} pixels differ, {actual})" if diff else ""))
        if diff == 0:
            actual.unlink()


def screenshot(tab, path):
    """The whole viewport as the screen shows it, in device pixels."""
    data = tab.send("Page.captureScreenshot", {"format": "png"})["data"]
    path.write_bytes(base64.b64decode(data))


def crop(source, box, path):
    x, y, w, h = box
    subprocess.run(["convert", str(source), "-crop", f"{w}x{h}+{x}+{y}", "+repage", str(path)], check=True)


def open_tab(browser, width, height, ratio, mobile=False):
    tab = browser.new_tab()
    tab.send("Emulation.setDeviceMetricsOverride",
             {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
    return tab


def load(browser, tab, url):
    tab.send("Page.navigate", {"url": url})
    browser.wait_event("Page.loadEventFired", tab.session)


def wait_for(tab, expression, timeout=30):
    deadline = time.monotonic() + timeout
    while not tab.evaluate(expression):
        if time.monotonic() > deadline:
            raise TimeoutError(f"never true: {expression}")
        time.sleep(0.02)


# Where things are, in the page's document (`doc`): the canvas, the frame
# around it, the controls, and whether anything scrolls; in CSS pixels.
GEOMETRY = """(() => {
  const d = %s;
  const box = e => { if (!e) return null; const r = e.getBoundingClientRect();
    return r.width || r.height ? [r.x, r.y, r.width, r.height] : null; };
  const s = d.scrollingElement;
  return {canvas: box(d.querySelector('canvas.client')), window: box(d.querySelector('.frame')),
          framed: d.getElementById('prechod').hasAttribute('data-frame'),
          fit: d.getElementById('prechod').dataset.fit,
          viewport: [d.documentElement.clientWidth, d.documentElement.clientHeight],
          scrolls: s.scrollWidth > s.clientWidth || s.scrollHeight > s.clientHeight,
          ratio: d.defaultView.devicePixelRatio};
})()"""


def check_fit(p, name, tab, doc, offset, t, whole_only=False):
    """The picture in the document `doc` (at `offset` in the tab's viewport,
    CSS pixels): whole, centred, unscrolled, on whole device pixels,
    filling 80 % of the limiting side; at the largest whole factor wherever
    that fills so much, pixel for pixel the replay tool's picture at t
    enlarged by it, and elsewhere the largest picture that fits, smoothed.
    With ?fit=whole (`whole_only`), the largest whole factor wherever one
    fits, filling or not."""
    g = tab.evaluate(GEOMETRY % doc)
    ratio = g["ratio"]
    vw, vh = g["viewport"]
    x, y, w, h = g["canvas"]
    print(f"{name}: {json.dumps(g)}")
    dev = [v * ratio for v in (x, y, w, h)]
    on_whole = all(abs(v - round(v)) < 0.05 for v in dev)
    p.check(on_whole, f"{name}: the canvas on whole device pixels ({dev})")
    dx, dy, dw, dh = (round(v) for v in dev)
    p.check(not g["scrolls"], f"{name}: nothing scrolls")
    p.check(x >= -0.01 and y >= -0.01 and x + w <= vw + 0.01 and y + h <= vh + 0.01,
            f"{name}: the whole picture can be seen")
    width, height = math.floor(vw * ratio + 0.01), math.floor(vh * ratio + 0.01)
    best = min(width / WIDTH, height / HEIGHT)
    fill = max(dw / width, dh / height)
    print(f"{name}: fills {fill:.0%} of the limiting side ({dw} x {dh} device pixels in {width} x {height})")
    if g["window"]:
        wx, wy, ww, wh = g["window"]
        p.check(wx >= -0.01 and wy >= -0.01 and wx + ww <= vw + 0.01 and wy + wh <= vh + 0.01,
                f"{name}: the window frame fits")
        left, right, top, bottom = wx, vw - wx - ww, wy, vh - wy - wh
    else:
        left, right, top, bottom = x, vw - x - w, y, vh - y - h
    tolerance = 1.5 / ratio + 0.01
    p.check(abs(left - right) <= tolerance and abs(top - bottom) <= tolerance,
            f"{name}: centred ({left:.2f} | {right:.2f}, {top:.2f} | {bottom:.2f})")
    shot = p.work / f"shot-{name}.png"
    screenshot(tab, shot)
    actual = p.work / f"page-{name}.png"
    crop(shot, (round(offset[0] * ratio) + dx, round(offset[1] * ratio) + dy, dw, dh), actual)
    whole = math.floor(best)
    if not whole_only:
        p.check(fill >= 0.8, f"{name}: the picture fills at least 80 % of the limiting side")
    if g["fit"] == "whole":
        factor = dw // WIDTH
        p.check(dw == WIDTH * factor and dh == HEIGHT * factor,
                f"{name}: {factor} device pixels per pixel ({dw} x {dh})")
        p.check(factor == whole, f"{name}: the largest whole factor that fits ({whole})")
        p.check(whole_only or whole >= 0.8 * best, f"{name}: a whole factor only where it fills the frame")
        p.same_picture(name, actual, p.expected(t, factor))
    else:
        p.check(whole < 1 or not whole_only and whole < 0.8 * best,
                f"{name}: smoothed only where no whole factor fits{'' if whole_only else ' or fills the frame'}")
        p.check(abs(dw - WIDTH * best) <= 1 or abs(dh - HEIGHT * best) <= 1,
                f"{name}: the largest picture that fits, smoothed ({dw} x {dh})")
        # Smoothed: near the picture made smaller, not equal to it.
        expected = p.work / f"expected-{t}-{dw}x{dh}.png"
        subprocess.run(["convert", str(p.expected(t)), "-resize", f"{dw}x{dh}!", str(expected)], check=True)
        done = subprocess.run(["compare", "-metric", "RMSE", str(actual), str(expected), "null:"],
                              capture_output=True, text=True)
        error = float(re.search(r"\(([0-9.e+-]+)\)", done.stderr).group(1))
        p.check(error < 0.12, f"{name}: the picture made smaller (mean error {error:.3f})")
    shot.unlink()
    return g


T_FIT = 2570
WINDOWS = [  # width, height, device pixel ratio
    (800, 600, 1), (800, 600, 1.5), (800, 600, 3), (1280, 800, 1.25), (1366, 768, 1.75),
    (1920, 1080, 1), (1024, 768, 2.5), (2560, 1600, 1), (2560, 1600, 2), (640, 480, 1),
    (560, 440, 1), (542, 429, 1), (300, 200, 3), (240, 180, 1),
]
IFRAMES = [
    (536, 403, 1), (536, 403, 2), (300, 200, 1), (300, 200, 1.5), (320, 240, 2), (1200, 900, 1),
    (1200, 900, 3), (240, 180, 1.25), (640, 360, 1.75), (700, 500, 2.5), (1000, 700, 1.25),
]
PHONES = [  # portrait and landscape
    (390, 844, 3), (844, 390, 3), (360, 800, 2), (800, 360, 2), (375, 667, 2), (667, 375, 2),
    (412, 915, 2.5), (915, 412, 2.5),
]


def story_shown(tab, doc="document"):
    wait_for(tab, f"!!{doc}.querySelector('.frame:not([hidden])')")


def case_fit_window(p, phones=False):
    """Top-level windows (or phones) of many sizes and ratios, as they come
    and with ?fit=whole."""
    sizes = [(w, h, r, False) for w, h, r in (PHONES if phones else WINDOWS)]
    sizes += [(w, h, r, True) for w, h, r in (PHONES if phones else WINDOWS)[::2]]
    with Browser() as browser:
        for width, height, ratio, whole_only in sizes:
            name = f"{'phone' if phones else 'window'}-{width}x{height}@{ratio}{'-whole' if whole_only else ''}"
            tab = open_tab(browser, width, height, ratio, mobile=phones)
            load(browser, tab, p.base + f"index.html?until={T_FIT}{'&fit=whole' if whole_only else ''}")
            story_shown(tab)
            tab.advance(T_FIT + 3000)
            g = check_fit(p, name, tab, "document", (0, 0), T_FIT, whole_only)
            # The frame where it costs the picture nothing, and only there.
            border, title = round(BORDER * ratio), round(TITLE * ratio)
            dw, dh = math.floor(width * ratio + 0.01), math.floor(height * ratio + 0.01)
            whole = math.floor(min(dw / WIDTH, dh / HEIGHT))
            fits = g["fit"] == "whole" and math.floor(min((dw - 2 * border) / WIDTH,
                                                           (dh - 2 * border - title) / HEIGHT)) == whole
            p.check(g["framed"] == fits, f"{name}: the window frame {'shown' if fits else 'left out'}")
            tab.close()


def case_fit_phone(p):
    case_fit_window(p, phones=True)


EMBED = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>embedding</title></head>
<body style="margin:0">%s<iframe id="f" title="prechod" src="%s" style="border:0;display:block;width:%dpx;height:%dpx"></iframe>%s</body></html>
"""


def case_fit_iframe(p):
    """Iframes of many sizes and ratios: the picture alone, no frame."""
    with Browser() as browser:
        for width, height, ratio in IFRAMES:
            name = f"iframe-{width}x{height}@{ratio}"
            # A page of its own for each: the browser may keep one it has seen.
            p.write(f"embed-{name}.html", EMBED % ("", f"index.html?until={T_FIT}", width, height, ""))
            tab = open_tab(browser, width + 40, height + 40, ratio)
            load(browser, tab, p.base + f"embed-{name}.html")
            inner = "document.getElementById('f').contentDocument"
            story_shown(tab, inner)
            tab.advance(T_FIT + 3000)
            g = check_fit(p, name, tab, inner, (0, 0), T_FIT)
            p.check(not g["framed"], f"{name}: no window frame in a frame")
            tab.close()
        # Asked for, the frame is shown in a frame too, where it fits.
        p.write("embed-framed.html", EMBED % ("", f"index.html?until={T_FIT}&frame", 600, 460, ""))
        tab = open_tab(browser, 640, 500, 1)
        load(browser, tab, p.base + "embed-framed.html")
        inner = "document.getElementById('f').contentDocument"
        story_shown(tab, inner)
        tab.advance(T_FIT + 3000)
        g = check_fit(p, "iframe-600x460-framed", tab, inner, (0, 0), T_FIT)
        p.check(g["framed"], "an iframe that asks with ?frame has the window frame")
        # A frame that changes its size is fitted again at once.
        tab.evaluate("document.getElementById('f').style.width = '1150px'; document.getElementById('f').style.height = '900px'")
        tab.send("Emulation.setDeviceMetricsOverride", {"width": 1200, "height": 950, "deviceScaleFactor": 1, "mobile": False})
        wait_for(tab, f"{inner}.querySelector('canvas.client').getBoundingClientRect().width === {WIDTH * 2}", timeout=10)
        check_fit(p, "iframe-resized-1150x900", tab, inner, (0, 0), T_FIT)


def golden_trace(until=None):
    with open(SOURCE / "tests" / "golden" / "trace-nominal.txt") as f:
        lines = [line.rstrip("\n") for line in f]
    return [l for l in lines if until is None or float(l.split()[0]) <= until]


def trace_lines(tab):
    """The trace lines on the console since last asked."""
    return [l for l in tab.console() if re.match(r"^\d+ Timer\d", l)]


def due(line):
    return float(line.split()[0])


def canvas_picture(p, tab, name, doc="document"):
    """The program's canvas as the screen shows it, at a whole factor."""
    g = tab.evaluate(GEOMETRY % doc)
    ratio = g["ratio"]
    x, y, w, h = (round(v * ratio) for v in g["canvas"])
    shot = p.work / f"shot-{name}.png"
    screenshot(tab, shot)
    actual = p.work / f"page-{name}.png"
    crop(shot, (x, y, w, h), actual)
    shot.unlink()
    return actual, w // WIDTH


def press(tab, key):
    code, text = {" ": ("Space", " "), "Tab": ("Tab", "")}[key]
    vk = {" ": 32, "Tab": 9}[key]
    tab.send("Input.dispatchKeyEvent", {"type": "keyDown", "key": key, "code": code, "text": text,
                                         "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})
    tab.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                         "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})


def click(tab, selector, doc="document"):
    x, y = tab.evaluate(f"(() => {{ const r = {doc}.querySelector({json.dumps(selector)}).getBoundingClientRect();"
                        " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        tab.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})


def focused(tab):
    tab.send("Page.bringToFront")
    tab.send("Emulation.setFocusEmulationEnabled", {"enabled": True})


def real_time(tab):
    tab.send("Emulation.setVirtualTimePolicy", {"policy": "advance"})


def visible(tab, selector, doc="document"):
    """Shown, and on top at its middle: what a click there reaches."""
    return tab.evaluate(f"(() => {{ const d = {doc}, e = d.querySelector({json.dumps(selector)});"
                        " if (!e) return false; const r = e.getBoundingClientRect();"
                        " const top = d.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);"
                        " return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility === 'visible'"
                        " && !!top && (e.contains(top) || top.contains(e)); })()")


def ax_names(tab, role):
    nodes = tab.send("Accessibility.getFullAXTree")["nodes"]
    return [n.get("name", {}).get("value", "") for n in nodes
            if n.get("role", {}).get("value") == role and not n.get("ignored")]


def case_pause(p):
    """Space pauses the story's clock and resumes it: paused for a while,
    the picture stays the one of the moment paused; resumed, the story
    goes on from there, every picture the replay tool's at that moment of
    the story, and the trace stays the nominal one."""
    with Browser() as browser:
        tab = open_tab(browser, 640, 480, 1)
        load(browser, tab, p.base + "index.html?trace&controls&until=34000")
        story_shown(tab)
        focused(tab)
        tab.advance(3000)
        press(tab, " ")
        lines = trace_lines(tab)
        paused_at = due(lines[-1])
        p.check(tab.evaluate("document.getElementById('prechod-pause').textContent") == "Resume",
                f"Space pauses (at the story's {paused_at:g} ms)")
        actual, factor = canvas_picture(p, tab, "paused")
        p.same_picture("paused", actual, p.expected(int(paused_at), factor))
        tab.advance(10000)
        more = trace_lines(tab)
        p.check(more == [], f"paused for 10 s, no tick is handled ({len(more)})")
        actual, factor = canvas_picture(p, tab, "paused-later")
        p.same_picture("10 s later, still paused", actual, p.expected(int(paused_at), factor))
        press(tab, " ")
        p.check(tab.evaluate("document.getElementById('prechod-pause').textContent") == "Pause", "Space resumes")
        tab.advance(2000)
        more = trace_lines(tab)
        lines += more
        resumed_to = due(more[-1]) if more else paused_at
        # From the last tick before the pause: the pause itself came a
        # little later, before the next (every 70 ms here).
        p.check(1800 <= resumed_to - paused_at <= 2070,
                f"2 s after the resume the story is 2 s on ({paused_at:g} to {resumed_to:g} ms)")
        actual, factor = canvas_picture(p, tab, "resumed")
        p.same_picture("after the resume", actual, p.expected(int(resumed_to), factor))
        # Paused again with the button, resumed with it: the same. (Its
        # activation, not a pointer's way to it: a mouse event on virtual
        # time may be taken only once time moves on.)
        button = "document.getElementById('prechod-pause')"
        lines += trace_lines(tab)
        before = due(lines[-1])
        tab.evaluate(f"{button}.click()")
        p.check(tab.evaluate(f"{button}.textContent") == "Resume", "the button pauses")
        tab.advance(5000)
        lines += trace_lines(tab)
        paused = due(lines[-1])
        # (A tick already on its way to the console when the button was
        # pressed may come in after it.)
        p.check(paused - before <= 100, f"paused by its button for 5 s, the story stands ({before:g} to {paused:g} ms)")
        tab.evaluate(f"{button}.click()")
        tab.advance(1000)
        lines += trace_lines(tab)
        p.check(900 <= due(lines[-1]) - paused <= 1100,
                f"resumed by it, 1 s later the story is 1 s on ({paused:g} to {due(lines[-1]):g} ms)")
        tab.advance(30000)
        lines += trace_lines(tab)
        expected = golden_trace(due(lines[-1]))
        p.check(lines == expected, f"the trace with two pauses is the nominal one ({len(lines)} lines)")
        for i, (a, b) in enumerate(zip(lines, expected)):
            if a != b:
                print(f"first difference at line {i + 1}:\n  page:    {a}\n  nominal: {b}")
                break


def case_replay(p):
    """After "Happy End" a replay control over the end picture; it plays
    the story again from its start, as a new visit does."""
    with Browser() as browser:
        tab = open_tab(browser, 640, 480, 1)
        tab.send("Accessibility.enable")
        load(browser, tab, p.base + "index.html?trace")
        story_shown(tab)
        focused(tab)
        p.check(not visible(tab, ".offer"), "while the story plays, nothing is over the picture")
        tab.advance(33000)
        p.check(not visible(tab, ".offer"), "at 33 s, still nothing over the picture")
        tab.advance(2000)
        trace_lines(tab)
        p.check(visible(tab, "#prechod-play") and "Play again" in ax_names(tab, "button"),
                f"after \"Happy End\", a button \"Play again\" ({ax_names(tab, 'button')})")
        click(tab, "#prechod-play")
        # The new visit loads on virtual time, and plays on it.
        tab.advance(5000)
        story_shown(tab)
        p.check(not visible(tab, ".offer"), "played again, nothing over the picture")
        tab.advance(1000)
        lines = trace_lines(tab)
        p.check(lines and lines == golden_trace(due(lines[-1])) and due(lines[-1]) >= 3000,
                f"played again, the story from its start ({lines[:2]} ... {lines[-1:]})")


def case_below(p):
    """An iframe below the fold starts its story when first scrolled to."""
    p.write("below.html", EMBED % ('<div style="height:2400px"></div>', "index.html?trace", WIDTH, HEIGHT,
                                   '<div style="height:800px"></div>'))
    with Browser() as browser:
        tab = open_tab(browser, 640, 600, 1)
        load(browser, tab, p.base + "below.html")
        inner = "document.getElementById('f').contentDocument"
        wait_for(tab, f"!!{inner} && !!{inner}.querySelector('canvas.poster')")
        time.sleep(2)
        p.check(not tab.evaluate(f"!!{inner}.querySelector('.frame')"), "below the fold, the story has not started")
        p.check(trace_lines(tab) == [], "below the fold, no tick")
        tab.evaluate("document.getElementById('f').scrollIntoView()")
        story_shown(tab, inner)
        tab.advance(3000)
        lines = trace_lines(tab)
        p.check(lines and lines == golden_trace(due(lines[-1])) and due(lines[-1]) >= 2500,
                f"scrolled to, the story plays from its start ({len(lines)} ticks)")


def case_reduced(p):
    """Under prefers-reduced-motion: reduce, the first picture with a play
    button and a line that says what it is; the story only when asked."""
    with Browser() as browser:
        tab = open_tab(browser, 640, 480, 1)
        tab.send("Accessibility.enable")
        tab.send("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        load(browser, tab, p.base + "index.html?trace")
        wait_for(tab, "!!document.querySelector('canvas.poster')")
        time.sleep(2)
        p.check(not tab.evaluate("!!document.querySelector('.frame')") and trace_lines(tab) == [],
                "the story waits")
        p.check(visible(tab, "#prechod-play") and "Play" in ax_names(tab, "button"),
                f"a button named \"Play\" ({ax_names(tab, 'button')})")
        about = tab.evaluate("document.getElementById('prechod-about').textContent")
        p.check(visible(tab, "#prechod-about") and "cartoon" in about, f"a line says what it is ({about!r})")
        g = tab.evaluate("(() => { const r = document.querySelector('canvas.poster').getBoundingClientRect();"
                         " return [r.x, r.y, r.width, r.height]; })()")
        shot = p.work / "shot-reduced.png"
        tab.evaluate("document.querySelector('.offer').style.visibility = 'hidden'")
        screenshot(tab, shot)
        tab.evaluate("document.querySelector('.offer').style.visibility = ''")
        actual = p.work / "page-reduced-poster.png"
        crop(shot, [round(v) for v in g], actual)
        shot.unlink()
        p.same_picture("the first picture, waiting", actual, p.expected(0, round(g[2]) // WIDTH))
        focused(tab)
        click(tab, "#prechod-play")
        story_shown(tab)
        p.check(not visible(tab, ".offer"), "asked, it plays, nothing over the picture")
        tab.advance(3000)
        lines = trace_lines(tab)
        p.check(lines and lines == golden_trace(due(lines[-1])) and due(lines[-1]) >= 2500,
                f"asked, the story from its start ({len(lines)} ticks)")


def case_controls(p):
    """?controls: a bar below the picture with named buttons, reached by
    Tab; Space on a button presses it. Without ?controls, Tab shows the bar;
    in an iframe, so does the focus."""
    with Browser() as browser:
        tab = open_tab(browser, 640, 520, 1)
        tab.send("Accessibility.enable")
        load(browser, tab, p.base + "index.html?controls&until=5000")
        story_shown(tab)
        focused(tab)
        names = ax_names(tab, "button")
        p.check("Pause" in names and "Restart" in names, f"the bar's buttons have names ({names})")
        overlap = tab.evaluate("""(() => {
          const a = document.querySelector('canvas.client').getBoundingClientRect();
          const b = document.querySelector('.controls').getBoundingClientRect();
          return !(b.top >= a.bottom || b.bottom <= a.top || b.left >= a.right || b.right <= a.left)
                 || b.bottom > innerHeight; })()""")
        p.check(not overlap, "the bar is below the picture, inside the page")
        press(tab, "Tab")
        p.check(tab.evaluate("document.activeElement.id") == "prechod-pause", "Tab reaches the pause button")
        press(tab, " ")
        p.check(tab.evaluate("document.getElementById('prechod-pause').textContent") == "Resume",
                "Space on it pauses")
        press(tab, " ")
        p.check(tab.evaluate("document.getElementById('prechod-pause').textContent") == "Pause",
                "and resumes")
        tab.close()
        tab = open_tab(browser, 640, 520, 1)
        load(browser, tab, p.base + "index.html?until=5000")
        story_shown(tab)
        focused(tab)
        p.check(not visible(tab, ".controls"), "without ?controls, no bar at first")
        press(tab, "Tab")
        p.check(visible(tab, ".controls") and tab.evaluate("document.activeElement.id") == "prechod-pause",
                "Tab shows the bar and reaches its first button")
        tab.close()
        p.write("embed-focus.html", EMBED % ("", "index.html?until=5000", 600, 480, ""))
        tab = open_tab(browser, 640, 520, 1)
        load(browser, tab, p.base + "embed-focus.html")
        inner = "document.getElementById('f').contentDocument"
        story_shown(tab, inner)
        focused(tab)
        p.check(not visible(tab, ".controls", inner), "in a frame, no bar at first")
        tab.evaluate("document.getElementById('f').contentWindow.focus()")
        wait_for(tab, f"!{inner}.querySelector('.controls').hidden", timeout=10)
        p.check(visible(tab, ".controls", inner), "a focused frame shows the bar")


def geometry_of(tab, selector):
    return tab.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
                        " return [r.x, r.y, r.width, r.height]; })()")


def poster_picture(p, tab, name):
    """The poster as the screen shows it, and its factor."""
    ratio = tab.evaluate("devicePixelRatio")
    x, y, w, h = (round(v * ratio) for v in geometry_of(tab, "canvas.poster"))
    shot = p.work / f"shot-{name}.png"
    screenshot(tab, shot)
    actual = p.work / f"page-{name}.png"
    crop(shot, (x, y, w, h), actual)
    return actual, w // WIDTH, shot


PROGRAM_FILES = [{"urlPattern": "*/prechod.*.js"}, {"urlPattern": "*/prechod.*.wasm"}]


def withhold(browser, tab, answer):
    """Holds back the program's script and WebAssembly: `answer(url)` says
    "fail", "pass", or None to leave the request waiting for good."""
    tab.send("Fetch.enable", {"patterns": PROGRAM_FILES})

    def serve_paused(timeout):
        # Events are read while a command waits for its answer: a short
        # evaluation a round, never a read that waits for an event that
        # may not come.
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            tab.evaluate("0")
            for event in browser.take_events("Fetch.requestPaused", tab.session):
                what = answer(event["params"]["request"]["url"])
                request = {"requestId": event["params"]["requestId"]}
                if what == "fail":
                    tab.send("Fetch.failRequest", {**request, "errorReason": "Failed"})
                elif what == "pass":
                    tab.send("Fetch.continueRequest", request)
            time.sleep(0.05)
    return serve_paused


def case_poster(p):
    """Before the program runs, the page shows the story's first picture at
    the program's fit (with the program's script and WebAssembly withheld,
    pixel for pixel; the program then takes over without a change); without
    a script the picture is there too, with a line that says what the page
    is; a script or WebAssembly that fails to load gives the error box."""
    # A browser of its own for each: a service worker kept from a visit
    # before would answer for the program's files, past the withholding.
    for width, height, ratio, mobile in ((1100, 850, 1, False), (800, 600, 1.5, False), (390, 844, 3, True)):
        with Browser() as browser:
            name = f"poster-{width}x{height}@{ratio}"
            tab = open_tab(browser, width, height, ratio, mobile)
            serve_paused = withhold(browser, tab, lambda url: None)
            # A load that waits for the program for good: no load event.
            tab.send("Page.navigate", {"url": p.base + "index.html?until=0"})
            wait_for(tab, "!!document.querySelector('canvas.poster')")
            serve_paused(1)
            p.check(not tab.evaluate("!!document.querySelector('.frame, .dialog')"),
                    f"{name}: the program withheld, no program and no error yet")
            actual, factor, poster_shot = poster_picture(p, tab, name)
            p.same_picture(f"{name}: the poster", actual, p.expected(0, factor))
            tab.close()
            # The program's own first picture, and all around it, the same.
            tab = open_tab(browser, width, height, ratio, mobile)
            load(browser, tab, p.base + "index.html?until=0")
            story_shown(tab)
            tab.advance(1000)
            played = p.work / f"shot-{name}-played.png"
            screenshot(tab, played)
            diff = p.differing(played, poster_shot)
            p.check(diff == 0, f"{name}: the program takes over without a visible change ({diff} pixels differ)")
            if diff == 0:
                played.unlink()
                poster_shot.unlink()
            tab.close()

    with Browser() as browser:
        tab = open_tab(browser, 640, 600, 1)
        tab.send("Emulation.setScriptExecutionDisabled", {"value": True})
        load(browser, tab, p.base + "index.html")
        time.sleep(1)
        p.check(tab.evaluate("(() => { const i = document.querySelector('img.poster');"
                             " return i.complete && i.naturalWidth === 536 && i.getBoundingClientRect().width >= 536; })()"),
                "without a script, the first picture is shown, as large as it fits")
        text = tab.evaluate("document.querySelector('noscript') && document.querySelector('noscript').textContent")
        p.check(text and "cartoon" in text and "JavaScript" in text, f"without a script, a line says what it is ({text!r})")
        tab.close()

    for failing in ("js", "wasm"):
        with Browser() as browser:
            tab = open_tab(browser, 640, 600, 1)
            serve_paused = withhold(browser, tab, lambda url: "fail" if url.endswith("." + failing) else "pass")
            tab.send("Page.navigate", {"url": p.base + "index.html"})
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and not tab.evaluate("!!document.querySelector('.dialog')"):
                serve_paused(0.5)
            text = tab.evaluate("Array.from(document.querySelectorAll('.dialog')).map(d => d.innerText).join('\\n')") or ""
            print(f"the {failing} withheld: {text!r}")
            p.check("Application Error" in text and re.search(rf"prechod\.[0-9a-f]+\.{failing}", text),
                    f"a {failing} that fails to load: the error box names it")
            p.check(visible(tab, "dialog.dialog"), f"a {failing} that fails: the box can be seen")
            tab.close()


def meta(html, key):
    found = re.findall(r'<meta (?:name|property)="%s" content="([^"]*)">' % re.escape(key), html)
    return found[0] if len(found) == 1 else None


def png_size(path):
    data = pathlib.Path(path).read_bytes()[:24]
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def case_tags(p):
    """What a link's preview reads (no script runs for it): a description,
    Open Graph and Twitter card tags with a picture of the story at twice
    its size, named relative to the page or, built with --base-url, by a
    whole address; a heading for screen readers, the title bar's text
    hidden from them."""
    html = (p.page / "index.html").read_text()
    for key in ("description", "og:title", "og:description", "og:image", "og:image:alt", "twitter:card",
                "twitter:image"):
        p.check(meta(html, key), f"the tag {key} ({meta(html, key)!r})")
    p.check(meta(html, "twitter:card") == "summary_large_image", "a large picture's card")
    image = meta(html, "og:image") or ""
    p.check(re.fullmatch(r"preview\.[0-9a-f]{16}\.png", image) and meta(html, "twitter:image") == image,
            f"without --base-url, the picture relative to the page ({image})")
    p.check(meta(html, "og:url") is None, "without --base-url, no og:url")
    if (p.page / image).is_file():
        p.check(png_size(p.page / image) == (2 * WIDTH, 2 * HEIGHT), "the preview is twice the story's size")
        p.check((meta(html, "og:image:width"), meta(html, "og:image:height")) == (str(2 * WIDTH), str(2 * HEIGHT)),
                "its size in the tags")
        expected = p.work / "expected-preview.png"
        subprocess.run([str(p.replay), "--scale", "2", "--frame", f"22800={expected}"], check=True)
        p.check(p.differing(p.page / image, expected) == 0, "the preview is the story at 22800 ms, twice its size")
    built = p.build / "build-web" / "wasm" / "web"
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["node", str(SOURCE / "web" / "stage.mjs"), str(SOURCE), str(built), out,
                        "--base-url", "https://example.org/prechod"], check=True, stdout=subprocess.DEVNULL)
        staged = (pathlib.Path(out) / "index.html").read_text()
        p.check(meta(staged, "og:image") == "https://example.org/prechod/" + image
                and meta(staged, "twitter:image") == meta(staged, "og:image"),
                f"with --base-url, the picture's whole address ({meta(staged, 'og:image')})")
        p.check(meta(staged, "og:url") == "https://example.org/prechod/", f"and og:url ({meta(staged, 'og:url')})")
    for bad in ("javascript:alert(1)", "not an address", "ftp://example.org/"):
        with tempfile.TemporaryDirectory() as out:
            done = subprocess.run(["node", str(SOURCE / "web" / "stage.mjs"), str(SOURCE), str(built), out,
                                   "--base-url", bad], capture_output=True, text=True)
            p.check(done.returncode == 2, f"--base-url {bad!r} is refused ({done.stderr.strip()})")
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["node", str(SOURCE / "web" / "stage.mjs"), str(SOURCE), str(built), out,
                        "--base-url", 'https://example.org/a"b<c>/'], check=True, stdout=subprocess.DEVNULL)
        staged = (pathlib.Path(out) / "index.html").read_text()
        p.check('a"b' not in staged and "b<c" not in staged, "an address cannot end the tag it is written in")
    with Browser() as browser:
        tab = open_tab(browser, 640, 600, 1)
        tab.send("Accessibility.enable")
        load(browser, tab, p.base + "index.html?until=2570")
        story_shown(tab)
        headings = ax_names(tab, "heading")
        p.check(any("prechod" in h for h in headings), f"a heading ({headings})")
        nodes = tab.send("Accessibility.getFullAXTree")["nodes"]
        texts = [n.get("name", {}).get("value", "") for n in nodes if not n.get("ignored")]
        p.check(not any("Form1" in t for t in texts), "the title bar's text is hidden from screen readers")


def case_manifest(p):
    """The manifest, linked in the HTML itself: an id, a maskable icon and
    screenshots narrow and wide, every file there at its size; Chromium
    finds the page installable."""
    html = (p.page / "index.html").read_text()
    p.check(re.search(r'<link rel="manifest" href="manifest\.webmanifest">', html), "the HTML links the manifest")
    manifest = json.loads((p.page / "manifest.webmanifest").read_text())
    p.check(manifest.get("id"), f"an id ({manifest.get('id')!r})")
    maskable = [i for i in manifest["icons"] if "maskable" in i.get("purpose", "")]
    p.check(len(maskable) == 1 and maskable[0]["sizes"] == "512x512", f"a maskable icon ({maskable})")
    factors = {s.get("form_factor") for s in manifest.get("screenshots", [])}
    p.check(factors == {"narrow", "wide"}, f"screenshots narrow and wide ({factors})")
    for entry in manifest["icons"] + manifest.get("screenshots", []):
        path = p.page / entry["src"]
        size = "x".join(map(str, png_size(path))) if path.is_file() else None
        p.check(size == entry["sizes"], f"{entry['src']}: {size} as the manifest says ({entry['sizes']})")
    for shot in manifest.get("screenshots", []):
        w, h = map(int, shot["sizes"].split("x"))
        p.check((w > h) == (shot["form_factor"] == "wide") and max(w, h) <= 2.3 * min(w, h),
                f"{shot['src']}: shaped as {shot['form_factor']}")
    with Browser() as browser:
        tab = open_tab(browser, 640, 600, 1)
        load(browser, tab, p.base + "index.html?until=2570")
        story_shown(tab)
        wait_for(tab, "navigator.serviceWorker.controller !== null")
        errors = tab.send("Page.getInstallabilityErrors")["installabilityErrors"]
        p.check(errors == [], f"Chromium finds it installable ({errors})")
        parsed = tab.send("Page.getAppManifest")
        p.check(parsed.get("errors") == [], f"the manifest has no errors ({parsed.get('errors')})")


def fetch(url, encoding):
    import urllib.request
    request = urllib.request.Request(url, headers={"Accept-Encoding": encoding})
    with urllib.request.urlopen(request) as response:
        return dict(response.headers), response.read()


def case_served(p):
    """scripts/serve-web.py sends each text and WebAssembly file compressed
    where the browser takes it, with its type and cache headers, and the
    page plays from it."""
    import gzip
    server = subprocess.Popen([sys.executable, str(SOURCE / "scripts" / "serve-web.py"), str(p.page), "--port", "0"],
                              stdout=subprocess.PIPE, text=True)
    try:
        base = re.search(r"(http://\S+/)", server.stdout.readline()).group(1)
        wasm = next(p.page.glob("prechod.*.wasm")).name
        for name, kind, cache in (("index.html", "text/html", "no-cache"), (wasm, "application/wasm", "immutable"),
                                  ("sw.js", "text/javascript", "no-cache"),
                                  ("manifest.webmanifest", "application/manifest+json", "no-cache")):
            plain = (p.page / name).read_bytes()
            headers, body = fetch(base + name, "gzip, deflate, br")
            p.check(headers.get("Content-Encoding") == "br" and body == (p.page / (name + ".br")).read_bytes(),
                    f"{name}: Brotli for a browser that takes it ({len(body)} bytes of {len(plain)})")
            p.check(headers.get("Content-Type", "").startswith(kind) and cache in headers.get("Cache-Control", ""),
                    f"{name}: {headers.get('Content-Type')}, {headers.get('Cache-Control')}")
            headers, body = fetch(base + name, "gzip")
            p.check(headers.get("Content-Encoding") == "gzip" and gzip.decompress(body) == plain, f"{name}: else gzip")
            headers, body = fetch(base + name, "identity")
            p.check("Content-Encoding" not in headers and body == plain, f"{name}: else as it is")
        headers, _ = fetch(base + "icons/32x32.png", "br")
        p.check("Content-Encoding" not in headers and "max-age=86400" in headers.get("Cache-Control", ""),
                "a picture as it is, kept a day")
        with Browser() as browser:
            tab = open_tab(browser, 640, 480, 1)
            load(browser, tab, base + f"index.html?until={T_FIT}")
            story_shown(tab)
            tab.advance(T_FIT + 3000)
            actual, factor = canvas_picture(p, tab, "served-compressed")
            p.same_picture("from the compressing server", actual, p.expected(T_FIT, factor))
            sizes = tab.evaluate("performance.getEntriesByType('resource').filter(e => /\\.wasm$/.test(e.name))"
                                 ".map(e => [e.encodedBodySize, e.decodedBodySize])")
            p.check(sizes and sizes[0][0] < sizes[0][1] / 3, f"the WebAssembly came compressed ({sizes})")
    finally:
        server.terminate()
        server.wait()


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    build = pathlib.Path(sys.argv[2])
    if not find_chromium():
        print("skipped: no Chromium")
        return SKIP
    if not shutil.which("compare") or not shutil.which("convert"):
        print("skipped: no ImageMagick")
        return SKIP
    if not (build / "build-web" / "web" / "index.html").exists():
        print("skipped: no page built (no emscripten?)")
        return SKIP
    p = Player(build)
    try:
        CASES[sys.argv[1]](p)
    finally:
        p.close()
    for failure in p.failures:
        print("FAILED: " + failure)
    return 1 if p.failures else 0


CASES = {"fit-window": case_fit_window, "fit-iframe": case_fit_iframe, "fit-phone": case_fit_phone,
         "pause": case_pause, "replay": case_replay, "below": case_below, "reduced": case_reduced,
         "controls": case_controls, "poster": case_poster, "tags": case_tags, "manifest": case_manifest,
         "served": case_served}

if __name__ == "__main__":
    sys.exit(main())
