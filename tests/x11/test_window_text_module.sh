#!/usr/bin/env bash
# What start-up opens, followed through the launcher's exec: at 96 dpi, whose
# captions were baked, neither the text module nor any font library, font
# file or fontconfig file; at 120 dpi, which was not baked, the text module
# beside the program proper, and fontconfig's configuration after it.
TEST_NAME=text_module
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }

start_xvfb
# Plays at the density $1 under strace until the window shows, then closes it.
opened_at() {
  echo "Xft.dpi: $1" | xrdb -merge
  play_traced "$OUT/openat-$1.txt" "at $1 dpi" -e trace=openat
  # The launcher's exec is followed: the program proper opened its libraries.
  grep -q 'libSDL2-2\.0\.so' "$OUT/openat-$1.txt" || fail "strace did not follow the program proper at $1 dpi"
}

text_files='libprechod-text|libSDL2_ttf|libfontconfig|libfreetype|libharfbuzz|fonts\.conf|/fonts/|fontconfig'
opened_at 96
found=$(grep -E "$text_files" "$OUT/openat-96.txt" || true)
[ -z "$found" ] || fail "at 96 dpi start-up opens text files: $found"

opened_at 120
module="$BUILD_DIR/libexec/prechod/libprechod-text.so"
grep -E "openat\(.*\"$module\".*= [0-9]+$" "$OUT/openat-120.txt" >/dev/null \
  || fail "at 120 dpi the text module $module is not opened: $(grep libprechod-text "$OUT/openat-120.txt" || true)"
for wanted in 'libSDL2_ttf' 'libfontconfig' 'fonts\.conf'; do
  grep -Eq "$wanted.*= [0-9]+$" "$OUT/openat-120.txt" || fail "at 120 dpi nothing of $wanted is opened"
done

echo "PASS: the text module and the font files are opened at 120 dpi, and nothing of them at 96 dpi"
