#!/usr/bin/env bash
# The backend contract's conformance test, built for Windows, run under wine
# on Xvfb with openbox: the headless backend and the Win32 one.
TEST_NAME=conformance
source "$(dirname "$0")/lib.sh"
test_exe="$WIN_DIR/cross/tests/backend_conformance.exe"
[ -f "$test_exe" ] || fail "$test_exe is not built"
use_prefix
start_desktop
wine "$test_exe" --gtest_color=no 2>&1 | tr -d '\r' | tee "$OUT/gtest.txt" || true
grep -q '^\[  PASSED  \]' "$OUT/gtest.txt" || fail "the conformance test did not pass under wine"
if grep -q '^\[  FAILED  \]' "$OUT/gtest.txt"; then fail "a conformance check failed under wine"; fi
grep -q 'OK \] EveryBackend/BackendConformance.PresentCopiesExactlyTheDamageAtOnce/win32' "$OUT/gtest.txt" \
  || fail "the Win32 backend's present was not checked"
echo "PASS: the Win32 backend keeps the backend contract under wine"
