#!/usr/bin/env bash
# The Windows program at 120, 144 and 192 dpi under wine (each density read
# at start-up from its own copy of the prefix): the client area and the
# first picture equal prechod-replay's at that density pixel for pixel, and
# at 144 dpi the picture after "Happy End" too.
TEST_NAME=density
source "$(dirname "$0")/lib.sh"
start_density_desktop "1600x1200x24"

for dpi in 120 144 192; do
  start_at_density "$dpi"
  if [ "$dpi" = 144 ]; then
    # The story's last tick at this density comes 180 ms after "Happy End".
    replay_end_picture "$dpi"
    same_end_picture "$dpi"
  fi
  close_at_density "$dpi"
done
echo "PASS: the Windows program's pictures equal prechod-replay's at 120, 144 and 192 dpi"
