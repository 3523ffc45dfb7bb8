#!/usr/bin/env bash
# The fixture that makes the wine prefix the Windows tests share, once per
# build tree (a fresh prefix takes about 20 s), with wine's menu builder off
# (scripts/wine-env.sh). Prints the wine version first, so that a change of
# Debian's wine shows at the start of the Windows tests.
set -euo pipefail
BUILD_DIR=$(cd "${1:?usage: prefix.sh BUILD_DIR}" && pwd)
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
echo "wine: $(wine --version 2>/dev/null)"
# shellcheck source=../../scripts/wine-env.sh
source "$(dirname "$0")/../../scripts/wine-env.sh"
prefix="$BUILD_DIR/windows/wineprefix"
[ -f "$prefix/system.reg" ] && exit 0
rm -rf "$prefix.tmp"
make_wine_prefix "$prefix.tmp" || { echo "FAIL: wineboot --init"; exit 1; }
mv "$prefix.tmp" "$prefix"
echo "the wine prefix is $prefix"
