#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the whole suite there, the real-window tests and
# the fuzz runs included. Any finding fails the test that met it.
#   scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ ! -f build-sanitize/CMakeCache.txt ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRECHOD_SANITIZE=ON >/dev/null
fi
cmake --build build-sanitize -j"$(nproc)"

# Leaks inside the system's libraries (X11, fontconfig, SDL's drivers) are
# theirs; tests/sanitize/lsan.supp names them and nothing of ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The leak check at exit alone takes some 150 ms here: the signal test's
# promptness is measured in the normal build, here only that it ends well.
export SIGNAL_LIMIT_MS=1000
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
cd build-sanitize
ctest --output-on-failure --timeout 1800 -j2 "$@"
