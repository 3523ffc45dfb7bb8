# Sourced by the real-window tests and the real-time measurement: a private
# Xvfb on a free display, the clean-up of it and of the program under test,
# and the waits for that program's window and end that the X11 and the
# Windows tests share.

XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Starts Xvfb on the first free display number from 70 on, logging to $1,
# with the screen $2 (WIDTHxHEIGHTxDEPTH, default 1280x1024x24) and any
# further arguments for the server, exports DISPLAY and waits until the
# server answers. Returns 1 if none starts.
start_private_xvfb() {
  local log=$1 screen=${2:-1280x1024x24} n i
  shift
  [ $# -gt 0 ] && shift
  for n in $(seq 70 170); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -noreset -nolisten tcp "$@" >"$log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for i in $(seq 100); do
      xwininfo -root >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  return 1
}

# Stops the server that start_private_xvfb started.
stop_private_xvfb() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

now_ms() { date +%s%3N; }

# Prints the X window of the mapped window titled $1, if there is one now.
mapped_window() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true
}

# Waits for the process $1 to end, at most $2 seconds, looking every $3
# seconds; sets EXIT_RC to its exit code. Returns 1 if it is still running.
wait_exit() {
  local pid=$1 limit_ms=$(( $(now_ms) + $2 * 1000 ))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(now_ms)" -lt "$limit_ms" ] || return 1
    sleep "$3"
  done
  EXIT_RC=0
  wait "$pid" || EXIT_RC=$?
}
