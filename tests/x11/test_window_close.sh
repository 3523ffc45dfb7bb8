#!/usr/bin/env bash
# A close request, sent as a window manager sends it, ends the program at
# once with exit code 0: before the first tick, and in the middle of the
# story while the motorcycle and the old man move every 100 ms.
TEST_NAME=close
source "$(dirname "$0")/lib.sh"

start_xvfb

for at_ms in 1000 12000; do
  start_app
  window_id >/dev/null
  while [ "$(now_ms)" -lt $(( APP_START_MS + at_ms )) ]; do sleep 0.01; done
  "$XCLOSE" Form1 >/dev/null || fail "no window to close at $at_ms ms"
  sent_ms=$(now_ms)
  wait_app 5
  took=$(( $(now_ms) - sent_ms ))
  [ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close at $at_ms ms: $(cat "$OUT/app.err")"
  [ "$took" -lt 1000 ] || fail "the program took $took ms to end after a close at $at_ms ms"
  [ ! -s "$OUT/app.err" ] || fail "the program wrote to stderr: $(cat "$OUT/app.err")"
  echo "closed at $at_ms ms: ended after $took ms with exit code 0"
done

echo "PASS: a close ends the program at once with exit code 0"
