#!/usr/bin/env bash
# Builds the web page into build-web/web/, ready to upload or to open:
#   scripts/build-web.sh [--base-url URL] [WORK_DIR]
# (default: build-web; the page goes to WORK_DIR/web). With --base-url, the
# address the page will be served from (https://example.org/prechod/): the
# tags a link's preview reads need their picture's address whole; without
# it, they name it relative to the page, which some previews do not follow.
# The native tools that carry the pictures and bake the captions, and the
# replay tool that draws the page's poster, are built first in
# WORK_DIR/host/ (or taken from PRECHOD_HOST_TOOLS, a native build folder
# that has them), then the page by emscripten in WORK_DIR/wasm/.
set -euo pipefail
base_url=""
if [ "${1:-}" = "--base-url" ]; then
  [ $# -ge 2 ] || { echo "build-web: --base-url needs an address" >&2; exit 2; }
  base_url="$2"
  shift 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)"
out="$work/web"
host="${PRECHOD_HOST_TOOLS:-$work/host}"

for tool in emcc emcmake node convert; do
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

# The story's first picture, shown before the program runs; a moment of the
# crossing with everyone on it, twice the size, for a link's preview and
# the installer's wide screenshot, and on a phone's screen for its narrow one.
pictures="$work/wasm/web"
"$host/prechod-replay" --frame 0="$pictures/poster.png"
"$host/prechod-replay" --scale 2 --frame 22800="$pictures/preview.png"
convert "$pictures/preview.png" -background '#3a6ea5' -gravity center -extent 1072x1906 \
  -define png:exclude-chunks=date,time "$pictures/screenshot-narrow.png"

# The page's files beside the program, the policy and the offline list filled in.
node "$root/web/stage.mjs" "$root" "$work/wasm/web" "$out" ${base_url:+--base-url "$base_url"}
echo "build-web: the page is in $out (open $out/index.html, or: scripts/serve-web.py $out)"
