#!/usr/bin/env bash
# Minimised through the X window manager during the story and restored
# after "Happy End", the form shows the picture of that moment (not black,
# not the one it was minimised with), and again after a second minimise and
# restore; the window manager's minimise leaves the form minimised, not
# hidden.
TEST_NAME=minimise_restore
source "$(dirname "$0")/lib.sh"
[ -x "$REPLAY" ] || fail "$REPLAY is not built"
use_prefix
start_desktop "1280x1024x24"
replay_frame 35000 96 "$OUT/end.expected.png"

# Waits until X window $1's WM_STATE is $2 (Normal or Iconic), at most 10 s.
wait_wm_state() {
  local i
  for i in $(seq 200); do
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state: $2" && return 0
    sleep 0.05
  done
  fail "$3: the window's state is not $2: $(xprop -id "$1" WM_STATE 2>&1)"
}

start_app
form=$(x_window Form1 60) || fail "no window titled Form1: $(cat "$OUT/app.err")"
shown_ms=$(now_ms)
sleep_until "$shown_ms" 3
xdotool windowminimize "$form"
wait_wm_state "$form" Iconic "minimised during the story"
sleep_until "$shown_ms" 35
# What a click on its entry in a task bar does.
wmctrl -i -a "$form"
wait_wm_state "$form" Normal "restored after Happy End"
wait_size "$form" 536x403
sleep 0.5
same_picture "$form" "$OUT/end.expected.png" "restored after Happy End"

xdotool windowminimize "$form"
wait_wm_state "$form" Iconic "minimised again"
sleep 1.5
wmctrl -i -a "$form"
wait_wm_state "$form" Normal "restored again"
sleep 0.5
same_picture "$form" "$OUT/end.expected.png" "restored again"

wmctrl -c Form1
wait_app 10
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
echo "PASS: minimised and restored through the window manager, the on-time picture"
