#!/usr/bin/env bash
# Every way of closing the Windows program under wine ends it at once with
# exit code 0: the close box (through the window manager), Alt+F4, and
# taskkill without /F.
TEST_NAME=close
source "$(dirname "$0")/lib.sh"
use_prefix
start_desktop

close_with() {
  local how=$1 form
  start_app
  form=$(x_window Form1 60) || fail "$how: no window titled Form1: $(cat "$OUT/app.err")"
  sleep 0.5
  case "$how" in
    "close box") wmctrl -c Form1 ;;
    "Alt+F4") xdotool windowactivate --sync "$form" key alt+F4 ;;
    taskkill) wine taskkill /IM prechod.exe >"$OUT/taskkill.out" 2>&1 || fail "taskkill: $(cat "$OUT/taskkill.out")" ;;
  esac
  wait_app 10
  [ "$APP_RC" -eq 0 ] || fail "$how: exit code $APP_RC, not 0: $(cat "$OUT/app.err")"
  echo "$how: exit code 0"
}

for how in "close box" "Alt+F4" taskkill; do
  close_with "$how"
done
echo "PASS: every close ends the Windows program with exit code 0"
