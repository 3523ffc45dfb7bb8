#!/usr/bin/env bash
# Exec to the first picture in the window, side by side and in turn, under a
# private Xvfb: build/prechod against bare-sdl-window (an SDL window of the
# same size that fills its client area once, with the program's SDL hints),
# RUNS times each, once on the machine as it is ("quiet") and once beside two
# busy processes at the same priority ("loaded"). Any further PRECHOD given
# (another build's prechod, e.g. of an earlier commit) is timed in the same
# turns, so that a change is measured against its base under the same load.
# first-picture watches one pixel of the window until it has the colour the
# headless renderer draws there.
#
# Printed for each condition: every side's median, min and max in ms, its
# ratio to the bare window's median (target: prechod at most 1.2 x), and the
# load average before and after. The single times go to
# BUILD_DIR/first-picture-measurement/.
#
#   bench/realtime/measure_first_picture.sh BUILD_DIR [RUNS [PRECHOD...]]   (default 15 runs)
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: measure_first_picture.sh BUILD_DIR [RUNS [PRECHOD...]]}" && pwd)
RUNS=${2:-15}
shift $(($# < 2 ? $# : 2))
OTHERS=("$@")
OUT="$BUILD_DIR/first-picture-measurement"
mkdir -p "$OUT"
BENCH="$BUILD_DIR/bench"

# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_private_xvfb "$OUT/xvfb.log" || { echo "no Xvfb could be started" >&2; exit 1; }
# shellcheck source=load.sh
source "$(dirname "${BASH_SOURCE[0]}")/load.sh"

"$BUILD_DIR/tests/render_frame" "$OUT/t0.png" >/dev/null
expected=$(convert "$OUT/t0.png" -format '%[hex:p{268,200}]' info: | cut -c1-6)

# "median min max" of the times in a file of first-picture's lines.
stats_of() {
  sed -n 's/.*first picture after \([0-9.]*\) ms/\1/p' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)], v[1], v[NR]; else print "nan nan nan" }'
}

measure() {
  local condition=$1 before i name
  before=$(loadavg)
  : >"$OUT/$condition-prechod.txt"
  : >"$OUT/$condition-bare.txt"
  for i in "${!OTHERS[@]}"; do : >"$OUT/$condition-other$i.txt"; done
  for _ in $(seq "$RUNS"); do
    "$BENCH/first-picture" 268 200 "$expected" "$BUILD_DIR/prechod" >>"$OUT/$condition-prechod.txt"
    "$BENCH/first-picture" 268 200 123456 "$BENCH/bare-sdl-window" --hints 536 403 >>"$OUT/$condition-bare.txt"
    for i in "${!OTHERS[@]}"; do
      "$BENCH/first-picture" 268 200 "$expected" "${OTHERS[$i]}" >>"$OUT/$condition-other$i.txt"
    done
  done
  local bare
  bare=$(stats_of "$OUT/$condition-bare.txt")
  echo "-- $condition, $RUNS runs each, load $before -> $(loadavg)" | tee -a "$OUT/summary.txt"
  row() {
    awk -v n="$1" -v s="$2" -v b="$bare" -v t="$3" 'BEGIN {
      split(s, S, " "); split(b, B, " ")
      printf "%-40s median %7.1f ms  (min %6.1f, max %6.1f)  ratio %.2f%s\n", n, S[1], S[2], S[3], S[1] / B[1],
        (t ? (S[1] <= 1.2 * B[1] ? "  (target <= 1.2: met)" : "  (target <= 1.2: NOT MET)") : "") }' |
      tee -a "$OUT/summary.txt"
  }
  row "bare SDL window, the program's hints" "$bare" 0
  row "prechod ($BUILD_DIR)" "$(stats_of "$OUT/$condition-prechod.txt")" 1
  for i in "${!OTHERS[@]}"; do
    row "${OTHERS[$i]}" "$(stats_of "$OUT/$condition-other$i.txt")" 1
  done
}

echo "machine: $(nproc) cores; exec to the first picture" | tee "$OUT/summary.txt"
measure quiet
start_busy
measure loaded
stop_busy
