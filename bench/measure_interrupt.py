#!/usr/bin/env python3
"""How long an interrupted export takes to end: SIGINT -> exit of the real
prechod-replay, sent at several moments of a video export, and whether
anything was left behind.

    bench/measure_interrupt.py build/prechod-replay 480 [DELAYS_S]

DELAYS_S: seconds after start at which the signal is sent (default 1,2,3,4,5).
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    tool, dpi = sys.argv[1], sys.argv[2]
    delays = [float(x) for x in sys.argv[3].split(",")] if len(sys.argv) > 3 else [1, 2, 3, 4, 5]
    folder = tempfile.mkdtemp(prefix="prechod-interrupt-")
    times = []
    for delay in delays:
        run = subprocess.Popen([tool, "--quiet", "--video", os.path.join(folder, "x.webm"), "--dpi", dpi],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        sent = time.monotonic()
        run.send_signal(signal.SIGINT)
        run.wait()
        ms = (time.monotonic() - sent) * 1000
        times.append(ms)
        left = os.listdir(folder)
        print(f"signal after {delay:.1f} s: ended by signal {-run.returncode} after {ms:.0f} ms; "
              f"left behind: {', '.join(left) or 'nothing'}")
    os.rmdir(folder)
    print(f"--dpi {dpi}: median {statistics.median(times):.0f} ms, max {max(times):.0f} ms")


if __name__ == "__main__":
    main()
