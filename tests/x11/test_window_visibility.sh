#!/usr/bin/env bash
# Under a real window manager (openbox), the X11 platform layer tells the
# loop when its window cannot be seen: minimised, unmapped, or fully covered
# by another window, and when it can be seen again; a window shown as the
# loop takes it is not reported.
TEST_NAME=visibility
source "$(dirname "$0")/lib.sh"
PROBE="$BUILD_DIR/tests/visibility_probe"
[ -x "$PROBE" ] || fail "$PROBE is not built"
command -v openbox >/dev/null || fail "openbox is not installed"

start_xvfb
openbox --sm-disable >"$OUT/openbox.log" 2>&1 &
WM_PID=$!
COVER_PID=""
trap 'for p in $COVER_PID $WM_PID; do kill "$p" 2>/dev/null || true; done; cleanup' EXIT
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
wmctrl -m >/dev/null 2>&1 || fail "openbox does not manage the screen"

"$PROBE" >"$OUT/probe.out" 2>"$OUT/probe.err" &
APP_PID=$!

# Waits until the probe's last report is "visible $1" after the step $2.
expect_visible() {
  local i
  for i in $(seq 150); do
    [ "$(tail -1 "$OUT/probe.out")" = "visible $1" ] && { echo "$2: visible $1"; return 0; }
    kill -0 "$APP_PID" 2>/dev/null || fail "the probe ended: $(cat "$OUT/probe.err")"
    sleep 0.02
  done
  fail "$2: the last report is \"$(tail -1 "$OUT/probe.out")\", not \"visible $1\" ($(tr '\n' ',' <"$OUT/probe.out"))"
}

id=""
for _ in $(seq 100); do
  id=$(mapped_window Probe)
  [ -n "$id" ] && break
  sleep 0.05
done
[ -n "$id" ] || fail "no window titled Probe"
# Shown as the loop takes it until told otherwise: nothing is reported.
sleep 0.3
[ ! -s "$OUT/probe.out" ] || fail "shown: reported \"$(tr '\n' ',' <"$OUT/probe.out")\", though nothing changed"
echo "shown: nothing reported"

xdotool windowminimize "$id"
expect_visible 0 "minimised"
wmctrl -i -a "$id"
expect_visible 1 "restored"

# Another window over the whole of it, then gone.
display -title cover -size 1100x900 xc:red &
COVER_PID=$!
cover=""
for _ in $(seq 100); do
  cover=$(mapped_window cover)
  [ -n "$cover" ] && break
  sleep 0.05
done
[ -n "$cover" ] || fail "no covering window"
xdotool windowmove --sync "$cover" 0 0
xdotool windowactivate --sync "$cover"
expect_visible 0 "covered"
kill "$COVER_PID"
wait "$COVER_PID" 2>/dev/null || true
COVER_PID=""
expect_visible 1 "uncovered"

xdotool windowunmap --sync "$id"
expect_visible 0 "unmapped"
xdotool windowmap --sync "$id"
expect_visible 1 "mapped again"

wmctrl -i -c "$id"
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "the probe ended with $APP_RC after a close"
echo "PASS: minimised, covered and unmapped windows are reported, and their return"
