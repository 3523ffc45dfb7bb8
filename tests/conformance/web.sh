#!/usr/bin/env bash
# The backend contract against the web backend: builds the conformance test
# by emscripten into BUILD_DIR/conformance-web/, with the native tools of
# BUILD_DIR, and runs its page in headless Chromium (web_conformance.py);
# exits 77 (skipped) without emscripten or Chromium.
#   web.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
for tool in emcc emcmake node; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/setup.sh web installs emscripten)"; exit 77; }
done
work="$build/conformance-web"
# As for the page's build (tests/web/build.sh): an unfrozen emscripten cache
# in the build tree, not under the home folder; node-acorn from Debian.
if [ -z "${EM_CACHE:-}" ] && [ "$(em-config FROZEN_CACHE 2>/dev/null)" != True ]; then
  case "$(em-config CACHE 2>/dev/null)" in
    "$HOME"/*) export EM_CACHE="$work/emscripten-cache"; echo "emscripten's cache: $EM_CACHE" ;;
  esac
fi
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$root" -B "$work" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DPRECHOD_WEB_CONFORMANCE=ON -DPRECHOD_HOST_TOOLS="$build" >/dev/null
cmake --build "$work" -j"${JOBS:-2}" --target backend_conformance
exec python3 "$here/web_conformance.py" "$work/conformance"
