#!/usr/bin/env bash
# Measures the program's real-time behaviour in a real window under Xvfb:
#  1. prechod-lateness (the program's main sequence with measuring hooks)
#     plays the story and FINAL seconds of the final state; beside it, in the
#     same stretch of time, bare-wakeups wakes 100 times a second on an
#     absolute timerfd and nothing else;
#  2. build/prechod itself, its CPU (/proc/PID/task/*/schedstat) and its
#     wake-ups (voluntary context switches, /proc/PID/task/*/status) read
#     from outside, during the story and after "Happy End";
#  3. build/prechod minimised during the story under a window manager
#     (openbox; xdotool windowminimize at 5 s, restored at 20 s): its
#     wake-ups while minimised. Skipped without openbox or xdotool.
#
# Targets: after "Happy End" at most 2 wake-ups a second and 0.05 % of a core;
# minimised, at most 2 wake-ups a second. The loop then handles its ticks in
# batches once a second, so the final state's tick lateness in 1. is up to
# a second by design.
#
#   bench/measure_realtime.sh BUILD_DIR [FINAL_SECONDS]   (default 20)
#
# With --ratio, it measures instead the program beside the machine's own
# limit, quiet and loaded, and its first picture beside a bare SDL window
# (bench/realtime/measure_ratio.sh says how):
#
#   bench/measure_realtime.sh --ratio BUILD_DIR [RUNS]
set -euo pipefail

if [ "${1:-}" = --ratio ]; then
  shift
  exec "$(dirname "${BASH_SOURCE[0]}")/realtime/measure_ratio.sh" "$@"
fi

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

echo "== 2. build/prechod, CPU and wake-ups from outside"
cpu_ns() {
  local sum=0 t
  for t in /proc/"$APP_PID"/task/*/schedstat; do sum=$(( sum + $(cut -d' ' -f1 "$t") )); done
  echo "$sum"
}
wakes() {
  cat /proc/"$APP_PID"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
now_ns() { date +%s%N; }
sleep_until() { while [ $(( $(now_ns) - start )) -lt $(( $1 * 1000000 )) ]; do sleep 0.05; done; }
report() { # what, cpu ns, wakes, wall ns
  awk -v what="$1" -v c="$2" -v k="$3" -v w="$4" 'BEGIN {
    printf "%-28s %7.1f ms CPU in %5.1f s = %.3f %% of a core, %6.1f wake-ups a second\n", what, c / 1e6, w / 1e9, 100 * c / w, k / (w / 1e9) }'
}
verdict() { # what, value, limit
  awk -v what="$1" -v v="$2" -v l="$3" 'BEGIN { printf "  target %s <= %s: %s (%.3f)\n", what, l, (v <= l ? "met" : "NOT MET"), v }'
}
close_app() {
  "$BUILD_DIR/tests/xclose" Form1 >/dev/null
  rc=0
  wait "$APP_PID" || rc=$?
  APP_PID=""
}

"$BUILD_DIR/prechod" >"$OUT/prechod.out" 2>"$OUT/prechod.err" &
APP_PID=$!
start=$(now_ns)
sleep_until 34100
c34=$(cpu_ns); k34=$(wakes); w34=$(now_ns)
sleep_until "$final_from"
cf=$(cpu_ns); kf=$(wakes); wf=$(now_ns)
sleep_until "$until_ms"
ce=$(cpu_ns); ke=$(wakes); we=$(now_ns)
close_app
report "prechod, exec to 34.1 s:" "$c34" "$k34" "$(( w34 - start ))"
report "prechod, final state:" "$(( ce - cf ))" "$(( ke - kf ))" "$(( we - wf ))"
verdict "final-state wake-ups a second" "$(awk -v k=$(( ke - kf )) -v w=$(( we - wf )) 'BEGIN { print k / (w / 1e9) }')" 2
verdict "final-state % of a core" "$(awk -v c=$(( ce - cf )) -v w=$(( we - wf )) 'BEGIN { print 100 * c / w }')" 0.05
echo "prechod exit code after a close: $rc"
echo

echo "== 3. build/prechod minimised during the story (5 s to 20 s), under openbox"
if ! command -v openbox >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: openbox and xdotool are needed"
  exit 0
fi
openbox >"$OUT/openbox.log" 2>&1 &
WM_PID=$!
trap 'kill "$WM_PID" 2>/dev/null || true; cleanup' EXIT
sleep 1
"$BUILD_DIR/prechod" >"$OUT/prechod-min.out" 2>"$OUT/prechod-min.err" &
APP_PID=$!
start=$(now_ns)
id=""
for _ in $(seq 100); do
  id=$(xdotool search --name '^Form1$' 2>/dev/null | head -1) && [ -n "$id" ] && break
  sleep 0.05
done
[ -n "$id" ] || { echo "no window named Form1 appeared" >&2; exit 1; }
sleep_until 5000
xdotool windowminimize --sync "$id"
sleep_until 6000
c0=$(cpu_ns); k0=$(wakes); w0=$(now_ns)
sleep_until 19000
c1=$(cpu_ns); k1=$(wakes); w1=$(now_ns)
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowmap --sync "$id"
sleep_until 21000
c2=$(cpu_ns); k2=$(wakes); w2=$(now_ns)
sleep_until 24000
c3=$(cpu_ns); k3=$(wakes); w3=$(now_ns)
close_app
report "prechod, minimised 6-19 s:" "$(( c1 - c0 ))" "$(( k1 - k0 ))" "$(( w1 - w0 ))"
report "prechod, restored 21-24 s:" "$(( c3 - c2 ))" "$(( k3 - k2 ))" "$(( w3 - w2 ))"
verdict "minimised wake-ups a second" "$(awk -v k=$(( k1 - k0 )) -v w=$(( w1 - w0 )) 'BEGIN { print k / (w / 1e9) }')" 2
echo "prechod exit code after a close: $rc"
