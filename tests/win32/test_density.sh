#!/usr/bin/env bash
# The Windows program at 120, 144 and 192 dpi under wine (each density read
# at start-up from its own copy of the prefix): the client area and the
# first picture equal prechod-replay's at that density pixel for pixel, and
# at 144 dpi the picture after "Happy End" too.
TEST_NAME=density
source "$(dirname "$0")/lib.sh"
[ -x "$REPLAY" ] || fail "$REPLAY is not built"
use_prefix own
start_desktop "1600x1200x24"

for dpi in 120 144 192; do
  set_density "$dpi"
  replay_frame 0 "$dpi" "$OUT/size-$dpi.png"
  expected_size=$(identify -format '%wx%h' "$OUT/size-$dpi.png")
  start_app
  form=$(x_window Form1 60) || fail "$dpi dpi: no window titled Form1: $(cat "$OUT/app.err")"
  shown_ms=$(now_ms)
  wait_size "$form" "$expected_size"
  sleep 0.3
  same_first_picture "$form" "$dpi" "first picture at $dpi dpi"
  if [ "$dpi" = 144 ]; then
    # The story's last tick at this density comes 180 ms after "Happy End"
    # (the scene is rescaled, the handlers' numbers are not: it ends later).
    end_ms=$("$REPLAY" --dpi "$dpi" --trace | tail -1 | cut -d' ' -f1)
    replay_frame "$end_ms" "$dpi" "$OUT/end-$dpi.expected.png"
    sleep_until "$shown_ms" $(( end_ms / 1000 + 1 ))
    same_picture "$form" "$OUT/end-$dpi.expected.png" "after Happy End at $dpi dpi"
  fi
  wmctrl -c Form1
  wait_app 10
  [ "$APP_RC" -eq 0 ] || fail "$dpi dpi: exit code $APP_RC"
done
echo "PASS: the Windows program's pictures equal prechod-replay's at 120, 144 and 192 dpi"
