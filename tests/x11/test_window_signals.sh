#!/usr/bin/env bash
# SIGTERM and SIGINT end the program as a close does, with exit code 0 and
# at once: during start-up before the window shows, while it waits for the
# first tick, and in the middle of the story. SIGHUP keeps its default.
TEST_NAME=signals
source "$(dirname "$0")/lib.sh"

# The longest time from the signal to the end that counts as at once.
LIMIT_MS=${SIGNAL_LIMIT_MS:-200}

start_xvfb

# Sends signal $1 at $2 seconds after the start (and after the window is up
# when $3 is "shown"); checks the exit code, the time to end and stderr.
signal_at() {
  local sig=$1 at=$2 when=${3:-} sent rc took
  start_app
  [ "$when" = shown ] && window_id >/dev/null
  sleep "$(awk -v a="$at" -v s="$APP_START_MS" -v n="$(now_ms)" 'BEGIN { d = a - (n - s) / 1000; print (d > 0 ? d : 0) }')"
  sent=$(date +%s%N)
  kill "-$sig" "$APP_PID" || fail "SIG$sig at $at s: the program had already ended"
  rc=0
  wait "$APP_PID" || rc=$?
  took=$(( ($(date +%s%N) - sent) / 1000000 ))
  APP_PID=""
  [ "$rc" -eq 0 ] || fail "SIG$sig at $at s: exit code $rc: $(cat "$OUT/app.err")"
  [ "$took" -lt "$LIMIT_MS" ] || fail "SIG$sig at $at s: the program took $took ms to end"
  [ ! -s "$OUT/app.err" ] || fail "SIG$sig at $at s: the program wrote to stderr: $(cat "$OUT/app.err")"
  echo "SIG$sig at $at s: ended after $took ms with exit code 0"
}

for sig in TERM INT; do
  # During start-up: before the display is open, while the text engine
  # and the form are made, and around the window's creation.
  for at in 0.02 0.06 0.1 0.2 0.3; do
    signal_at "$sig" "$at"
  done
  # Shown, waiting for the first tick at 2.5 s.
  signal_at "$sig" 1.0 shown
done
# In the story: the walker steps every 70 ms, the lamps every 2.5 s.
signal_at TERM 7.53 shown
signal_at INT 12.5 shown

# SIGHUP is not taken: it ends the program by its default action.
start_app
window_id >/dev/null
kill -HUP "$APP_PID"
rc=0
wait "$APP_PID" || rc=$?
APP_PID=""
[ "$rc" -eq $(( 128 + $(kill -l HUP) )) ] || fail "SIGHUP: exit status $rc, not that of the signal's default action"
echo "SIGHUP: ended by the signal (status $rc)"

echo "PASS: SIGTERM and SIGINT end the program at once with exit code 0"
