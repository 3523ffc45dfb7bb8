#!/usr/bin/env bash
# The Windows program at custom scalings, none of Windows' 25 % steps, under
# wine: 106 dpi (110 %), 139 dpi (145 %) and 300 dpi (312 %), each read at
# start-up from its own copy of the prefix. There the captions come from the
# program's text engine, not from baked ones: the client area, the first
# picture, the picture at 11.2 s (the old man's italic caption on a still
# scene, from 10000 to 12500 ms) and the picture after "Happy End" (bold,
# underlined) equal prechod-replay's at that density pixel for pixel.
TEST_NAME=density_custom
source "$(dirname "$0")/lib.sh"
[ -x "$REPLAY" ] || fail "$REPLAY is not built"
use_prefix own
start_desktop "2400x1800x24"

for dpi in 106 139 300; do
  set_density "$dpi"
  replay_frame 0 "$dpi" "$OUT/size-$dpi.png"
  expected_size=$(identify -format '%wx%h' "$OUT/size-$dpi.png")
  replay_frame 11200 "$dpi" "$OUT/caption-$dpi.expected.png"
  end_ms=$("$REPLAY" --dpi "$dpi" --trace | tail -1 | cut -d' ' -f1)
  replay_frame "$end_ms" "$dpi" "$OUT/end-$dpi.expected.png"
  start_app
  form=$(x_window Form1 60) || fail "$dpi dpi: no window titled Form1: $(cat "$OUT/app.err")"
  shown_ms=$(now_ms)
  wait_size "$form" "$expected_size"
  sleep 0.3
  same_first_picture "$form" "$dpi" "first picture at $dpi dpi"
  sleep_until $(( shown_ms + 200 )) 11
  same_picture "$form" "$OUT/caption-$dpi.expected.png" "the italic caption at $dpi dpi"
  sleep_until "$shown_ms" $(( end_ms / 1000 + 1 ))
  same_picture "$form" "$OUT/end-$dpi.expected.png" "after Happy End at $dpi dpi"
  wmctrl -c Form1
  wait_app 10
  [ "$APP_RC" -eq 0 ] || fail "$dpi dpi: exit code $APP_RC"
done
echo "PASS: the Windows program's pictures equal prechod-replay's at 106, 139 and 300 dpi"
