#!/usr/bin/env bash
# Tick lateness of the Windows program under wine beside a bare
# high-resolution waitable-timer loop under wine, in the same run, and the
# program's CPU use and ticks in the 10 s after "Happy End":
#   bench/windows/measure_lateness.sh [WORK_DIR]   (default: build-windows)
# Builds the two measuring programs in WORK_DIR/cross (scripts/build-windows.sh
# must have run), plays them on a private Xvfb with openbox in a wine prefix
# of WORK_DIR, and prints the median and 99th percentile of each.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(cd "${1:-$root/build-windows}" && pwd)"
cmake --build "$work/cross" -j"${JOBS:-2}" --target prechod-lateness bare-timer >/dev/null
out="$work/lateness"
mkdir -p "$out"
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || { DISPLAY= wineboot --init >/dev/null 2>&1; wineserver -w; }
source "$root/scripts/xvfb.sh"
start_private_xvfb "$out/xvfb.log" || { echo "no Xvfb" >&2; exit 1; }
openbox --sm-disable >"$out/openbox.log" 2>&1 &
sleep 1
wineserver -p10

stats() {
  sort -n "$1" | awk -v what="$2" '{ v[NR] = $1 } END {
    m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.99 + 0.999)];
    printf "%-34s %5d ticks  median %7.3f ms  p99 %7.3f ms\n", what, NR, m / 1000, p / 1000 }'
}

wine "$work/cross/bench/bare-timer.exe" 10 2000 | tr -d '\r' >"$out/bare.txt"
wine "$work/cross/bench/prechod-lateness.exe" --idle 10 | tr -d '\r' >"$out/program-all.txt"
grep -v '^#' "$out/program-all.txt" >"$out/program.txt"
stats "$out/bare.txt" "bare waitable-timer loop (10 ms)"
stats "$out/program.txt" "prechod.exe's ticks up to Happy End"
grep '^#' "$out/program-all.txt" || true
kill "$(jobs -p)" 2>/dev/null || true
