#!/usr/bin/env bash
# What makes the Windows build the same bytes every time, checked on the
# fixture's build: no time stamp in the exe's PE header; the exe imports only
# system libraries; packing the same exe again gives the same zip, byte for
# byte, with its members in order and stamped with SOURCE_DATE_EPOCH; and
# the zip stays within 1.5 MB.
set -euo pipefail
BUILD_DIR=$(cd "${1:?usage: bash $0 BUILD_DIR}" && pwd)
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WIN_DIR="$BUILD_DIR/windows"
OUT="$BUILD_DIR/windows-test-output/reproducible"
rm -rf "$OUT"
mkdir -p "$OUT"
fail() { echo "FAIL: $*"; exit 1; }
command -v x86_64-w64-mingw32-objdump >/dev/null || { echo "SKIP: no MinGW-w64 objdump"; exit 77; }
[ -f "$WIN_DIR/prechod.exe" ] || { echo "SKIP: $WIN_DIR/prechod.exe was not built"; exit 77; }
zip_file=$(ls "$WIN_DIR"/prechod-*-windows-x64.zip 2>/dev/null | head -1 || true)
[ -n "$zip_file" ] || fail "no zip in $WIN_DIR"

x86_64-w64-mingw32-objdump -p "$WIN_DIR/prechod.exe" >"$OUT/headers.txt"
grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' "$OUT/headers.txt" \
  || fail "the PE header has a time stamp: $(grep '^Time/Date' "$OUT/headers.txt")"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$OUT/headers.txt" | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
for dll in $imports; do
  case "$dll" in
    GDI32.DLL|KERNEL32.DLL|MSVCRT.DLL|USER32.DLL|WINMM.DLL|SHELL32.DLL|ADVAPI32.DLL) ;;
    *) fail "prechod.exe imports $dll, which Windows does not carry" ;;
  esac
done
echo "prechod.exe: no time stamp; imports $imports"

# Packed again from the same exe, stamped with the same moment.
[ -f "$WIN_DIR/package/source-date-epoch" ] || fail "the packing left no record of its time stamp"
export SOURCE_DATE_EPOCH=$(cat "$WIN_DIR/package/source-date-epoch")
mkdir -p "$OUT/again"
cp "$WIN_DIR/prechod.exe" "$OUT/again/"
"$ROOT/dist/windows/package.sh" "$ROOT" "$OUT/again" >/dev/null
cmp "$zip_file" "$OUT/again/$(basename "$zip_file")" || fail "packing the same exe again gives another zip"
members=$(unzip -Z1 "$zip_file" | tr '\n' ' ')
[ "$members" = "LICENSE.txt README.txt prechod.exe " ] || fail "the zip holds: $members"
times=$(unzip -Z -T "$zip_file" | awk '/^-/{print $7}' | sort -u)
# DOS times keep even seconds: the even second at or before the moment.
expected=$(TZ=UTC date -d "@$((SOURCE_DATE_EPOCH - SOURCE_DATE_EPOCH % 2))" +%Y%m%d.%H%M%S)
[ "$times" = "$expected" ] || fail "the zip's members are stamped $times, not $expected"
# What a download costs: the zip, text engine and faces included, stays
# within 1.5 MB.
zip_bytes=$(stat -c %s "$zip_file")
[ "$zip_bytes" -le 1500000 ] || fail "the zip is $zip_bytes bytes, more than 1.5 MB"
echo "the zip: $zip_bytes bytes"
echo "PASS: the Windows build's exe and zip leave nothing to chance"
