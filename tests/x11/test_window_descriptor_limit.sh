#!/usr/bin/env bash
# The program under a limit of open descriptors, as a user sets one with
# `ulimit -n`: with too few for the waiter's timer or for the X connection it
# ends at once with exit code 1 and one line on stderr that names the real
# cause (the display is there all along), never an abort and never "no
# display"; with enough it plays as ever and a close ends it with 0.
TEST_NAME=descriptor_limit
source "$(dirname "$0")/lib.sh"

# Runs the program with no descriptor open but the standard streams (what
# the test runner leaves open would count) and at most $1 of them.
play_limited() {
  (
    for fd in /proc/$BASHPID/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] && eval "exec $fd>&-"
    done
    ulimit -n "$1"
    exec "$PRECHOD"
  ) >"$OUT/app.out" 2>"$OUT/app.err" </dev/null
}

start_xvfb
# 3 for the standard streams, 3 for the waiter (signals, timer, epoll), and
# the X connection's socket with what opening it takes.
for limit in 4 5 6 7; do
  rc=0
  play_limited "$limit" || rc=$?
  what="ulimit -n $limit"
  [ "$rc" -eq 1 ] || fail "$what: exit code $rc, not 1: $(cat "$OUT/app.err")"
  lines=$(wc -l <"$OUT/app.err")
  [ "$lines" -eq 1 ] || fail "$what: $lines lines on stderr: $(cat "$OUT/app.err")"
  grep -Eq '^prechod: .*Too many open files\)?$' "$OUT/app.err" \
    || fail "$what: the line does not name the cause: $(cat "$OUT/app.err")"
  [ ! -s "$OUT/app.out" ] || fail "$what: wrote to stdout"
  xdotool search --name '^(Form1|Application Error)$' >/dev/null 2>&1 && fail "$what: a window was left on the screen"
  echo "$what: $(cat "$OUT/app.err")"
done

# Enough for the window: it shows the story's first picture and closes as ever.
"$RENDER_FRAME" "$OUT/t0.png" >/dev/null
play_limited 16 &
APP_PID=$!
APP_START_MS=$(now_ms)
expect_window_equals "$OUT/t0.png" 2000
"$XCLOSE" Form1 >/dev/null
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "ulimit -n 16: exit code $APP_RC after a close"
[ ! -s "$OUT/app.err" ] || fail "ulimit -n 16: wrote to stderr: $(cat "$OUT/app.err")"

echo "PASS: too few descriptors end the program with one line naming the cause and exit code 1"
