# Shared by the real-window tests: a private Xvfb, the program, and checks.
# Sourced with the build directory as $1; each test sets TEST_NAME first.

set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: bash $0 BUILD_DIR}" && pwd)
PRECHOD="$BUILD_DIR/prechod"
RENDER_FRAME="$BUILD_DIR/tests/render_frame"
XCLOSE="$BUILD_DIR/tests/xclose"
OUT="$BUILD_DIR/window-test-output/$TEST_NAME"
rm -rf "$OUT"
mkdir -p "$OUT"
# A window manager started here keeps its log and settings in the test's
# folder, not in the user's home.
export XDG_CACHE_HOME="$OUT/cache" XDG_CONFIG_HOME="$OUT/config"

for tool in "$PRECHOD" "$RENDER_FRAME" "$XCLOSE"; do
  [ -x "$tool" ] || { echo "FAIL: $tool is not built"; exit 1; }
done

# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

fail() { echo "FAIL: $*"; exit 1; }

# Without Xvfb installed the test cannot run here: CTest counts it skipped
# (exit code 77). An Xvfb that is there but does not start is a failure.
# Optionally with a screen of its own (WIDTHxHEIGHTxDEPTH, "" for the
# default) and further arguments for the server.
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
  start_private_xvfb "$OUT/xvfb.log" "$@" || fail "no Xvfb could be started"
}

# Starts the program (or another executable given as $1) in the background.
start_app() {
  local exe=${1:-$PRECHOD}
  "$exe" >"$OUT/app.out" 2>"$OUT/app.err" &
  APP_PID=$!
  APP_START_MS=$(now_ms)
}

# Prints the window id of the mapped window titled Form1, waiting for it.
window_id() {
  local id="" i
  for i in $(seq 200); do
    id=$(mapped_window Form1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its window showed: $(cat "$OUT/app.err")"
    sleep 0.025
  done
  fail "no window titled Form1"
}

# Waits for the program to end, at most $1 seconds; sets APP_RC.
wait_app() {
  wait_exit "$APP_PID" "${1:-5}" 0.01 || fail "the program did not end within $1 s"
  APP_RC=$EXIT_RC
  APP_PID=""
}

# Plays the program under `strace -f -qq OPTION...`, the trace written to
# TRACE, until its window shows, then closes it and checks that it ended
# as a close does; WHAT names the run in a failure.
#   play_traced TRACE WHAT OPTION...
play_traced() {
  local trace=$1 what=$2
  shift 2
  strace -f -qq "$@" -o "$trace" "$PRECHOD" >"$OUT/app.out" 2>"$OUT/app.err" &
  APP_PID=$!
  window_id >/dev/null || fail "no window${what:+ $what}: $(cat "$OUT/app.err")"
  "$XCLOSE" Form1 >/dev/null
  wait_app 10
  [ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close${what:+ $what}"
}

# Number of differing pixels between two pictures of the same size.
pixel_difference() {
  compare -metric AE "$1" "$2" "$3" 2>&1 >/dev/null || true
}

# Screenshots the window until it equals $1 or the program's clock passes
# $2 ms; leaves actual.png and diff.png beside the expected picture.
expect_window_equals() {
  local expected=$1 deadline_ms=$(( APP_START_MS + $2 )) id diff
  id=$(window_id)
  cp "$expected" "$OUT/expected.png"
  while :; do
    import -window "$id" "$OUT/actual.png"
    diff=$(pixel_difference "$OUT/expected.png" "$OUT/actual.png" "$OUT/diff.png")
    [ "$diff" = "0" ] && return 0
    [ "$(now_ms)" -lt "$deadline_ms" ] || fail "the window differs from the headless picture in $diff pixels (see $OUT)"
    sleep 0.05
  done
}

# A start-up error as the program shows it, once its "Application Error" box
# is up: no main window beside the box, the box's text on stderr in two lines
# (the error's kind, then a reason that matches $2), the program waiting until
# the box is closed, then exit code 1. $1 is the kind's pattern, $3 says
# what caused it.
expect_startup_error() {
  local kind=$1 reason=$2 what=$3
  xdotool search --name '^Form1$' >/dev/null 2>&1 && fail "$what: the main window exists beside the error box"
  head -1 "$OUT/app.err" | grep -Eq "^Application Error: Exception $kind in module prechod at [0-9A-F]{8}\.\$" \
    || fail "$what: first line of the error: $(head -1 "$OUT/app.err")"
  [ "$(wc -l <"$OUT/app.err")" -eq 2 ] || fail "$what: the error is not two lines: $(cat "$OUT/app.err")"
  tail -1 "$OUT/app.err" | grep -q "$reason" || fail "$what: second line of the error: $(tail -1 "$OUT/app.err")"
  kill -0 "$APP_PID" 2>/dev/null || fail "$what: the program ended while its error box was open"
  "$XCLOSE" "Application Error" >/dev/null
  wait_app 5
  [ "$APP_RC" -eq 1 ] || fail "$what: exit code $APP_RC, not 1"
  echo "$what: $(tr '\n' ' ' <"$OUT/app.err")"
}
