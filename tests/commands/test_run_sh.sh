#!/usr/bin/env bash
# What a new user does first: clone the repository into an empty folder and
# type ./run.sh. Under a private Xvfb with openbox, the "Form1" window must
# show; closed as the window manager closes it, the program ends with 0. The
# clone must hold the program and nothing of the tests or tools, and a second
# ./run.sh must reuse its build.
#   test_run_sh.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
out="$build/commands-test-output/run_sh"
fail() { echo "FAIL: $*"; exit 1; }

command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 77; }
git -C "$src" rev-parse --verify -q HEAD >/dev/null || { echo "SKIP: $src is not a git checkout"; exit 77; }
for tool in Xvfb openbox wmctrl xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

rm -rf "$out"
mkdir -p "$out"
export XDG_CACHE_HOME="$out/cache" XDG_CONFIG_HOME="$out/config"
# shellcheck source=../../scripts/xvfb.sh
source "$src/scripts/xvfb.sh"
WM_PID=""
# The window manager may already be gone with its server: the clean-up must
# not turn a pass into a failure (the shell runs this under set -e).
stop_all() {
  cleanup
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; fi
  return 0
}
trap stop_all EXIT

# What is committed, not the working tree of whoever runs the suite.
git clone -q --no-hardlinks "$src" "$out/clone"
clone="$out/clone"

start_private_xvfb "$out/xvfb.log" || fail "no Xvfb could be started"
openbox --sm-disable >"$out/openbox.log" 2>&1 &
WM_PID=$!
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
wmctrl -m >/dev/null 2>&1 || fail "openbox does not manage the screen"

# Runs ./run.sh in the clone, waits up to $1 s for its window, closes it
# through the window manager and expects exit code 0.
play_and_close() {
  local limit=$1 log=$2 id="" start now
  start=$(date +%s)
  (cd "$clone" && exec ./run.sh) >"$log" 2>&1 &
  APP_PID=$!
  while :; do
    id=$(mapped_window Form1)
    [ -n "$id" ] && break
    kill -0 "$APP_PID" 2>/dev/null || { tail -20 "$log"; fail "./run.sh ended before a window showed"; }
    now=$(date +%s)
    [ $((now - start)) -lt "$limit" ] || { tail -20 "$log"; fail "no Form1 window within $limit s"; }
    sleep 0.2
  done
  echo "window $id after $(( $(date +%s) - start )) s"
  wmctrl -c Form1 || fail "the window manager found no Form1 to close"
  local rc=0 i
  for i in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end within 5 s of the close"
  wait "$APP_PID" || rc=$?
  APP_PID=""
  [ "$rc" -eq 0 ] || { tail -20 "$log"; fail "./run.sh exited with $rc after a close"; }
}

play_and_close 1200 "$out/first.log"
[ -x "$clone/build/prechod" ] || fail "build/prechod is not there after ./run.sh"
# Only what playing needs: no tests, no replay tool, no picture generator.
built_extra=$(cd "$clone/build" && find . -type f \( -name 'prechod_*_tests' -o -name 'prechod-replay' \
  -o -name 'prechod-draw-pictures' -o -name 'render_frame' -o -path './tests/*' \) | head -5)
[ -z "$built_extra" ] || fail "./run.sh built what playing does not need: $built_extra"

program=$(readlink -f "$clone/build/prechod")
stamp=$(stat -c %Y.%N "$clone"/build/libexec/prechod/prechod "$program")
play_and_close 120 "$out/second.log"
[ "$(stat -c %Y.%N "$clone"/build/libexec/prechod/prechod "$program")" = "$stamp" ] \
  || fail "a second ./run.sh built the program again"
grep -q "Linking" "$out/second.log" && fail "a second ./run.sh linked again: $(grep Linking "$out/second.log")"

echo "PASS: ./run.sh in a fresh clone builds the program alone, opens Form1 and ends with 0 on a close; a second run reuses the build"
