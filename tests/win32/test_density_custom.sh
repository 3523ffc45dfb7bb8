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
start_density_desktop "2400x1800x24"

for dpi in 106 139 300; do
  replay_frame 11200 "$dpi" "$OUT/caption-$dpi.expected.png"
  replay_end_picture "$dpi"
  start_at_density "$dpi"
  sleep_until $(( SHOWN_MS + 200 )) 11
  same_picture "$FORM" "$OUT/caption-$dpi.expected.png" "the italic caption at $dpi dpi"
  same_end_picture "$dpi"
  close_at_density "$dpi"
done
echo "PASS: the Windows program's pictures equal prechod-replay's at 106, 139 and 300 dpi"
