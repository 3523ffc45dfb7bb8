#!/usr/bin/env bash
# What the Windows program shows under wine at 96 dpi equals prechod-replay's
# frames pixel for pixel: its first picture, the last one after "Happy End",
# and that picture in a smaller and a larger window and back at its size.
TEST_NAME=pictures
source "$(dirname "$0")/lib.sh"
[ -x "$REPLAY" ] || fail "$REPLAY is not built"
use_prefix
start_desktop
replay_frame 35000 96 "$OUT/end.expected.png"

start_app
form=$(x_window Form1 60) || fail "no window titled Form1: $(cat "$OUT/app.err")"
shown_ms=$(now_ms)
[ "$(x_size "$form")" = 536x403 ] || fail "the client area is $(x_size "$form"), not 536x403"
sleep 0.3
same_first_picture "$form" 96 first

# "Happy End" shows at 33820 ms and stays.
# t = 0 lies before the window showed.
sleep_until "$shown_ms" 35
same_picture "$form" "$OUT/end.expected.png" end

# Smaller: what lies outside the client area is cut off.
xdotool windowsize "$form" 300 200
wait_size "$form" 300x200
convert "$OUT/end.expected.png" -crop 300x200+0+0 +repage "$OUT/end-small.expected.png"
same_picture "$form" "$OUT/end-small.expected.png" smaller
# Larger: the scene stays at the top left, and shows unchanged.
xdotool windowsize "$form" 800 600
wait_size "$form" 800x600
sleep 0.3
same_picture "$form" "$OUT/end.expected.png" larger
xdotool windowsize "$form" 536 403
wait_size "$form" 536x403
sleep 0.3
same_picture "$form" "$OUT/end.expected.png" "back at 536x403"

wmctrl -c Form1 || xdotool key --window "$form" alt+F4
wait_app 10
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after the close"
echo "PASS: the Windows program's pictures equal prechod-replay's"
