#!/usr/bin/env bash
# How the window gets its pixels. With MIT-SHM, through two shared buffers:
# a buffer the server has still to read is never written (present_probe
# holds the server and looks at what it drew for the first frame), and a
# present that finds both busy waits for the server. Without MIT-SHM (as on
# a remote display), through plain XPutImage, with the same pictures: the
# program's window equals the headless picture there too.
TEST_NAME=present
source "$(dirname "$0")/lib.sh"
PROBE="$BUILD_DIR/tests/present_probe"
[ -x "$PROBE" ] || fail "$PROBE is not built"

# Checks one run of the probe: its transport is $2, and the first frame's
# pixels and the last ones are what was presented.
probe() {
  local out
  out=$("$PROBE" "$1") || fail "present_probe $1: $out"
  echo "$1: $out"
  case "$out" in "transport $2,"*) ;; *) fail "present_probe $1 used another transport: $out" ;; esac
  if [ "$2" = shm ]; then
    # The third present found both buffers unread while the server was held.
    case "$out" in *", waits 1,"*) ;; *) fail "the third shared present did not wait for the server: $out" ;; esac
  fi
}

start_xvfb
probe shm shm
probe copy copy
stop_private_xvfb

start_xvfb "" -extension MIT-SHM
probe shm copy
"$RENDER_FRAME" "$OUT/t0.png" >/dev/null
start_app
expect_window_equals "$OUT/t0.png" 2000
"$XCLOSE" Form1 >/dev/null
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close without MIT-SHM"

echo "PASS: shared buffers are never written while the server reads them; without MIT-SHM the window is the same"
