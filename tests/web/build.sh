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
# Emscripten keeps the system libraries it builds in its cache. Debian's is
# frozen, prebuilt and outside the home folder; an unfrozen one's default
# (~/.emscripten_cache) would be filled under the runner's home: the build
# tree holds it instead.
if [ -z "${EM_CACHE:-}" ] && [ "$(em-config FROZEN_CACHE 2>/dev/null)" != True ]; then
  case "$(em-config CACHE 2>/dev/null)" in
    "$HOME"/*) export EM_CACHE="$build/build-web/emscripten-cache"; echo "emscripten's cache: $EM_CACHE" ;;
  esac
fi
PRECHOD_HOST_TOOLS="$build" exec "$root/scripts/build-web.sh" "$build/build-web"
