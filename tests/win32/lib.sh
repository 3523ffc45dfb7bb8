# Shared by the Windows program's tests: the program under wine, on a
# private Xvfb with openbox, in the wine prefix made once per build tree.
# Sourced with the build directory as $1; each test sets TEST_NAME first.
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: bash $0 BUILD_DIR}" && pwd)
WIN_DIR="$BUILD_DIR/windows"
EXE="$WIN_DIR/prechod.exe"
REPLAY="$BUILD_DIR/prechod-replay"
OUT="$BUILD_DIR/windows-test-output/$TEST_NAME"
rm -rf "$OUT"
mkdir -p "$OUT"
export XDG_CACHE_HOME="$OUT/cache" XDG_CONFIG_HOME="$OUT/config" XDG_DATA_HOME="$OUT/data"
# shellcheck source=../../scripts/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

for tool in wine wineserver Xvfb openbox xdotool import compare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh windows installs it)"
done
# The build fixture skips where MinGW-w64 is missing, and leaves no program.
[ -f "$EXE" ] || skip "$EXE was not built (scripts/setup.sh windows installs MinGW-w64)"

WINE_APP_PID=""
OPENBOX_PID=""
windows_cleanup() {
  [ -n "$WINE_APP_PID" ] && kill "$WINE_APP_PID" 2>/dev/null || true
  # Only this test's wine processes: those of its own prefix copy, or, in
  # the shared prefix, the program it started (killed above).
  [ "${OWN_PREFIX:-no}" = yes ] && WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
  [ -n "$OPENBOX_PID" ] && kill "$OPENBOX_PID" 2>/dev/null || true
  cleanup
}

# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
trap windows_cleanup EXIT

# The shared prefix (made by the prefix fixture), or, with "own", a copy of
# it for a test that changes the registry.
use_prefix() {
  local shared="$WIN_DIR/wineprefix"
  [ -f "$shared/system.reg" ] || fail "no wine prefix in $shared (the fixture windows_prefix makes it)"
  if [ "${1:-shared}" = own ]; then
    # Its contents: the shared folder may be a link.
    mkdir -p "$OUT/wineprefix"
    cp -a "$shared/." "$OUT/wineprefix/"
    export WINEPREFIX="$OUT/wineprefix"
    OWN_PREFIX=yes
  else
    export WINEPREFIX="$shared"
  fi
}

# Xvfb and openbox: without a window manager every close stalls 2 s.
start_desktop() {
  start_private_xvfb "$OUT/xvfb.log" "${1:-}" || fail "no Xvfb could be started"
  openbox --sm-disable >"$OUT/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  local i
  for i in $(seq 100); do
    # Ready once it keeps the list of clients that wmctrl reads.
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window \
      && xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '_NET_CLIENT_LIST(WINDOW)' && return 0
    sleep 0.05
  done
  fail "openbox did not start"
}

# The density the next wine process reads (needs its own prefix).
set_density() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 \
    || fail "cannot set the density $1"
  wineserver -w
}

# Starts the program under wine in the background (further arguments go
# before it: `start_app cmd /c start /min`).
start_app() {
  wine "$@" "$(winepath -w "$EXE" 2>/dev/null)" >"$OUT/app.out" 2>"$OUT/app.err" &
  WINE_APP_PID=$!
  APP_START_MS=$(now_ms)
}

# Prints the X window of the mapped window titled $1 (default Form1),
# waiting for it at most $2 seconds (default 20).
x_window() {
  local name=${1:-Form1} limit_ms=$(( $(now_ms) + ${2:-20} * 1000 )) id
  while [ "$(now_ms)" -lt "$limit_ms" ]; do
    id=$(mapped_window "$name")
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# The client area's size, "WxH", of X window $1.
x_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

# Waits until X window $1 is $2 ("WxH"), at most 10 s.
wait_size() {
  local i
  for i in $(seq 200); do
    [ "$(x_size "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "the window is $(x_size "$1"), not $2"
}

# Waits for the program to end, at most $1 seconds; sets APP_RC.
wait_app() {
  wait_exit "$WINE_APP_PID" "${1:-10}" 0.05 || fail "the program did not end within $1 s"
  APP_RC=$EXIT_RC
  WINE_APP_PID=""
}

# The replay tool's picture at moment $1 ms and density $2, as $3.
replay_frame() {
  "$REPLAY" --dpi "$2" --until "$1" --frame "$1=$3" >/dev/null || fail "prechod-replay --frame $1 --dpi $2 failed"
}

# Compares the X window $1 with the PNG $2 pixel for pixel (the window may
# be larger: only the picture's area is compared); $3 names the case. The
# window's picture is kept beside the expected one.
same_picture() {
  local window=$1 expected=$2 what=$3 actual="$OUT/$3.actual.png" size diff
  size=$(identify -format '%wx%h' "$expected")
  import -window "$window" -crop "$size+0+0" +repage "$actual" 2>/dev/null || fail "$what: no screenshot"
  diff=$(compare -metric AE "$actual" "$expected" null: 2>&1 || true)
  [ "$diff" = 0 ] || fail "$what: $diff pixels differ (see $actual and $expected)"
  echo "$what: the same $size pixels as prechod-replay"
}

# The first picture: the one at t = 0, or, on a loaded machine where the
# window showed late, the one from 2500 ms (the lamps' first change) until
# the walker's first step at 2570 ms. Either is pixel for pixel the replay
# tool's; $1 the X window, $2 the density, $3 names the case.
same_first_picture() {
  local window=$1 dpi=$2 what=$3 at
  for at in 0 2500; do
    [ -f "$OUT/first-$dpi-$at.expected.png" ] || replay_frame "$at" "$dpi" "$OUT/first-$dpi-$at.expected.png"
  done
  local size actual="$OUT/$what.actual.png" diff
  size=$(identify -format '%wx%h' "$OUT/first-$dpi-0.expected.png")
  import -window "$window" -crop "$size+0+0" +repage "$actual" 2>/dev/null || fail "$what: no screenshot"
  for at in 0 2500; do
    diff=$(compare -metric AE "$actual" "$OUT/first-$dpi-$at.expected.png" null: 2>&1 || true)
    [ "$diff" = 0 ] && { echo "$what: the same $size pixels as prechod-replay's frame at $at ms"; return 0; }
  done
  fail "$what: the window shows neither the picture at 0 nor at 2500 ms (see $actual and $OUT/first-$dpi-0.expected.png)"
}

# Sleeps until $2 seconds after the moment $1 (ms, from now_ms): a moment the
# program's t = 0 lies before, such as its window first showing.
sleep_until() {
  local left_ms=$(( $1 + $2 * 1000 - $(now_ms) ))
  [ "$left_ms" -le 0 ] || sleep "$(( left_ms / 1000 )).$(printf '%03d' $(( left_ms % 1000 )))"
}

# The density tests': each density is read at start-up from the test's own
# copy of the prefix, on a screen of $1 that the largest window fits.
start_density_desktop() {
  [ -x "$REPLAY" ] || fail "$REPLAY is not built"
  use_prefix own
  start_desktop "$1"
}

# Starts the program at density $1 and waits for its form (FORM, shown at
# SHOWN_MS): its client area is prechod-replay's picture's size at that
# density, and its first picture that picture.
start_at_density() {
  local dpi=$1 expected_size
  set_density "$dpi"
  replay_frame 0 "$dpi" "$OUT/size-$dpi.png"
  expected_size=$(identify -format '%wx%h' "$OUT/size-$dpi.png")
  start_app
  FORM=$(x_window Form1 60) || fail "$dpi dpi: no window titled Form1: $(cat "$OUT/app.err")"
  SHOWN_MS=$(now_ms)
  wait_size "$FORM" "$expected_size"
  sleep 0.3
  same_first_picture "$FORM" "$dpi" "first picture at $dpi dpi"
}

# The picture after "Happy End" at density $1 (end-$1.expected.png) at the
# story's last tick there (END_MS): the scene is rescaled, the handlers'
# numbers are not, so the end moves with the density.
replay_end_picture() {
  END_MS=$("$REPLAY" --dpi "$1" --trace | tail -1 | cut -d' ' -f1)
  replay_frame "$END_MS" "$1" "$OUT/end-$1.expected.png"
}

# The form shows that picture a second after the last tick.
same_end_picture() {
  sleep_until "$SHOWN_MS" $(( END_MS / 1000 + 1 ))
  same_picture "$FORM" "$OUT/end-$1.expected.png" "after Happy End at $1 dpi"
}

# Closes the form at density $1: the program ends with exit code 0.
close_at_density() {
  wmctrl -c Form1
  wait_app 10
  [ "$APP_RC" -eq 0 ] || fail "$1 dpi: exit code $APP_RC"
}
