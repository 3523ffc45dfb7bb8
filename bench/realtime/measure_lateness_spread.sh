#!/usr/bin/env bash
# Whether the story's quiet median tick lateness lies within the bare loop's
# own noise, under a private Xvfb. ROUNDS times, alternately:
#  a. prechod-lateness (the program's main sequence with measuring hooks)
#     beside bare-wakeups (a loop that only waits on an absolute 100 Hz
#     timerfd), both for 34 s: the ratio of their medians;
#  b. two bare-wakeups side by side for 34 s: the ratio of their medians,
#     the larger over the smaller (how far two identical loops differ).
# Printed: every round's medians and ratios, then the median of the (a)
# ratios against the spread of the (b) ones (their median and maximum).
#
#   bench/realtime/measure_lateness_spread.sh BUILD_DIR [ROUNDS]   (default 5)
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: measure_lateness_spread.sh BUILD_DIR [ROUNDS]}" && pwd)
ROUNDS=${2:-5}
OUT="$BUILD_DIR/lateness-spread"
mkdir -p "$OUT"
BENCH="$BUILD_DIR/bench"

# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_private_xvfb "$OUT/xvfb.log" || { echo "no Xvfb could be started" >&2; exit 1; }

# shellcheck source=load.sh
source "$(dirname "${BASH_SOURCE[0]}")/load.sh"
median_in() { sed -n "s/.*$1.*median \([0-9.]*\) ms.*/\1/p" "$2" | head -1; }

: >"$OUT/ratios-program.txt"
: >"$OUT/ratios-bare.txt"
echo "machine: $(nproc) cores; median tick lateness (ms), $ROUNDS rounds" | tee "$OUT/summary.txt"
for round in $(seq "$ROUNDS"); do
  before=$(loadavg)
  "$BENCH/bare-wakeups" --seconds 34 >"$OUT/bare-$round.txt" &
  pid=$!
  "$BENCH/prechod-lateness" --final-from 34000 --until 35000 >"$OUT/program-$round.txt"
  wait "$pid"
  p=$(median_in "story, t <= 33820" "$OUT/program-$round.txt")
  b=$(median_in "bare loop lateness" "$OUT/bare-$round.txt")

  "$BENCH/bare-wakeups" --seconds 34 >"$OUT/bare-a-$round.txt" &
  pid=$!
  "$BENCH/bare-wakeups" --seconds 34 >"$OUT/bare-b-$round.txt"
  wait "$pid"
  x=$(median_in "bare loop lateness" "$OUT/bare-a-$round.txt")
  y=$(median_in "bare loop lateness" "$OUT/bare-b-$round.txt")
  awk -v r="$round" -v p="$p" -v b="$b" -v x="$x" -v y="$y" -v l1="$before" -v l2="$(loadavg)" \
    -v fp="$OUT/ratios-program.txt" -v fb="$OUT/ratios-bare.txt" 'BEGIN {
    q = (x > y ? x / y : y / x)
    printf "round %d: prechod %.3f / bare %.3f = %.2f   bare %.3f / bare %.3f: spread %.2f   load %s -> %s\n",
      r, p, b, p / b, x, y, q, l1, l2
    printf "%.4f\n", p / b >> fp; printf "%.4f\n", q >> fb }' | tee -a "$OUT/summary.txt"
done
med() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v m="$(med "$OUT/ratios-program.txt")" -v s="$(med "$OUT/ratios-bare.txt")" \
  -v x="$(sort -n "$OUT/ratios-bare.txt" | tail -1)" 'BEGIN {
  printf "median ratio prechod / bare loop %.2f; two bare loops differ by %.2f (median), %.2f (max): %s\n",
    m, s, x, (m <= s ? "within the typical spread of two bare loops" : (m <= x ? "within their largest spread only" : "beyond their spread")) }' | tee -a "$OUT/summary.txt"
