#!/usr/bin/env bash
# The Windows program's text engine against the desktop's at every density
# Windows can report, 96 to 480 dpi: the captions the story measures and
# renders, baked natively by prechod-bake-captions (SDL_ttf through
# fontconfig), measured and rendered again under wine by the program's own
# engine (tests/win32/CaptionCheck.cpp): every line the same, bit for bit.
TEST_NAME=captions
source "$(dirname "$0")/lib.sh"
bake="$BUILD_DIR/prechod-bake-captions"
check="$WIN_DIR/cross/tests/caption_check.exe"
[ -x "$bake" ] || fail "$bake is not built"
[ -f "$check" ] || fail "$check is not built"
use_prefix
mkdir -p "$OUT/baked"
seq 96 480 | xargs -P "${JOBS:-4}" -I{} "$bake" "$OUT/baked/captions-{}.bin" {} || fail "prechod-bake-captions failed"
# Relative names: wine takes them from the current folder.
(cd "$OUT/baked" && wine "$check" captions-*.bin) 2>&1 | tr -d '\r' | tee "$OUT/check.txt" || true
grep -q '^385 files, [0-9]* lines, 0 different$' "$OUT/check.txt" \
  || fail "the Windows program's captions differ from the desktop's (see $OUT/check.txt)"
echo "PASS: the Windows program's text engine draws the desktop's captions at every density from 96 to 480 dpi"
