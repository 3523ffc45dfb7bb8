"""Headless Chromium driven through its DevTools protocol on a pipe: pages on
virtual time, their console, screenshots of an element, and tabs that hide
one another. Python's standard library only.
    chromium.py version     prints the Chromium it drives (77 without one)"""

import base64
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

FLAGS = [
    "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-pipe", "--hide-scrollbars",
]
# A window where the page shows the story at one device pixel per pixel, as
# the tests compare it (a larger one it fills, smoothed), with room below
# the picture for "Play again" (in a smaller one it goes over the picture).
WINDOW = (640, 600)
# Chromium's sandbox refuses to run as root.
if os.geteuid() == 0:
    FLAGS.append("--no-sandbox")


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def private_environment(profile):
    """The environment with the home folder and its XDG folders inside the
    profile: the crash reports' folder, the disk cache, dconf and fontconfig
    otherwise go under the runner's home even with a --user-data-dir."""
    env = dict(os.environ)
    env["HOME"] = profile
    for name, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                         ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state")):
        env[name] = os.path.join(profile, folder)
    return env


class Browser:
    """A Chromium of its own: a fresh temporary profile, home folder and
    cache, gone when it closes. Nothing is shared with another Browser."""

    def __init__(self, timeout=120, window=WINDOW):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="prechod-chromium-")
        data = os.path.join(self.profile, "user-data")
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()
        # Chromium reads commands on fd 3 and writes answers on fd 4.
        def child_fds():
            # Out of the way first: either pipe may itself be fd 3 or 4.
            os.dup2(to_chrome_r, 10)
            os.dup2(from_chrome_w, 11)
            os.dup2(10, 3)
            os.dup2(11, 4)
        self.proc = subprocess.Popen(
            [find_chromium(), *FLAGS, f"--window-size={window[0]},{window[1]}", "--user-data-dir=" + data,
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=private_environment(self.profile), preexec_fn=child_fds, pass_fds=(3, 4))
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.send("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.to_chrome)
        os.close(self.from_chrome)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_message(self, deadline, waiting_for):
        """The next message, or TimeoutError at the deadline (real time)
        naming what was waited for."""
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_chrome], [], [], left)[0]:
                raise TimeoutError(f"waited in vain for {waiting_for}")
            chunk = os.read(self.from_chrome, 1 << 20)
            if not chunk:
                raise RuntimeError(f"Chromium went away while waiting for {waiting_for}")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, timeout=None):
        self.next_id += 1
        sent = self.next_id
        message = {"id": sent, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        timeout = timeout or self.timeout
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline, f"the answer to {method} ({timeout:g} s)")
            if answer.get("id") == sent:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if "method" in answer:  # an answer to a call given up on is dropped
                self.events.append(answer)

    def wait_event(self, method, session=None, timeout=None):
        timeout = timeout or self.timeout
        deadline = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method and (session is None or event.get("sessionId") == session):
                    return self.events.pop(i)
            self.events.append(self._read_message(deadline, f"the event {method} ({timeout:g} s)"))

    def take_events(self, method, session=None):
        taken = [e for e in self.events if e.get("method") == method and (session is None or e.get("sessionId") == session)]
        self.events = [e for e in self.events if e not in taken]
        return taken

    def new_tab(self):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        tab = Tab(self, target, session)
        for domain in ("Page", "Runtime"):
            self.send(domain + ".enable", session=session)
        return tab

    def version(self):
        """The browser's product and protocol version, as it reports them."""
        v = self.send("Browser.getVersion")
        return f"{v['product']}, headless (DevTools protocol {v['protocolVersion']})"


class Tab:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def send(self, method, params=None, timeout=None):
        return self.browser.send(method, params, self.session, timeout)

    def before_load(self, script):
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def advance(self, ms):
        """Lets `ms` milliseconds of virtual time pass, as fast as the page
        allows. The page's clock is virtual from the first call on, and
        stands still between calls. While it stands, Chromium holds back
        the network answers to the page's service worker too: whatever
        the worker has to finish, wait for it before (in real time)."""
        before = self.evaluate("performance.now()")
        self.send("Emulation.setVirtualTimePolicy",
                  {"policy": "pauseIfNetworkFetchesPending", "budget": ms})
        try:
            self.browser.wait_event("Emulation.virtualTimeBudgetExpired", self.session)
        except TimeoutError as e:
            raise TimeoutError(f"{e}: {ms} ms of virtual time from {before:.0f} ms on the page's clock"
                               f"{self._seen('performance.now()')}") from None

    def loaded(self, timeout=60):
        """Waits, in real time, for the load event of the page navigated to."""
        try:
            self.browser.wait_event("Page.loadEventFired", self.session, timeout)
        except TimeoutError as e:
            raise TimeoutError(f"{e}{self._seen('[location.href, document.readyState]')}") from None

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, seen=None):
        """Polls, in real time, until the expression is true. On timeout,
        says what it waited for and what it saw: the expression's last
        value, and `seen` (an expression) if given."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"{timeout:g} s (real time) waiting for {expression}: "
                                   f"it gave {value!r}{self._seen(seen)}")
            time.sleep(0.02)

    def until(self, promise, what, timeout=30, seen=None):
        """Awaits, in real time, a promise the page settles on an event;
        its value. On timeout, says what it waited for and what it saw."""
        try:
            result = self.send("Runtime.evaluate", {"expression": promise, "awaitPromise": True,
                                                    "returnByValue": True}, timeout=timeout)
        except TimeoutError:
            raise TimeoutError(f"{timeout:g} s (real time) waiting for {what}{self._seen(seen)}") from None
        if "exceptionDetails" in result:
            raise RuntimeError(f"{promise}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def _seen(self, seen):
        if not seen:
            return ""
        try:
            result = self.send("Runtime.evaluate", {"expression": seen, "awaitPromise": True,
                                                    "returnByValue": True}, timeout=10)
            return f"; saw {result['result'].get('value', result.get('exceptionDetails'))!r}"
        except TimeoutError:
            return f"; and no answer in 10 s to {seen}"

    def console(self):
        """The console's lines since last asked, as the page printed them."""
        lines = []
        for event in self.browser.take_events("Runtime.consoleAPICalled", self.session):
            args = event["params"]["args"]
            lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        return lines

    def screenshot(self, selector, path):
        """The element's box as the screen shows it, in CSS pixels, to a PNG file."""
        box = self.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.x, r.y, r.width, r.height]; })()" % json.dumps(selector))
        shot = self.send("Page.captureScreenshot", {
            "format": "png",
            "clip": {"x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    def activate(self):
        self.browser.send("Target.activateTarget", {"targetId": self.target})

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A tab or browser closed in the middle of an answer is no fault.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def serve(directory):
    """A static server of the folder on 127.0.0.1, in a thread; shut it down when done."""
    handler = functools.partial(QuietHandler, directory=str(directory))
    server = QuietServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if sys.argv[1:] != ["version"]:
        print(__doc__, file=sys.stderr)
        return 2
    path = find_chromium()
    if not path:
        print("skipped: no Chromium")
        return 77
    with Browser(timeout=60) as browser:
        print(f"web tests drive {path}: {browser.version()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
