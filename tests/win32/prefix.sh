#!/usr/bin/env bash
# The fixture that makes the wine prefix the Windows tests share, once per
# build tree (a fresh prefix takes about 20 s).
set -euo pipefail
BUILD_DIR=$(cd "${1:?usage: prefix.sh BUILD_DIR}" && pwd)
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
prefix="$BUILD_DIR/windows/wineprefix"
[ -f "$prefix/system.reg" ] && exit 0
mkdir -p "$BUILD_DIR/windows"
rm -rf "$prefix.tmp"
export WINEPREFIX="$prefix.tmp" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# No display: wineboot needs none, and makes no window.
DISPLAY= wineboot --init >/dev/null 2>&1 || { echo "FAIL: wineboot --init"; exit 1; }
wineserver -w
mv "$prefix.tmp" "$prefix"
echo "the wine prefix is $prefix"
