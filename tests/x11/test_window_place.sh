#!/usr/bin/env bash
# The window's place, size, title, class hint and icon, as a desktop sees
# them (WM_HINTS with it); the class hint follows the executable's name, the title does not.
TEST_NAME=place
source "$(dirname "$0")/lib.sh"

start_xvfb

# Properties of the Form1 window of a program started as $1; checks that
# its class hint is $2.
check_window() {
  local exe=$1 class=$2 id info props hints leader sizes
  start_app "$exe"
  id=$(window_id)
  info=$(xwininfo -id "$id")
  echo "$info" >"$OUT/xwininfo.txt"
  grep -q "Absolute upper-left X: *200$" <<<"$info" || fail "window not at x 200: $info"
  grep -q "Absolute upper-left Y: *126$" <<<"$info" || fail "window not at y 126: $info"
  grep -q "Width: 536$" <<<"$info" || fail "client width is not 536: $info"
  grep -q "Height: 403$" <<<"$info" || fail "client height is not 403: $info"
  grep -q "Map State: IsViewable" <<<"$info" || fail "window not shown: $info"

  # The icon comes with the first picture, just after the window is mapped.
  for _ in $(seq 200); do
    xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q "not found" || break
    sleep 0.025
  done
  # -len: xprop reads only the first 64 KiB of a property unless told more.
  props=$(xprop -len 1000000 -id "$id" WM_NAME WM_CLASS _NET_WM_ICON WM_NORMAL_HINTS)
  echo "$props" >"$OUT/xprop.txt"
  grep -q '^WM_NAME(.*) = "Form1"$' <<<"$props" || fail "title is not Form1: $(head -1 <<<"$props")"
  grep -q "^WM_CLASS(STRING) = \"$class\", \"$class\"$" <<<"$props" \
    || fail "class hint is not $class: $(grep WM_CLASS <<<"$props")"
  # The icon at every size of the theme, in its order, each once.
  sizes=$(grep -o 'Icon ([0-9]* x [0-9]*):' <<<"$props" | tr '\n' ' ')
  [ "$sizes" = "Icon (16 x 16): Icon (32 x 32): Icon (48 x 48): Icon (64 x 64): Icon (128 x 128): Icon (256 x 256): " ] \
    || fail "_NET_WM_ICON does not hold the six theme sizes: $sizes"
  # A window group, if WM_HINTS names one, is led by a window that exists;
  # the input hint stays.
  hints=$(xprop -id "$id" WM_HINTS)
  echo "$hints" >>"$OUT/xprop.txt"
  grep -q "Client accepts input or input focus: True" <<<"$hints" || fail "WM_HINTS without the input hint: $hints"
  leader=$(sed -n 's/.*window id # of group leader: \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$hints")
  if [ -n "$leader" ]; then
    xwininfo -id "$leader" >/dev/null 2>&1 || fail "WM_HINTS names $leader as the group leader, and no such window exists"
  fi
  # Resizable: the size hints set no fixed size.
  if grep -q "program specified minimum size: 536 by 403" <<<"$props" \
     && grep -q "program specified maximum size: 536 by 403" <<<"$props"; then
    fail "window is not resizable"
  fi

  "$XCLOSE" Form1 >/dev/null
  wait_app 5
  [ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close"
}

check_window "$PRECHOD" prechod

# Named with several dots and in capitals, the program takes its class hint
# from the part before the first dot, lower case after the first letter.
mkdir -p "$OUT/bin"
ln -s "$(readlink -f "$PRECHOD")" "$OUT/bin/DEMO.Test.exe"
check_window "$OUT/bin/DEMO.Test.exe" Demo

echo "PASS: place, size, title, class hint and icon"
