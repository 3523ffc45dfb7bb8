#!/usr/bin/env bash
# Builds the web page for the browser tests into BUILD_DIR/build-web/web,
# with the native tools of BUILD_DIR; exits 77 (skipped) without emscripten.
#   build.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
for tool in emcc emcmake node; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/setup.sh web installs emscripten)"; exit 77; }
done
root="$(cd "$(dirname "$0")/../.." && pwd)"
PRECHOD_HOST_TOOLS="$build" exec "$root/scripts/build-web.sh" "$build/build-web"
