#!/usr/bin/env bash
# The launcher's show request under wine: `start /max` opens the window
# maximised with the scene at its top left; `start /min` shows only the
# minimised task-bar entry, and restoring it after "Happy End" shows the
# form in the normal state with the picture of that moment, not the first.
TEST_NAME=show_state
source "$(dirname "$0")/lib.sh"
[ -x "$REPLAY" ] || fail "$REPLAY is not built"
use_prefix
start_desktop "1280x1024x24"
replay_frame 35000 96 "$OUT/end.expected.png"
exe_w=$(winepath -w "$EXE")

# Maximised.
wine start /wait /max "$exe_w" >"$OUT/app.out" 2>"$OUT/app.err" &
WINE_APP_PID=$!
APP_START_MS=$(now_ms)
form=$(x_window Form1 60) || fail "maximised: no window titled Form1: $(cat "$OUT/app.err")"
shown_ms=$(now_ms)
for _ in $(seq 100); do xprop -id "$form" _NET_WM_STATE | grep -q MAXIMIZED_HORZ && break; sleep 0.05; done
xprop -id "$form" _NET_WM_STATE | grep -q MAXIMIZED_VERT || fail "maximised: the window is not maximised: $(xprop -id "$form" _NET_WM_STATE)"
size=$(x_size "$form")
[ "${size%x*}" -gt 536 ] && [ "${size#*x}" -gt 403 ] || fail "maximised: the client area is only $size"
# The picture after "Happy End", which stays: t = 0 lies before the window showed.
sleep_until "$shown_ms" 35
same_picture "$form" "$OUT/end.expected.png" "maximised, its top left"
wmctrl -c Form1
wait_app 10
[ "$APP_RC" -eq 0 ] || fail "maximised: exit code $APP_RC"

# Minimised, then restored from its task-bar entry.
wine start /wait /min "$exe_w" >"$OUT/app.out" 2>"$OUT/app.err" &
WINE_APP_PID=$!
APP_START_MS=$(now_ms)
entry=""
for _ in $(seq 400); do
  entry=$(xdotool search --name '^prechod$' 2>/dev/null | head -1 || true)
  [ -n "$entry" ] && break
  sleep 0.05
done
[ -n "$entry" ] || fail "minimised: no task-bar entry titled prechod: $(cat "$OUT/app.err")"
# The entry is made after t = 0.
entry_ms=$(now_ms)
sleep 2
if x_window Form1 1 >/dev/null; then fail "minimised: the form shows before it is restored"; fi
sleep_until "$entry_ms" 35
# What a click on the task-bar entry does.
wmctrl -i -a "$entry" || xdotool windowactivate "$entry" || true
form=$(x_window Form1 20) || fail "minimised: restoring the task-bar entry shows no form"
[ "$(x_size "$form")" = 536x403 ] || fail "restored: the client area is $(x_size "$form"), not 536x403"
sleep 0.5
same_picture "$form" "$OUT/end.expected.png" "restored after Happy End"

wmctrl -c Form1
wait_app 10
[ "$APP_RC" -eq 0 ] || fail "restored: exit code $APP_RC"
echo "PASS: maximised and minimised starts show the on-time picture"
