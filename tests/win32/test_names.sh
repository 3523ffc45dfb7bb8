#!/usr/bin/env bash
# The names Windows shows for prechod.exe, read under wine through the
# version API (tests/win32/VersionNames.cpp): the file description, which
# Task Manager and "Open with" show as the program's name, is "prechod",
# and the sentence about it is the comment. And the zip's README.txt: its
# title's underline is exactly as long as the title.
TEST_NAME=names
source "$(dirname "$0")/lib.sh"
names="$WIN_DIR/cross/tests/version_names.exe"
[ -f "$names" ] || fail "$names is not built"
use_prefix
wine "$names" "$(winepath -w "$EXE")" 2>&1 | tr -d '\r' >"$OUT/names.txt" || fail "version_names failed: $(cat "$OUT/names.txt")"
cat "$OUT/names.txt"
for expected in "FileDescription=prechod" "Comments=A short scripted cartoon: a pedestrian crossing seen from above" \
  "ProductName=prechod" "OriginalFilename=prechod.exe"; do
  grep -qxF "$expected" "$OUT/names.txt" || fail "prechod.exe's version resource lacks $expected"
done

zip=$(ls "$WIN_DIR"/prechod-*-windows-x64.zip 2>/dev/null | head -1 || true)
[ -n "$zip" ] || fail "no zip in $WIN_DIR"
unzip -p "$zip" README.txt | tr -d '\r' | head -2 >"$OUT/readme-title.txt"
title=$(sed -n 1p "$OUT/readme-title.txt")
underline=$(sed -n 2p "$OUT/readme-title.txt")
[[ "$underline" =~ ^=+$ ]] || fail "README.txt's second line is no underline: $underline"
[ "${#underline}" -eq "${#title}" ] || fail "README.txt's title has ${#title} characters, its underline ${#underline}"
echo "README.txt: \"$title\" underlined with ${#underline} ="
echo "PASS: the names Windows shows are prechod's, and the read-me's title is underlined to its length"
