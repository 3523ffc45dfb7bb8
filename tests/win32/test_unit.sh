#!/usr/bin/env bash
# The Windows backend's window-free pieces (tests/win32/Win32UnitTest.cpp),
# built for Windows and run under wine.
TEST_NAME=unit
source "$(dirname "$0")/lib.sh"
test_exe="$WIN_DIR/cross/tests/win32_unit.exe"
[ -f "$test_exe" ] || fail "$test_exe is not built"
use_prefix
start_desktop
wine "$test_exe" --gtest_color=no 2>&1 | tr -d '\r' | tee "$OUT/gtest.txt" || true
grep -q '^\[  PASSED  \]' "$OUT/gtest.txt" || fail "the Windows unit tests did not run under wine"
if grep -q '^\[  FAILED  \]' "$OUT/gtest.txt"; then fail "a Windows unit test failed under wine"; fi
echo "PASS: the Windows backend's pieces under wine"
