#!/usr/bin/env bash
# Without a display to open its window on, the program says so in one line
# on stderr and ends with exit code 1.
TEST_NAME=startup_error
source "$(dirname "$0")/lib.sh"

check_no_display() {
  local what=$1 rc=0 lines
  shift
  env "$@" "$PRECHOD" >"$OUT/app.out" 2>"$OUT/app.err" </dev/null || rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit code $rc, not 1"
  lines=$(wc -l <"$OUT/app.err")
  [ "$lines" -eq 1 ] || fail "$what: $lines lines on stderr: $(cat "$OUT/app.err")"
  grep -qi "display" "$OUT/app.err" || fail "$what: the message does not name the display: $(cat "$OUT/app.err")"
  [ ! -s "$OUT/app.out" ] || fail "$what: wrote to stdout"
  echo "$what: $(cat "$OUT/app.err")"
}

check_no_display "DISPLAY unset" -u DISPLAY
# A display number on which no server runs.
check_no_display "no server" DISPLAY=:199

echo "PASS: no display, exit code 1 with one line"
