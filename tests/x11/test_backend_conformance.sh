#!/usr/bin/env bash
# The backend contract (tests/conformance) against the X11 backend on a
# private Xvfb, beside the headless one, which runs everywhere.
TEST_NAME=backend_conformance
source "$(dirname "$0")/lib.sh"

CONFORMANCE="$BUILD_DIR/tests/backend_conformance"
[ -x "$CONFORMANCE" ] || fail "$CONFORMANCE is not built"

start_xvfb
"$CONFORMANCE" >"$OUT/gtest.txt" 2>&1 || { cat "$OUT/gtest.txt"; fail "a backend breaks the contract"; }
grep -E "^\[ +(OK|SKIPPED) +\]" "$OUT/gtest.txt"
# Under a display the X11 backend runs every case that is not about
# something it lacks.
! grep -q "no display" "$OUT/gtest.txt" || fail "the X11 backend was skipped under Xvfb"
grep -q '^\[       OK \] EveryBackend/BackendConformance.PresentCopiesExactlyTheDamageAtOnce/x11' "$OUT/gtest.txt" ||
  fail "the X11 backend's presents were not checked"
grep -q '^\[       OK \] EveryBackend/BackendConformance.LostPictureIsShownAgain/x11' "$OUT/gtest.txt" ||
  fail "the X11 backend's lost picture was not checked"
echo "PASS: the headless and X11 backends keep the backend contract"
