#!/usr/bin/env bash
# Sends SIGTERM or SIGINT (alternately) to build/prechod at N random moments
# in a real window under Xvfb, half of them during start-up (the first
# 0.4 s after exec), half in the story up to 15 s, and prints how long each
# took to end and with which exit code, then the distribution. In the first
# milliseconds after exec, while the dynamic loader runs, the program cannot
# block the signals yet: SIGTERM then ends it with status 143, and SIGINT is
# lost where this script's own shell ignores it (as a script's background
# jobs do).
#
#   bench/measure_signals.sh BUILD_DIR [N]   (default 50)
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: bench/measure_signals.sh BUILD_DIR [N]}" && pwd)
N=${2:-50}
OUT="$BUILD_DIR/signal-measurement"
mkdir -p "$OUT"

# shellcheck source=../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
start_private_xvfb "$OUT/xvfb.log" || { echo "no Xvfb could be started" >&2; exit 1; }

echo "machine: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$OUT/times.txt"
for i in $(seq "$N"); do
  sig=TERM
  [ $(( i % 2 )) -eq 0 ] && sig=INT
  if [ "$i" -le $(( N / 2 )) ]; then
    at=$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", r / 32768 * 0.4 }')
  else
    at=$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.4 + r / 32768 * 14.6 }')
  fi
  start=$(date +%s%N)
  "$BUILD_DIR/prechod" >/dev/null 2>"$OUT/app.err" &
  APP_PID=$!
  sleep "$(awk -v a="$at" -v s="$start" -v n="$(date +%s%N)" 'BEGIN { d = a - (n - s) / 1e9; print (d > 0 ? d : 0) }')"
  sent=$(date +%s%N)
  if ! kill "-$sig" "$APP_PID" 2>/dev/null; then
    rc=0
    wait "$APP_PID" || rc=$?
    APP_PID=""
    echo "the program ended by itself before SIG$sig at $at s, exit code $rc: $(head -1 "$OUT/app.err")" | tee -a "$OUT/log.txt"
    continue
  fi
  # A signal that the program did not take (it came before the program
  # could block it) shows as exit code 137 after 3 s.
  # The watchdog must not inherit the trap that stops the X server.
  trap - EXIT
  ( sleep 3; kill -KILL "$APP_PID" 2>/dev/null ) &
  watchdog=$!
  trap cleanup EXIT
  rc=0
  wait "$APP_PID" || rc=$?
  APP_PID=""
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  took=$(awk -v a="$sent" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
  sent_at=$(awk -v a="$start" -v b="$sent" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  echo "SIG$sig at $sent_at s: exit code $rc after $took ms$([ -s "$OUT/app.err" ] && echo ", stderr: $(head -1 "$OUT/app.err")")" \
    | tee -a "$OUT/log.txt"
  echo "$sent_at $took $rc" >>"$OUT/times.txt"
done
sort -n -k2 "$OUT/times.txt" | awk '{ t[NR] = $2; if ($3 != 0) bad++; if ($1 < 0.4) { s++; if ($2 > sm) sm = $2 } else if ($2 > lm) lm = $2 }
  END {
    printf "%d signals: median %.1f ms, p90 %.1f ms, max %.1f ms; max during start-up %.1f ms (%d), after it %.1f ms (%d); %d exit codes not 0\n",
      NR, t[int((NR + 1) / 2)], t[int(NR * 0.9 + 0.5)], t[NR], sm, s, lm, NR - s, bad
  }'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
