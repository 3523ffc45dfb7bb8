#!/usr/bin/env bash
# Cross-builds the Windows program on Debian with MinGW-w64:
#   scripts/build-windows.sh [WORK_DIR]      (default: build-windows)
# writes WORK_DIR/prechod.exe, one file that imports only system libraries.
# The native tools that carry the pictures and bake the captions are built
# first in WORK_DIR/host/ (or taken from PRECHOD_HOST_TOOLS, a native build
# folder that has them), the text engine in WORK_DIR/text/
# (scripts/build-windows-text.sh), then the program in WORK_DIR/cross/.
# With --package it also writes WORK_DIR/prechod-VERSION-windows-x64.zip and
# the installer WORK_DIR/prechod-VERSION-setup.exe.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
package=no
if [ "${1:-}" = "--package" ]; then package=yes; shift; fi
work="$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)"
host="${PRECHOD_HOST_TOOLS:-$work/host}"

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres; do
  command -v "$tool" >/dev/null || { echo "build-windows: $tool is missing (scripts/setup.sh windows installs it)" >&2; exit 1; }
done
jobs="${JOBS:-4}"

if [ -z "${PRECHOD_HOST_TOOLS:-}" ]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DPRECHOD_TOOLS=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$host" -j"$jobs" --target prechod-embed prechod-bake-captions
fi

# The text engine and its faces (Debian's FreeType, HarfBuzz, SDL_ttf), once.
JOBS="$jobs" "$root/scripts/build-windows-text.sh" "$work/text"

cmake -S "$root" -B "$work/cross" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPRECHOD_HOST_TOOLS="$host" \
  -DPRECHOD_WINDOWS_TEXT="$work/text" >/dev/null
cmake --build "$work/cross" -j"$jobs" --target prechod
cp "$work/cross/prechod.exe" "$work/prechod.exe.tmp"
mv "$work/prechod.exe.tmp" "$work/prechod.exe"
echo "build-windows: the program is $work/prechod.exe"

if [ "$package" = yes ]; then
  "$root/dist/windows/package.sh" "$root" "$work"
fi
