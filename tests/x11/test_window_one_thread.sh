#!/usr/bin/env bash
# Start-up stays on one thread until the window is closed again: a process
# that has had a second thread makes the C library lock every getc, and
# libX11 reads the input method's Compose table a getc at a time while SDL
# opens the display (some 10 ms of start-up on a 2-core machine).
TEST_NAME=one_thread
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }

start_xvfb
play_traced "$OUT/clone.txt" "" -e trace=execve,clone,clone3
# The launcher's exec is followed into the program proper.
grep -q 'execve(".*libexec/prechod/prechod"' "$OUT/clone.txt" || fail "strace did not follow the program proper"
threads=$(grep 'CLONE_THREAD' "$OUT/clone.txt" || true)
[ -z "$threads" ] || fail "start-up made a thread: $threads"
echo "PASS: the program played and closed on one thread"
