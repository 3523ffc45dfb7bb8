#!/usr/bin/env bash
# Displays of other depths. On an 8-bit one the program cannot draw, so it
# fails at start-up as other start-up errors do ("Application Error" box, the
# reason on stderr, exit code 1) and never shows a black window. On a 16-bit
# one (5-6-5) the window shows the headless picture to that display's
# precision: every channel keeps its highest bits.
TEST_NAME=depth
source "$(dirname "$0")/lib.sh"

# --- 8 bits per pixel
# The reason is one long line; the box wraps it to fit the screen, whose
# width is the narrowest a desktop has today.
start_xvfb 800x600x8
start_app
box=$("$XCLOSE" --id-only "Application Error" 10) || fail "no error box on an 8-bit display: $(cat "$OUT/app.err")"
for _ in $(seq 100); do xwininfo -id "$box" | grep -q IsViewable && break; sleep 0.02; done
info=$(xwininfo -id "$box")
box_x=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\)$/\1/p' <<<"$info")
box_width=$(sed -n 's/.*Width: \([0-9]*\)$/\1/p' <<<"$info")
[ "$box_x" -ge 0 ] && [ $(( box_x + box_width )) -le 800 ] \
  || fail "the error box, $box_width px wide at x = $box_x, does not fit the 800-pixel screen"
echo "8 bits: the error box is $box_width px wide at x = $box_x on an 800-pixel screen"
expect_startup_error '[A-Za-z]+' '8-bit.*\.$' "8 bits"
stop_private_xvfb

# --- 16 bits per pixel
# Both pictures reduced to 5 bits of red and blue and 6 of green: the top
# bits of an 8-bit channel, and of the screenshot's value expanded from them.
reduce565() {
  convert "$1" -channel R,B -fx 'floor(u * 255 / 8) / 31' -channel G -fx 'floor(u * 255 / 4) / 63' +channel \
    -depth 16 "$2"
}
start_xvfb 1280x1024x16
"$RENDER_FRAME" "$OUT/t0.png" >/dev/null
reduce565 "$OUT/t0.png" "$OUT/expected565.png"
start_app
id=$(window_id)
while :; do
  import -window "$id" "$OUT/actual.png"
  reduce565 "$OUT/actual.png" "$OUT/actual565.png"
  diff=$(pixel_difference "$OUT/expected565.png" "$OUT/actual565.png" "$OUT/diff.png")
  [ "$diff" = "0" ] && break
  [ "$(now_ms)" -lt $(( APP_START_MS + 2200 )) ] || fail "the 16-bit window differs from the headless picture in $diff pixels (see $OUT)"
  sleep 0.05
done
# The reduction is no blunter than the display: white and black stay apart
# from the greys, and the screenshot holds the 5-6-5 values themselves.
[ "$(convert "$OUT/actual.png" -format '%[fx:maxima.r * 255]' info:)" = "255" ] || fail "no full red in the 16-bit window"
"$XCLOSE" Form1 >/dev/null
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close on a 16-bit display"

echo "PASS: an 8-bit display is a start-up error; a 16-bit one shows the picture"
