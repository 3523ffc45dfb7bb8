#!/usr/bin/env python3
"""Time from navigation to the page's first picture on a warm cache, from a
server and from file://, for one or more builds of the page side by side:
    measure_start.py PAGE_DIR [PAGE_DIR ...] [--loads N]
PAGE_DIR is a built page (build-web/web, as scripts/build-web.sh lays it
out). Each page is served by its own static server on 127.0.0.1 and opened
in one headless Chromium (800 x 600), each from its own tab; one visit first
fills the caches (and, from the server, installs the service worker), then
N rounds, each loading every page in turn, from the server and from the
file, with and without ?timing, so that a change of the machine's load
falls on all alike. Printed: the medians of the moment of the first
putImageData and of the second frame after it (by when the browser has
painted it), every load's figure, the load average, and the page's own
account of its start-up (?timing), step by step, medians."""

import argparse
import collections
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing compiled beside the tests' sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from chromium import Browser, serve  # noqa: E402

# The first put on the page's canvas, and the second frame after it.
PROBE = """
window.__first = null;
(function () {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.__first === null && this.canvas.width > 64) {
      window.__first = [performance.now(), null];
      requestAnimationFrame(() => requestAnimationFrame(() => { window.__first[1] = performance.now(); }));
    }
    return put.apply(this, args);
  };
})();
"""


def loadavg():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def load_once(browser, tab, url, timing):
    """One visit: the first put and its painting, and the ?timing steps."""
    tab.console()  # what earlier visits printed
    tab.send("Page.navigate", {"url": url + ("?timing" if timing else "")})
    browser.wait_event("Page.loadEventFired", tab.session)
    tab.wait_for("window.__first && window.__first[1] !== null")
    first = tab.evaluate("window.__first")
    steps = {}
    if timing:
        # The page prints its steps once the first put is made.
        deadline = time.monotonic() + 10
        lines = []
        while not any(line.endswith(" first-put") for line in lines) and time.monotonic() < deadline:
            time.sleep(0.02)
            lines += [line for line in tab.console() if line.startswith("timing ")]
        for line in lines:
            _, ms, _, step = line.split(" ", 3)
            steps[step.replace(" (from the cache)", "")] = float(ms)
    return first, steps


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("pages", nargs="+", type=pathlib.Path)
    parser.add_argument("--loads", type=int, default=9, help="warm loads of each page from each origin")
    args = parser.parse_args()
    pages = [p.resolve() for p in args.pages]
    for page in pages:
        if not (page / "index.html").exists():
            print(f"no page in {page}: scripts/build-web.sh builds one", file=sys.stderr)
            return 1

    # Each page is served from a fresh copy: files of one age for all (a
    # browser keeps older files fresh longer when the server gives no
    # lifetime, which favoured the older build in a side-by-side run).
    work = tempfile.TemporaryDirectory(prefix="prechod-start-")
    copies = []
    for i, page in enumerate(pages):
        copies.append(pathlib.Path(work.name) / str(i))
        shutil.copytree(page, copies[-1], copy_function=shutil.copy)
    servers = [serve(copy) for copy in copies]
    sources = {}
    for i, (page, server) in enumerate(zip(pages, servers)):
        sources[(i, "http")] = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        sources[(i, "file")] = (copies[i] / "index.html").as_uri()
    put = collections.defaultdict(list)
    painted = collections.defaultdict(list)
    steps = collections.defaultdict(lambda: collections.defaultdict(list))
    loads = []
    with Browser(timeout=120) as browser:
        # A tab for each, as a returning visitor's, brought to the front
        # before each load (a tab behind others gets no frames).
        tabs = {}
        for key, url in sources.items():
            tabs[key] = browser.new_tab()
            tabs[key].before_load(PROBE)
            tabs[key].activate()
            # The first visit fills the caches and installs the worker; the
            # second is the first that the worker serves.
            for _ in range(2):
                load_once(browser, tabs[key], url, False)
        loads.append(loadavg())
        for round_ in range(args.loads):
            keys = list(sources)
            # Alternate the order from round to round.
            if round_ % 2:
                keys.reverse()
            for key in keys:
                tabs[key].activate()
                for timing in (False, True):
                    first, seen = load_once(browser, tabs[key], sources[key], timing)
                    if timing:
                        for step, ms in seen.items():
                            steps[key][step].append(ms)
                    else:
                        put[key].append(first[0])
                        painted[key].append(first[1])
            loads.append(loadavg())
    for server in servers:
        server.shutdown()
    work.cleanup()

    print(f"load average {' '.join(f'{v:.1f}' for v in loads)} (before, and after each round)")
    for key in sources:
        i, origin = key
        print(f"{pages[i]} from {origin}: first put {statistics.median(put[key]):.1f} ms,"
              f" painted {statistics.median(painted[key]):.1f} ms (median of {len(put[key])};"
              f" puts {' '.join(f'{v:.0f}' for v in put[key])})")
        ordered = sorted((statistics.median(v), step) for step, v in steps[key].items())
        print("  ?timing: " + ", ".join(f"{step} {ms:.1f}" for ms, step in ordered))
    return 0


if __name__ == "__main__":
    sys.exit(main())
