#!/usr/bin/env bash
# prechod-replay --realtime plays in the real window on the real clock: the
# same ticks with the same changes as on the virtual clock, each handled
# soon after it falls due, printed with its measured moment; it ends with
# exit code 0 at --until, or at once when the window is closed.
TEST_NAME=replay_realtime
source "$(dirname "$0")/lib.sh"

REPLAY="$BUILD_DIR/prechod-replay"
[ -x "$REPLAY" ] || fail "$REPLAY is not built"
# Lateness that a loaded machine may add to a tick, in ms.
LATENESS_LIMIT=25

start_xvfb

# Compares a measured trace with the virtual clock's: the same timers and
# changes line by line, moments with three decimals, never early, and at
# most LATENESS_LIMIT ms late. Prints the largest lateness.
compare_traces() {
  local nominal=$1 measured=$2
  diff <(cut -d' ' -f2- "$nominal") <(cut -d' ' -f2- "$measured") >"$OUT/changes.diff" ||
    fail "the measured trace differs from the virtual one beyond its moments (see $OUT/changes.diff)"
  paste -d' ' <(cut -d' ' -f1 "$nominal") <(cut -d' ' -f1 "$measured") | awk -v limit="$LATENESS_LIMIT" '
    $2 !~ /^[0-9]+\.[0-9][0-9][0-9]$/ { print "moment " $2 " has not three decimals"; bad = 1; exit }
    { late = $2 - $1 }
    late < 0 { print "tick at " $1 " handled early, at " $2; bad = 1; exit }
    late > limit { print "tick at " $1 " handled " late " ms late"; bad = 1; exit }
    late > worst { worst = late }
    END { if (!bad) printf "%.3f\n", worst; exit bad }'
}

# Up to --until.
"$REPLAY" --trace --until 5600 >"$OUT/nominal.txt"
started=$(now_ms)
rc=0
"$REPLAY" --realtime --until 5600 >"$OUT/realtime.txt" 2>"$OUT/realtime.err" </dev/null || rc=$?
took=$(( $(now_ms) - started ))
[ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$OUT/realtime.err")"
[ -s "$OUT/realtime.txt" ] || fail "no trace printed"
worst=$(compare_traces "$OUT/nominal.txt" "$OUT/realtime.txt") || fail "$worst"
[ "$took" -lt 8000 ] || fail "playing up to 5600 ms took $took ms"
echo "until 5600: $(wc -l <"$OUT/realtime.txt") ticks, at most $worst ms late, ended after $took ms"

# Closed in the middle: ends at once; what was printed is the beginning of
# the story.
"$REPLAY" --realtime >"$OUT/closed.txt" 2>"$OUT/closed.err" </dev/null &
APP_PID=$!
window_id >/dev/null
# Counted from the window showing, which comes after t = 0, so that a slow
# start on a loaded machine still leaves the first ticks before the close.
shown=$(now_ms)
while [ "$(now_ms)" -lt $(( shown + 3000 )) ]; do sleep 0.01; done
"$XCLOSE" Form1 >/dev/null || fail "no window to close"
sent=$(now_ms)
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close: $(cat "$OUT/closed.err")"
[ $(( $(now_ms) - sent )) -lt 1000 ] || fail "did not end at once after a close"
lines=$(wc -l <"$OUT/closed.txt")
[ "$lines" -gt 0 ] || fail "no trace printed before the close"
head -n "$lines" "$OUT/nominal.txt" >"$OUT/nominal-closed.txt"
worst=$(compare_traces "$OUT/nominal-closed.txt" "$OUT/closed.txt") || fail "$worst"
echo "closed 3000 ms after the window showed: $lines ticks printed, exit code 0"

# A trace that cannot be written is a failure, with its reason.
rc=0
"$REPLAY" --realtime --trace --until 2600 >/dev/full 2>"$OUT/full.err" </dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "exit code $rc with the trace going to /dev/full"
grep -q "^prechod-replay: cannot write the trace: No space left on device$" "$OUT/full.err" ||
  fail "no message for the failed trace: $(cat "$OUT/full.err")"
echo "trace to /dev/full: exit code 1, $(cat "$OUT/full.err")"

echo "PASS: --realtime plays the story's ticks on the real clock and ends at --until or a close"
