#!/usr/bin/env bash
# Cross-builds the Windows program and its packages for the Windows tests
# into BUILD_DIR/windows, with the native tools of BUILD_DIR; exits 77
# (skipped) without MinGW-w64.
#   build.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres makensis zip; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/setup.sh windows installs it)"; exit 77; }
done
root="$(cd "$(dirname "$0")/../.." && pwd)"
PRECHOD_HOST_TOOLS="$build" "$root/scripts/build-windows.sh" --package "$build/windows"
# The conformance and unit tests for Windows, in the same build.
cmake -S "$root" -B "$build/windows/cross" -DPRECHOD_WINDOWS_TESTS=ON >/dev/null
cmake --build "$build/windows/cross" -j"${JOBS:-2}" --target backend_conformance win32_unit caption_check version_names prechod-no-faces
