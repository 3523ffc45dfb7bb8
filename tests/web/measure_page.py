#!/usr/bin/env python3
"""Measures the web page beside a <video> of the same story, in one headless
Chromium on the real clock:
    measure_page.py BUILD_DIR [SECONDS_AFTER_END]
The page is BUILD_DIR/build-web/web (tests/web/build.sh or scripts/build-web.sh
makes it); the video is made by BUILD_DIR/prechod-replay --video. Both are
served by a static server on 127.0.0.1. One after the other in the same
browser, each alone in its own window: the CPU time of its renderer process
and of the whole browser while the story plays (0-34 s) and after its end,
and the page's timers after "Happy End". Then the transferred size (gzip) and
the time from navigation to the first picture on a warm cache."""

import gzip
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser, serve  # noqa: E402

STORY_S = 34.0


def cpu_seconds(pid):
    """CPU time of every thread of a process, now, in seconds."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except FileNotFoundError:
        pass
    return total / 1e9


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


COUNT_TIMERS = """
window.__timers = [];
const realSetTimeout = window.setTimeout;
window.setTimeout = function (f, ms, ...rest) {
  window.__timers.push(performance.now());
  return realSetTimeout.call(window, f, ms, ...rest);
};
"""

KINDS = ("renderer", "gpu-process", "browser", "utility")


def cpu_by_kind(browser_pid):
    """CPU seconds so far of the browser's processes, summed by kind."""
    totals = dict.fromkeys(KINDS, 0.0)
    for pid, kind in chromium_processes(browser_pid).items():
        if kind in totals:
            totals[kind] += cpu_seconds(pid)
    return totals


def difference(after, before):
    return {k: after[k] - before[k] for k in KINDS}


def play_alone(browser, url, after_end, before_load=None):
    """Opens url alone in a window of its own (a new tab shown in front of
    nothing else); returns the CPU seconds of the browser's processes by kind
    during the story and after it, and the tab, left open."""
    tab = browser.new_tab()
    if before_load:
        tab.before_load(before_load)
    tab.send("Page.navigate", {"url": url})
    started = time.monotonic()
    s0 = cpu_by_kind(browser.proc.pid)
    time.sleep(STORY_S)
    s1 = cpu_by_kind(browser.proc.pid)
    time.sleep(1.0)
    s2 = cpu_by_kind(browser.proc.pid)
    time.sleep(after_end)
    s3 = cpu_by_kind(browser.proc.pid)
    return {"story": difference(s1, s0), "after": difference(s3, s2), "tab": tab, "started": started}


def first_picture_ms(browser, url, repeats=5):
    """Milliseconds from navigation to the first pixels put on the canvas and
    to the next frame the browser paints, on a warm cache (the first load is
    not counted)."""
    probe = """
    window.__first = null;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (window.__first === null) {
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
    return (statistics.median(r[0] for r in results), statistics.median(r[1] for r in results))


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    build = pathlib.Path(sys.argv[1]).resolve()
    after_end = float(sys.argv[2]) if len(sys.argv) == 3 else 20.0
    page = build / "build-web" / "web"
    if not (page / "prechod.js").exists():
        print(f"no page in {page}: run tests/web/build.sh {build}", file=sys.stderr)
        return 1

    sizes = {f.name: (f.stat().st_size, len(gzip.compress(f.read_bytes(), 9))) for f in sorted(page.iterdir())}
    # A server sends these; prechod-inline.js only a page opened from a file reads.
    served = ("index.html", "style.css", "prechod.js", "prechod.wasm")
    with tempfile.TemporaryDirectory() as video_dir:
        video_dir = pathlib.Path(video_dir)
        subprocess.run([str(build / "prechod-replay"), "--video", str(video_dir / "story.webm")], check=True)
        (video_dir / "index.html").write_text(
            "<!doctype html><meta charset=utf-8><title>video</title>"
            "<body style='margin:0'><video src=story.webm autoplay muted playsinline></video>")
        page_server = serve(page)
        video_server = serve(video_dir)
        page_url = f"http://127.0.0.1:{page_server.server_address[1]}/index.html"
        video_url = f"http://127.0.0.1:{video_server.server_address[1]}/index.html"
        with Browser(timeout=240) as browser:
            # Each alone: the one measured before is closed first. The page
            # twice: on its first visit its WebAssembly is compiled, on the
            # second it comes compiled from the browser's cache.
            results = {"page, first visit": play_alone(browser, page_url, after_end)}
            results["page, first visit"]["tab"].close()
            results["page"] = play_alone(browser, page_url, after_end, COUNT_TIMERS)
            timers = results["page"]["tab"].evaluate("window.__timers")
            results["page"]["tab"].close()
            results["video"] = play_alone(browser, video_url, after_end)
            video_state = results["video"]["tab"].evaluate(
                "(() => { const v = document.querySelector('video'); return [v.ended, v.currentTime, v.videoWidth]; })()")
            results["video"]["tab"].close()
            first_http = first_picture_ms(browser, page_url)
            first_file = first_picture_ms(browser, (page / "index.html").as_uri())
        page_server.shutdown()
        video_server.shutdown()

    print("transfer (bytes, gzip -9):")
    for name, (raw, packed) in sizes.items():
        print(f"  {name:18} {raw:8} {packed:8}" + ("" if name in served else "  (from file:// only)"))
    print(f"  {'total from a server':18} {sum(sizes[n][0] for n in served):8} {sum(sizes[n][1] for n in served):8}")
    print(f"video element: ended={video_state[0]} at {video_state[1]:.3f} s, {video_state[2]} px wide")
    print("CPU, % of a core:                    " + "  ".join(f"{k:>11}" for k in KINDS) + "        all")
    for name in ("page, first visit", "page", "video"):
        for phase, seconds in (("story", STORY_S), ("after", after_end)):
            cpu = results[name][phase]
            print(f"  {name:17} {phase:5} ({seconds:4g} s) " + "  ".join(f"{100 * cpu[k] / seconds:11.3f}" for k in KINDS)
                  + f" {100 * sum(cpu.values()) / seconds:10.3f}")
    # The page's timers after "Happy End" (33 820 ms after its start, which is
    # a little after navigation); the last 20 s measured.
    end = max(timers) if timers else 0
    late = [t for t in timers if t > end - after_end * 1000 + 500]
    print(f"page timers after the end: {len(late)} in the last {after_end - 0.5:g} s,"
          f" {len(late) / (after_end - 0.5):.2f} a second; gaps {sorted(round(b - a) for a, b in zip(late, late[1:]))[:3]}")
    print(f"first picture, warm cache, median of 5: over http {first_http[0]:.1f} ms put, {first_http[1]:.1f} ms painted;"
          f" from file:// {first_file[0]:.1f} ms put, {first_file[1]:.1f} ms painted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
