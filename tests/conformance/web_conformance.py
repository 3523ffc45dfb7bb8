"""The backend conformance test built for the page (web.sh builds it), run in
headless Chromium:
    web_conformance.py PAGE_DIR
It serves PAGE_DIR, opens its index.html, does what the page asks of the
world outside it (its tab put behind another one and in front again, the
time its main thread has spent in tasks), prints GoogleTest's lines as the
page writes them on its console, and exits with the test's code; 77
without Chromium. Every clause must have run against the web backend, not
been skipped."""

import os
import sys
import time

# The source tree gets no compiled module of chromium.py.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from chromium import Browser, find_chromium, serve  # noqa: E402

# The clauses that apply to a page, each of which must pass on it.
CLAUSES = [
    "ClockNeverGoesBackAndTimerIntervalsAreNeverShorter",
    "WaitReturnsAtTheDeadlineAndNotBefore",
    "WaitSleepsInsteadOfSpinning",
    "ShownWindowIsReportedVisibleOnlyWhenThatChanges",
    "VisibilityIsReportedWhenItChanges",
    "EndRequestFromOutsideIsAClose",
    "PresentCopiesExactlyTheDamageAtOnce",
    "LostPictureIsShownAgain",
]


def next_event(browser, deadline):
    """The next event of the page, those already read first."""
    if browser.events:
        return browser.events.pop(0)
    return browser._read_message(deadline, "the conformance page's next line")


def text_of(event):
    return " ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"])


class Outside:
    """What the page asks of the world outside it."""

    def __init__(self, browser, tab):
        self.browser = browser
        self.tab = tab
        self.other = None

    def answer(self, request):
        if request == "hide":
            # Another tab in front: the page's tab is hidden.
            self.other = self.browser.new_tab()
            return 0
        if request == "show":
            self.tab.activate()
            if self.other:
                self.other.close()
                self.other = None
            return 0
        if request == "busy":
            metrics = self.tab.send("Performance.getMetrics")["metrics"]
            seconds = next(m["value"] for m in metrics if m["name"] == "TaskDuration")
            return int(seconds * 1e6)
        raise RuntimeError(f"the page asked for {request!r}, which is not known here")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not find_chromium():
        print("skipped: no Chromium")
        return 77
    server = serve(sys.argv[1])
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    lines = []
    code = None
    with Browser(timeout=60) as browser:
        tab = browser.new_tab()
        tab.send("Performance.enable")
        outside = Outside(browser, tab)
        tab.send("Page.navigate", {"url": url})
        while code is None:
            # A clause that waits for ever for what never comes says nothing
            # more: a minute of silence ends the run.
            try:
                event = next_event(browser, time.monotonic() + 60)
            except TimeoutError:
                print(f"FAIL: the page said nothing for a minute after: {lines[-1] if lines else 'nothing'}")
                return 1
            if event.get("sessionId") != tab.session:
                continue
            method = event.get("method")
            if method == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                print(f"the page threw: {details.get('exception', {}).get('description', details.get('text'))}")
                code = 1
            elif method == "Runtime.consoleAPICalled":
                text = text_of(event)
                if text.startswith("conformance-ask "):
                    _, asked, request = text.split(" ", 2)
                    value = outside.answer(request)
                    tab.evaluate(f"Module.conformanceAnswers[{int(asked)}]({value})")
                elif text.startswith("conformance-exit "):
                    code = int(text.split()[1])
                    print(text)
                else:
                    print(text, flush=True)
                    lines.append(text)
    server.shutdown()
    if code != 0:
        print(f"FAIL: the web backend breaks the contract (the test's code {code})")
        return 1
    missing = [c for c in CLAUSES if f"[       OK ] EveryBackend/BackendConformance.{c}/web" not in "\n".join(lines)]
    if missing:
        print(f"FAIL: not checked against the web backend: {', '.join(missing)}")
        return 1
    print("PASS: the web backend keeps the backend contract, every clause that applies to a page")
    return 0


if __name__ == "__main__":
    sys.exit(main())
