#!/usr/bin/env bash
# The whole story on the real clock ends on the same picture as on the
# headless one, stays on it, is drawn again when the window is unmapped and
# mapped again (the X server keeps no copy), and a close then ends it.
TEST_NAME=story_end
source "$(dirname "$0")/lib.sh"

start_xvfb
"$RENDER_FRAME" "$OUT/end.png" --at 34000 >/dev/null

start_app
id=$(window_id)
while [ "$(now_ms)" -lt $(( APP_START_MS + 34200 )) ]; do sleep 0.1; done
expect_window_equals "$OUT/end.png" 36000

# Nothing visible changes any more.
sleep 1
expect_window_equals "$OUT/end.png" 0

xdotool windowunmap --sync "$id"
xdotool windowmap --sync "$id"
expect_window_equals "$OUT/end.png" $(( $(now_ms) - APP_START_MS + 1000 ))

"$XCLOSE" Form1 >/dev/null
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close: $(cat "$OUT/app.err")"
echo "PASS: the story ends on the headless picture and keeps it"
