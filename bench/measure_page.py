#!/usr/bin/env python3
"""Measures the web page beside a <video> of the same story, in one headless
Chromium on the real clock:
    measure_page.py BUILD_DIR [--runs N] [--after SECONDS] [--threads]
The page is BUILD_DIR/build-web/web (tests/web/build.sh or scripts/build-web.sh
makes it); the video is made by BUILD_DIR/prechod-replay --video. Everything
is served by a static server on 127.0.0.1 and shown in the same browser, in
the same 800 x 600 window, each alone in its own tab, the canvas and the video
at the same CSS size and place (536 x 403 at (132, 65), one device pixel
per pixel: the page with ?fit=whole, which would otherwise fill the window,
smoothed).

The CPU time of the browser's processes (every thread, from /proc) is counted
over the story's 34 s from each one's own start: the page's first picture,
the video's `playing` event. The page is opened once first (its WebAssembly
is compiled then, and the moments and areas of its puts are recorded); then
N rounds, in turn page, video and "bare", a page without the program that
only puts the recorded areas at the recorded moments, one putImageData each
from one ImageData: the floor of any page that draws the story on a 2-D
canvas. Medians of the rounds, with each run's figures and the load average.
Then the page after "Happy End" (its timers), the transferred size (gzip)
and the time from navigation to the first picture on a warm cache."""

import argparse
import collections
import gzip
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

# The browser driver is the web tests' own.
sys.dont_write_bytecode = True  # nothing compiled beside the tests' sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from chromium import Browser, serve  # noqa: E402

STORY_S = 34.0
KINDS = ("renderer", "gpu-process", "browser", "utility")

# The moment each one starts: the page's and the bare page's first put, the
# video's `playing`; and, for the page's first visit, every put.
START = """
window.__t0 = null;
window.__puts = [];
(function () {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, dx, dy, dw, dh) {
    const now = performance.now();
    if (window.__t0 === null && this.canvas.width > 64)
      window.__t0 = now;
    if (window.__t0 !== null && window.__record)
      window.__puts.push(dw === undefined ? [now - window.__t0, x, y, image.width, image.height]
                                          : [now - window.__t0, x + dx, y + dy, dw, dh]);
    return put.apply(this, arguments);
  };
  document.addEventListener('playing', () => { if (window.__t0 === null) window.__t0 = performance.now(); }, true);
})();
"""

COUNT_TIMERS = """
window.__timers = [];
const realSetTimeout = window.setTimeout;
window.setTimeout = function (f, ms, ...rest) {
  window.__timers.push(performance.now());
  return realSetTimeout.call(window, f, ms, ...rest);
};
"""

VIDEO_PAGE = ("<!doctype html><meta charset=utf-8><title>video</title>"
              "<body style='margin:0;background:#3a6ea5'>"
              "<video src=story.webm autoplay muted playsinline"
              " style='display:block;position:absolute;left:132px;top:65px;width:536px;height:403px'></video>")

# The floor: the recorded puts, each at its moment after the first, of the
# same area, from one ImageData whose pixels alternate between two colours
# so that every put changes what it covers.
BARE_PAGE = """<!doctype html><meta charset=utf-8><title>bare</title>
<body style='margin:0;background:#3a6ea5'>
<canvas width=536 height=403 style='display:block;position:absolute;left:132px;top:65px;width:536px;height:403px'></canvas>
<script>
const puts = %s;
const g = document.querySelector('canvas').getContext('2d', {alpha: false});
const images = [0x40, 0xc0].map(v => { const i = new ImageData(536, 403); i.data.fill(v); return i; });
let next = 0, flip = 0, t0 = performance.now();
function step() {
  const now = performance.now() - t0;
  while (next < puts.length && puts[next][0] <= now + 0.5) {
    const [, x, y, w, h] = puts[next++];
    g.putImageData(images[flip ^= 1], 0, 0, x, y, w, h);
  }
  if (next < puts.length)
    setTimeout(step, Math.max(0, puts[next][0] - (performance.now() - t0)));
}
g.putImageData(images[0], 0, 0);
t0 = performance.now();
next = 1;
step();
</script>
"""


def loadavg():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def chromium_processes(browser_pid):
    """Every process of the browser: pid -> its --type (browser for the first)."""
    found = {browser_pid: "browser"}
    changed = True
    while changed:
        changed = False
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) in found:
                continue
            try:
                with open(f"/proc/{pid}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    # Chromium rewrites its children's command lines with spaces.
                    args = f.read().replace(b"\0", b" ").split()
            except (FileNotFoundError, ProcessLookupError):
                continue
            if ppid in found:
                kind = next((a[7:].decode() for a in args if a.startswith(b"--type=")), "other")
                found[int(pid)] = kind
                changed = True
    return found


def cpu_by_thread(browser_pid):
    """CPU seconds so far of every thread of the browser: (process kind, thread name) -> s."""
    totals = collections.Counter()
    for pid, kind in chromium_processes(browser_pid).items():
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except FileNotFoundError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/comm") as f:
                    name = f.read().strip()
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    totals[(kind, name)] += int(f.read().split()[0]) / 1e9
            except (FileNotFoundError, ProcessLookupError):
                continue
    return totals


def percent(after, before, seconds):
    """% of a core of each thread between two samples (threads that ended are lost to both)."""
    return {k: 100 * (after[k] - before.get(k, 0.0)) / seconds for k in after if k in before or after[k] > 0}


def by_kind(threads):
    totals = dict.fromkeys(KINDS, 0.0)
    for (kind, _), value in threads.items():
        if kind in totals:
            totals[kind] += value
    totals["all"] = sum(threads.values())
    return totals


class Run:
    def __init__(self, threads, load):
        self.threads = threads
        self.kinds = by_kind(threads)
        self.load = load


def settle(browser, quiet=1.5, longest=20.0):
    """Waits until the browser has been quiet for a second (under `quiet` %
    of a core in all), at most `longest` seconds: a tab closed just before
    goes on tearing down, its process and the display compositor with it,
    and that work would be counted to the next run."""
    deadline = time.monotonic() + longest
    while time.monotonic() < deadline:
        s0, t0 = cpu_by_thread(browser.proc.pid), time.monotonic()
        time.sleep(1.0)
        s1, t1 = cpu_by_thread(browser.proc.pid), time.monotonic()
        if sum(percent(s1, s0, t1 - t0).values()) < quiet:
            return


def play(browser, url, before_load="", after_end=None):
    """Opens url in a tab of its own, once the browser is quiet, and counts
    the CPU over the story from its own start; with after_end, also that
    many seconds after the story (from 1 s after its end). Returns the runs
    and the tab, left open."""
    settle(browser)
    tab = browser.new_tab()
    tab.before_load(START + before_load)
    tab.send("Page.navigate", {"url": url})
    tab.wait_for("window.__t0 !== null", timeout=60)
    load = [loadavg()]
    s0, t0 = cpu_by_thread(browser.proc.pid), time.monotonic()
    time.sleep(STORY_S)
    s1, t1 = cpu_by_thread(browser.proc.pid), time.monotonic()
    load.append(loadavg())
    story = Run(percent(s1, s0, t1 - t0), statistics.mean(load))
    after = None
    if after_end:
        time.sleep(1.0)
        s2, t2 = cpu_by_thread(browser.proc.pid), time.monotonic()
        time.sleep(after_end)
        s3, t3 = cpu_by_thread(browser.proc.pid), time.monotonic()
        after = Run(percent(s3, s2, t3 - t2), loadavg())
    return story, after, tab


def first_picture_ms(browser, url, repeats=7):
    """Milliseconds from navigation to the first pixels put on the canvas and
    to the second frame after it (the browser has painted it by then), on a
    warm cache: the first load is not counted."""
    probe = """
    window.__first = null;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (window.__first === null && this.canvas.width > 64) {
        window.__first = [performance.now(), null];
        requestAnimationFrame(() => requestAnimationFrame(t => { window.__first[1] = performance.now(); }));
      }
      return put.apply(this, args);
    };
    """
    tab = browser.new_tab()
    tab.before_load(probe)
    results = []
    for i in range(repeats + 1):
        tab.send("Page.navigate", {"url": url})
        browser.wait_event("Page.loadEventFired", tab.session)
        tab.wait_for("window.__first && window.__first[1] !== null")
        if i > 0:
            results.append(tab.evaluate("window.__first"))
    tab.close()
    return [r[0] for r in results], [r[1] for r in results]


def start_up_steps(browser, url, repeats=5):
    """The page's own account of its start-up (?timing), medians of warm loads."""
    tab = browser.new_tab()
    steps = collections.defaultdict(list)
    for i in range(repeats + 1):
        tab.send("Page.navigate", {"url": url + "?timing"})
        browser.wait_event("Page.loadEventFired", tab.session)
        deadline = time.monotonic() + 30
        lines = []
        while not any(line.endswith(" painted") for line in lines) and time.monotonic() < deadline:
            time.sleep(0.05)
            lines += [line for line in tab.console() if line.startswith("timing ")]
        if i > 0:
            for line in lines:
                _, ms, _, step = line.split(" ", 3)
                steps[step.replace(" (from the cache)", "")].append(float(ms))
    tab.close()
    return sorted(((statistics.median(v), k) for k, v in steps.items()))


def median_run(runs):
    threads = collections.Counter()
    names = set().union(*(r.threads for r in runs))
    for name in names:
        threads[name] = statistics.median(r.threads.get(name, 0.0) for r in runs)
    return threads, {k: statistics.median(r.kinds[k] for r in runs) for k in (*KINDS, "all")}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--after", type=float, default=20.0, help="seconds measured after the story's end")
    parser.add_argument("--threads", action="store_true", help="also the busiest threads of each")
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    page = build / "build-web" / "web"
    if not (page / "index.html").exists():
        print(f"no page in {page}: run tests/web/build.sh {build}", file=sys.stderr)
        return 1

    # Each file, not its compressed copies (FILE.br, FILE.gz) the build writes beside it.
    sizes = {f.name: (f.stat().st_size, len(gzip.compress(f.read_bytes(), 9))) for f in sorted(page.iterdir())
             if f.is_file() and f.suffix not in (".br", ".gz")}
    # A server sends these; prechod-inline.js only a page opened from a file reads.
    served = [n for n in sizes if n != "prechod-inline.js"]
    with tempfile.TemporaryDirectory() as other_dir:
        other_dir = pathlib.Path(other_dir)
        subprocess.run([str(build / "prechod-replay"), "--quiet", "--video", str(other_dir / "story.webm")], check=True)
        (other_dir / "video.html").write_text(VIDEO_PAGE)
        page_server = serve(page)
        other_server = serve(other_dir)
        page_url = f"http://127.0.0.1:{page_server.server_address[1]}/index.html?fit=whole"
        other_url = f"http://127.0.0.1:{other_server.server_address[1]}/"
        runs = collections.defaultdict(list)
        with Browser(timeout=240, window=(800, 600)) as browser:
            # The first visit compiles the WebAssembly; its puts are recorded
            # for the bare page.
            first, _, tab = play(browser, page_url, "window.__record = true;")
            puts = tab.evaluate("window.__puts")
            tab.close()
            (other_dir / "bare.html").write_text(BARE_PAGE % json.dumps(puts))
            urls = {"page": page_url, "video": other_url + "video.html", "bare": other_url + "bare.html"}
            order = ["page", "video", "bare"]
            for round_ in range(args.runs):
                for name in order[round_ % 3:] + order[:round_ % 3]:
                    # The page's first round also counts its timers after the end.
                    after = args.after if round_ == 0 and name in ("page", "video") else None
                    story, end, tab = play(browser, urls[name], COUNT_TIMERS if name == "page" else "", after)
                    runs[name].append(story)
                    if end:
                        runs[name + " after"].append(end)
                        if name == "page":
                            timers = tab.evaluate("window.__timers")
                            ended_at = tab.evaluate("performance.now()")
                    tab.close()
            video_state = None
            tab = browser.new_tab()
            tab.send("Page.navigate", {"url": urls["video"]})
            browser.wait_event("Page.loadEventFired", tab.session)
            tab.wait_for("document.querySelector('video').videoWidth > 0")
            video_state = tab.evaluate("(() => { const v = document.querySelector('video');"
                                       " const r = v.getBoundingClientRect(); return [v.videoWidth, v.videoHeight, r.width, r.height]; })()")
            tab.close()
            canvas_box = None
            tab = browser.new_tab()
            tab.send("Page.navigate", {"url": page_url})
            tab.wait_for("!!document.querySelector('canvas.client')")
            time.sleep(0.5)
            canvas_box = tab.evaluate("(() => { const r = document.querySelector('canvas.client').getBoundingClientRect();"
                                      " return [r.x, r.y, r.width, r.height, devicePixelRatio]; })()")
            tab.close()
            load_before = loadavg()
            first_http = first_picture_ms(browser, page_url)
            first_file = first_picture_ms(browser, (page / "index.html").as_uri())
            steps = start_up_steps(browser, page_url)
            load_after = loadavg()
        page_server.shutdown()
        other_server.shutdown()

    print("transfer (bytes, gzip -9):")
    for name, (raw, packed) in sizes.items():
        print(f"  {name:18} {raw:8} {packed:8}" + ("" if name in served else "  (from file:// only)"))
    print(f"  {'total from a server':18} {sum(sizes[n][0] for n in served):8} {sum(sizes[n][1] for n in served):8}")
    print(f"video: {video_state[0]} x {video_state[1]} shown at {video_state[2]:g} x {video_state[3]:g} CSS px;"
          f" canvas at ({canvas_box[0]:g}, {canvas_box[1]:g}), {canvas_box[2]:g} x {canvas_box[3]:g} CSS px,"
          f" device pixel ratio {canvas_box[4]:g}")
    print(f"puts recorded on the first visit: {len(puts)}, {sum(p[3] * p[4] for p in puts)} pixels")
    header = "  ".join(f"{k:>11}" for k in (*KINDS, "all"))
    print(f"CPU, % of a core, over {STORY_S:g} s from each one's start (median of {args.runs}; load average):")
    print(f"  {'':22} {header}")

    def row(label, kinds, extra=""):
        print(f"  {label:22} " + "  ".join(f"{kinds[k]:11.3f}" for k in (*KINDS, "all")) + extra)

    row("page, first visit", first.kinds, f"   load {first.load:.1f}")
    for name in ("page", "video", "bare", "page after", "video after"):
        if not runs[name]:
            continue
        threads, kinds = median_run(runs[name])
        row(name if "after" not in name else f"{name.split()[0]}, {args.after:g} s after end", kinds,
            "   runs " + " ".join(f"{r.kinds['all']:.2f}" for r in runs[name])
            + "   load " + " ".join(f"{r.load:.1f}" for r in runs[name]))
        if args.threads and "after" not in name:
            busiest = sorted(threads.items(), key=lambda kv: -kv[1])[:8]
            print("      " + ", ".join(f"{k}/{t} {v:.2f}" for (k, t), v in busiest))
    page_all = statistics.median(r.kinds["all"] for r in runs["page"])
    video_all = statistics.median(r.kinds["all"] for r in runs["video"])
    bare_all = statistics.median(r.kinds["all"] for r in runs["bare"])
    print(f"page / bare: {page_all / bare_all:.2f} (target at most 1.1); page / video: {page_all / video_all:.2f}"
          f" (target at most 1); bare / video: {bare_all / video_all:.2f}")
    # Each round's page beside the bare page of the same round: the browser's
    # slower and faster spells, which move whole rounds, drop out.
    paired = [p.kinds["all"] / b.kinds["all"] for p, b in zip(runs["page"], runs["bare"])]
    print("page / bare, round by round: " + " ".join(f"{r:.2f}" for r in paired)
          + f" (median {statistics.median(paired):.2f})")
    late = [t for t in timers if t > ended_at - args.after * 1000 + 500]
    gaps = sorted(round(b - a) for a, b in zip(late, late[1:]))
    print(f"page timers after the end: {len(late)} in the last {args.after - 0.5:g} s,"
          f" {len(late) / (args.after - 0.5):.2f} a second; shortest gaps {gaps[:3]}")
    print(f"first picture, warm cache, median of {len(first_http[0])} (load {load_before:.1f} .. {load_after:.1f}):"
          f" over http {statistics.median(first_http[0]):.1f} ms put, {statistics.median(first_http[1]):.1f} ms painted"
          f" (puts {' '.join(f'{v:.0f}' for v in first_http[0])});"
          f" from file:// {statistics.median(first_file[0]):.1f} ms put, {statistics.median(first_file[1]):.1f} ms painted")
    print("start-up steps over http (?timing, ms after navigation, medians): "
          + ", ".join(f"{step} {ms:.1f}" for ms, step in steps))
    return 0


if __name__ == "__main__":
    sys.exit(main())
