#!/usr/bin/env bash
# The program under a limit of address space, as a user sets one with
# `ulimit -v`, from where the dynamic loader cannot even map the program's
# libraries (its own message, not the program's) to where it plays: every
# limit in between ends with exit code 1 and one line on stderr that names
# the memory (never "x11 not available", though the display is there), or
# shows a box that says "Out of memory.", or plays; never an abort or a
# crash.
TEST_NAME=memory_limit
source "$(dirname "$0")/lib.sh"

# The sanitizers reserve far more address space than any limit here.
if ldd "$PRECHOD" | grep -q 'lib[at]san'; then
  echo "SKIP: a sanitizer build cannot run under an address space limit"
  exit 77
fi

start_xvfb
ours=0
played=0
for mb in $(seq 12 40) 48 64; do
  what="ulimit -v $((mb * 1024))"
  (
    ulimit -v $((mb * 1024))
    exec timeout -s KILL 1.5 "$PRECHOD"
  ) >"$OUT/app.out" 2>"$OUT/app.err" </dev/null && rc=0 || rc=$?
  err=$(cat "$OUT/app.err")
  case "$rc" in
    127)
      # The dynamic loader's own words: the program never ran.
      grep -q 'error while loading shared libraries' <<<"$err" || fail "$what: exit code 127: $err" ;;
    1)
      ours=$((ours + 1))
      [ "$(wc -l <"$OUT/app.err")" -eq 1 ] || fail "$what: more than one line on stderr: $err"
      grep -Eq '^prechod: .*(Cannot allocate memory\)?|Out of memory)$' <<<"$err" \
        || fail "$what: the line does not name the memory: $err" ;;
    137)
      # Still running after 1.5 s: playing, or a box, which names the memory.
      played=$((played + 1))
      [ -z "$err" ] || { grep -q 'Out of memory\.$' <<<"$err" && ! grep -q 'bad_alloc' <<<"$err"; } \
        || fail "$what: still running, but wrote: $err" ;;
    *)
      fail "$what: exit code $rc: $err" ;;
  esac
  echo "$what: exit code $rc${err:+: $err}"
done
# Both ends were reached: a limit the program itself met, and one it plays under.
[ "$ours" -gt 0 ] || fail "no limit ended in the program's own start-up error"
[ "$played" -gt 0 ] || fail "no limit let the program play"
echo "PASS: too little memory ends the program with one line naming it and exit code 1, or a box"
