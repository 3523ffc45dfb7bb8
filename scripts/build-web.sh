#!/usr/bin/env bash
# Builds the web page into build-web/web/, ready to upload or to open:
#   scripts/build-web.sh [WORK_DIR]      (default: build-web; the page goes to WORK_DIR/web)
# The native tools that carry the pictures and bake the captions, and the
# replay tool that draws the page's poster, are built first in
# WORK_DIR/host/ (or taken from PRECHOD_HOST_TOOLS, a native build folder
# that has them), then the page by emscripten in WORK_DIR/wasm/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)"
out="$work/web"
host="${PRECHOD_HOST_TOOLS:-$work/host}"

for tool in emcc emcmake node; do
  command -v "$tool" >/dev/null || { echo "build-web: $tool is missing (scripts/setup.sh web installs it)" >&2; exit 1; }
done
# Debian's emscripten runs its optimiser on node and needs node-acorn, which
# a node from outside Debian finds only here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
jobs="${JOBS:-$(nproc)}"

if [ -z "${PRECHOD_HOST_TOOLS:-}" ]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$host" -j"$jobs" --target prechod-embed prechod-bake-captions prechod-replay
fi

emcmake cmake -S "$root" -B "$work/wasm" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DPRECHOD_HOST_TOOLS="$host" >/dev/null
cmake --build "$work/wasm" -j"$jobs" --target prechod prechod-inline

# The story's first picture, shown before the program runs.
"$host/prechod-replay" --frame 0="$work/wasm/web/poster.png"

# The page's files beside the program, the policy and the offline list filled in.
node "$root/web/stage.mjs" "$root" "$work/wasm/web" "$out"
echo "build-web: the page is in $out (open $out/index.html, or: python3 -m http.server -d $out)"
