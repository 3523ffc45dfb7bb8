#!/usr/bin/env bash
# SIGTERM and SIGINT in the program's first milliseconds: 1, 5, 10, 20 and
# 50 ms after its exec. `prechod` blocks them in its first instructions (it
# links the C library alone, and runs the program proper with them still
# blocked), and from then on they end the program as a close does: exit code
# 0, nothing on stderr, and no window left; "main" sends one as soon as the
# program has blocked them. Only while the dynamic loader maps the C library
# for it, a fraction of a millisecond, would a signal end it by its default
# action: the test says how many came that early (a loaded machine makes it
# more), and allows it only in the first 5 ms; the program proper alone
# takes the loader 5 to 25 ms.
TEST_NAME=signals_early
source "$(dirname "$0")/lib.sh"

SIGNAL_AFTER_EXEC="$BUILD_DIR/tests/signal_after_exec"
[ -x "$SIGNAL_AFTER_EXEC" ] || fail "$SIGNAL_AFTER_EXEC is not built"

start_xvfb

honoured=0
too_early=0
for sig in TERM INT; do
  number=$(kill -l "$sig")
  for ms in main 1 5 10 20 50; do
    what="SIG$sig at $ms"
    [ "$ms" = main ] || what="$what ms"
    result=$("$SIGNAL_AFTER_EXEC" "$number" "$ms" "$PRECHOD" 2>"$OUT/app.err") || fail "$what: $(cat "$OUT/app.err")"
    read -r how code blocked rest <<<"$result"
    if [ "$blocked" = unblocked ] && [ "$ms" != main ] && [ "$ms" -le 5 ] && [ "$how $code" != "exit 0" ]; then
      # Sent while the loader ran: the default action is all there is. (Seen
      # unblocked, it may still have been blocked by the time it was sent:
      # then it is a close like any other, checked below.)
      [ "$how $code" = "signal $number" ] || fail "$what, before the first instruction: $result"
      too_early=$((too_early + 1))
      echo "$what: before the first instruction, ended by the signal ($rest)"
      continue
    fi
    [ "$how $code" = "exit 0" ] || fail "$what: $result: $(cat "$OUT/app.err")"
    [ ! -s "$OUT/app.err" ] || fail "$what: the program wrote to stderr: $(cat "$OUT/app.err")"
    ! xdotool search --name '^Form1$' >/dev/null 2>&1 || fail "$what: a window titled Form1 is left"
    honoured=$((honoured + 1))
    echo "$what: exit code 0, no window ($rest)"
  done
done
echo "PASS: $honoured early signals ended the program as a close; $too_early came while the loader ran"
