#!/usr/bin/env bash
# Measures the program's real-time behaviour in a real window under Xvfb:
#  1. prechod-lateness (the program's main sequence with measuring hooks)
#     plays the story and FINAL seconds of the final state; beside it, in the
#     same stretch of time, bare-wakeups wakes 100 times a second on an
#     absolute timerfd and nothing else;
#  2. build/prechod itself, its CPU read from outside (/proc/PID/task/*/schedstat).
#
#   bench/measure_realtime.sh BUILD_DIR [FINAL_SECONDS]   (default 20)
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: bench/measure_realtime.sh BUILD_DIR [FINAL_SECONDS]}" && pwd)
FINAL=${2:-20}
OUT="$BUILD_DIR/realtime-measurement"
mkdir -p "$OUT"

# shellcheck source=../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
start_private_xvfb "$OUT/xvfb.log" || { echo "no Xvfb could be started" >&2; exit 1; }

echo "machine: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

final_from=35000
until_ms=$(( final_from + FINAL * 1000 ))
echo "== 1. story and final state ($final_from-$until_ms ms after t = 0), bare loop beside it"
"$BUILD_DIR/bench/bare-wakeups" --skip $(( final_from / 1000 )) --seconds "$FINAL" >"$OUT/bare.txt" &
bare_pid=$!
"$BUILD_DIR/bench/prechod-lateness" --final-from "$final_from" --until "$until_ms" --ticks "$OUT/ticks.txt" \
  | tee "$OUT/lateness.txt"
wait "$bare_pid"
cat "$OUT/bare.txt"
program=$(sed -n 's/.*final state.*= \([0-9.]*\) % of a core.*/\1/p' "$OUT/lateness.txt")
bare=$(sed -n 's/^bare.*= \([0-9.]*\) % of a core.*/\1/p' "$OUT/bare.txt")
awk -v p="$program" -v b="$bare" 'BEGIN { if (b > 0) printf "final state / bare loop: %.2f\n", p / b }'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

echo "== 2. build/prechod, CPU from outside"
cpu_ns() {
  local sum=0 t
  for t in /proc/"$APP_PID"/task/*/schedstat; do sum=$(( sum + $(cut -d' ' -f1 "$t") )); done
  echo "$sum"
}
now_ns() { date +%s%N; }
"$BUILD_DIR/prechod" >"$OUT/prechod.out" 2>"$OUT/prechod.err" &
APP_PID=$!
start=$(now_ns)
sleep_until() { while [ $(( $(now_ns) - start )) -lt $(( $1 * 1000000 )) ]; do sleep 0.05; done; }
sleep_until 34100
c34=$(cpu_ns); w34=$(now_ns)
sleep_until "$final_from"
cf=$(cpu_ns); wf=$(now_ns)
sleep_until "$until_ms"
ce=$(cpu_ns); we=$(now_ns)
"$BUILD_DIR/tests/xclose" Form1 >/dev/null
rc=0
wait "$APP_PID" || rc=$?
APP_PID=""
awk -v c="$c34" -v w="$(( w34 - start ))" 'BEGIN { printf "prechod, exec to 34.1 s:  %7.1f ms CPU in %5.1f s = %.3f %% of a core\n", c / 1e6, w / 1e9, 100 * c / w }'
awk -v c="$(( ce - cf ))" -v w="$(( we - wf ))" 'BEGIN { printf "prechod, final state:     %7.1f ms CPU in %5.1f s = %.3f %% of a core\n", c / 1e6, w / 1e9, 100 * c / w }'
echo "prechod exit code after a close: $rc"
