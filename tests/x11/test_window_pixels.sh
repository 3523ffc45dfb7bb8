#!/usr/bin/env bash
# The window shows, pixel for pixel, what the headless renderer draws: the
# first picture, the picture cut off in a smaller window and with green
# beyond it in a larger one, and the rescaled scene at 120, 144 and 192
# pixels per inch.
# Every screenshot is taken before the lamps first change at 2.5 s.
TEST_NAME=pixels
source "$(dirname "$0")/lib.sh"

start_xvfb
"$RENDER_FRAME" "$OUT/t0.png" >/dev/null

start_app
expect_window_equals "$OUT/t0.png" 2000
id=$(window_id)

# Resized to a given client size; the screenshot must equal $3.
resize_and_expect() {
  xdotool windowsize "$id" "$1" "$2"
  expect_window_equals "$3" 2300
  local geometry
  geometry=$(xwininfo -id "$id" | grep -E "Width|Height" | tr -s ' ' | tr '\n' ' ')
  [ "$geometry" = " Width: $1  Height: $2 " ] || fail "client area is $geometry after resizing to $1 x $2"
}
"$RENDER_FRAME" "$OUT/t0-small.png" --size 300 200 >/dev/null
resize_and_expect 300 200 "$OUT/t0-small.png"
"$RENDER_FRAME" "$OUT/t0-large.png" --size 700 500 >/dev/null
resize_and_expect 700 500 "$OUT/t0-large.png"
resize_and_expect 536 403 "$OUT/t0.png"

"$XCLOSE" Form1 >/dev/null
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close"

# Screens of other densities, told through the Xft.dpi resource: the scene
# rescaled, its captions drawn by the live text engine where they were not
# baked and from the baked ones where they were.
for dpi in 120 144 192; do
  echo "Xft.dpi: $dpi" | xrdb -merge
  size=$("$RENDER_FRAME" "$OUT/t0-${dpi}dpi.png" --dpi "$dpi")
  [ "$size" != "536 403" ] || fail "the headless scene is not rescaled at $dpi dpi"
  start_app
  expect_window_equals "$OUT/t0-${dpi}dpi.png" 2000
  read -r width height <<<"$size"
  xwininfo -id "$(window_id)" | grep -q "Width: $width$" || fail "client width at $dpi dpi is not $width"
  xwininfo -id "$(window_id)" | grep -q "Height: $height$" || fail "client height at $dpi dpi is not $height"
  "$XCLOSE" Form1 >/dev/null
  wait_app 5
  [ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close at $dpi dpi"
done

# Installed elsewhere, the program finds its text module beside itself: at
# 120 dpi (not baked) the installed tree draws the same picture.
cmake --install "$BUILD_DIR" --prefix "$OUT/installed" --component prechod >/dev/null
echo "Xft.dpi: 120" | xrdb -merge
start_app "$OUT/installed/bin/prechod"
expect_window_equals "$OUT/t0-120dpi.png" 2000
"$XCLOSE" Form1 >/dev/null
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close of the installed program at 120 dpi"

echo "PASS: the window equals the headless picture at 96, 120, 144 and 192 dpi, installed too"
