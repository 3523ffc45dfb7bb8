#!/usr/bin/env bash
# The program beside the machine's own limit, in one run, under a private
# Xvfb:
#  1. lateness: prechod-lateness (the program's main sequence with measuring
#     hooks) plays the story while bare-wakeups, a loop that only waits on an
#     absolute 100 Hz timerfd, runs beside it for the same 34 s, both with
#     the same timer slack (the system's default, and 1 ns); once on the
#     machine as it is ("quiet") and once beside two busy processes at the
#     same priority ("loaded"). Printed: median, p99 and max of each, their
#     ratios, and how long after its due moment "Happy End" was handed to
#     the X server;
#  2. the first picture: from exec to the first picture in the window, of
#     build/prechod and of bare-sdl-window (an SDL window that fills its
#     client area once; with the program's SDL hints, and with SDL's
#     defaults), in turn, RUNS times each (first-picture watches one pixel
#     of the window).
# Targets (ratios to the bare loop of the same run): quiet, median <= 1.1 x
# and p99 <= 1.5 x; "Happy End" handed on no later than the bare loop's p99
# after its due moment; loaded, p99 <= 1.5 x; first picture <= 1.2 x the bare
# SDL window's (medians). The load average is printed with every figure: on
# a machine that is not quiet, both sides suffer, and the ratios say less.
#
#   bench/measure_realtime.sh --ratio BUILD_DIR [RUNS]   (default 10)
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: bench/measure_realtime.sh --ratio BUILD_DIR [RUNS]}" && pwd)
RUNS=${2:-10}
OUT="$BUILD_DIR/ratio-measurement"
mkdir -p "$OUT"
BENCH="$BUILD_DIR/bench"

# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_private_xvfb "$OUT/xvfb.log" || { echo "no Xvfb could be started" >&2; exit 1; }
# shellcheck source=load.sh
source "$(dirname "${BASH_SOURCE[0]}")/load.sh"

# "median p99 max" of a line printed by bench::printLateness.
stats_of() {
  sed -n "s/.*$1.*median \([0-9.]*\) ms.*p99 \([0-9.]*\) ms  max \([0-9.]*\) ms.*/\1 \2 \3/p" "$2" | head -1
}

# One side-by-side run: CONDITION (quiet or loaded), SLACK (default or ns).
side_by_side() {
  local condition=$1 slack=$2 args=() tag="$1-$2" prog bare happy before
  [ "$slack" = default ] || args=(--slack "$slack")
  before=$(loadavg)
  "$BENCH/bare-wakeups" --seconds 34 "${args[@]}" >"$OUT/bare-$tag.txt" &
  local bare_pid=$!
  "$BENCH/prechod-lateness" --final-from 34000 --until 35000 "${args[@]}" --ticks "$OUT/ticks-$tag.txt" \
    >"$OUT/lateness-$tag.txt"
  wait "$bare_pid"
  prog=$(stats_of "story, t <= 33820" "$OUT/lateness-$tag.txt")
  bare=$(stats_of "bare loop lateness" "$OUT/bare-$tag.txt")
  happy=$(sed -n 's/.*sent to the server at [0-9.]* ms (\([-+0-9.]*\)).*/\1/p' "$OUT/lateness-$tag.txt")
  # shellcheck disable=SC2086
  awk -v c="$condition" -v s="$slack" -v h="${happy:-nan}" -v l1="$before" -v l2="$(loadavg)" \
    -v p="$prog" -v b="$bare" 'BEGIN {
    split(p, P, " "); split(b, B, " ")
    printf "%-6s slack %-7s  prechod %.3f / %.3f / %.3f   bare %.3f / %.3f / %.3f   ratio %.2f / %.2f / %.2f   Happy End %+.3f   load %s -> %s\n",
      c, s, P[1], P[2], P[3], B[1], B[2], B[3], P[1] / B[1], P[2] / B[2], P[3] / B[3], h, l1, l2
    if (c == "quiet") {
      printf "         target median <= 1.1 x: %s; p99 <= 1.5 x: %s; Happy End <= bare p99: %s\n",
        (P[1] <= 1.1 * B[1] ? "met" : "NOT MET"), (P[2] <= 1.5 * B[2] ? "met" : "NOT MET"), (h <= B[2] ? "met" : "NOT MET")
    } else {
      printf "         target p99 <= 1.5 x: %s\n", (P[2] <= 1.5 * B[2] ? "met" : "NOT MET")
    }
  }' | tee -a "$OUT/summary.txt"
}

echo "machine: $(nproc) cores, load average $(loadavg)" | tee "$OUT/summary.txt"
echo "== 1. tick lateness during the story (ms: median / p99 / max), side by side" | tee -a "$OUT/summary.txt"
for slack in default 1; do side_by_side quiet "$slack"; done
start_busy
for slack in default 1; do side_by_side loaded "$slack"; done
stop_busy

echo "== 2. exec to the first picture (ms), $RUNS runs each, alternately" | tee -a "$OUT/summary.txt"
# The program's first picture at the window's centre, as the headless
# renderer draws it.
"$BUILD_DIR/tests/render_frame" "$OUT/t0.png" >/dev/null
expected=$(convert "$OUT/t0.png" -format '%[hex:p{268,200}]' info: | cut -c1-6)
before=$(loadavg)
: >"$OUT/first-prechod.txt"
: >"$OUT/first-bare-hints.txt"
: >"$OUT/first-bare-defaults.txt"
for _ in $(seq "$RUNS"); do
  "$BENCH/first-picture" 268 200 "$expected" "$BUILD_DIR/prechod" >>"$OUT/first-prechod.txt"
  "$BENCH/first-picture" 268 200 123456 "$BENCH/bare-sdl-window" --hints 536 403 >>"$OUT/first-bare-hints.txt"
  "$BENCH/first-picture" 268 200 123456 "$BENCH/bare-sdl-window" 536 403 >>"$OUT/first-bare-defaults.txt"
done
median_of() { sed -n 's/.*first picture after \([0-9.]*\) ms/\1/p' "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The target is against the bare window with the program's hints; SDL's
# defaults (a D-Bus connection among them) are shown beside it.
awk -v p="$(median_of "$OUT/first-prechod.txt")" -v b="$(median_of "$OUT/first-bare-hints.txt")" \
  -v d="$(median_of "$OUT/first-bare-defaults.txt")" -v l1="$before" -v l2="$(loadavg)" 'BEGIN {
  printf "first picture, median: prechod %.1f ms, bare SDL window %.1f ms (with SDL'"'"'s defaults %.1f ms), ratio %.2f (target <= 1.2: %s)   load %s -> %s\n",
    p, b, d, p / b, (p <= 1.2 * b ? "met" : "NOT MET"), l1, l2 }' | tee -a "$OUT/summary.txt"
