#!/usr/bin/env bash
# Installs the Debian packages that prechod needs:
#   setup.sh program   what building and running the program needs
#   setup.sh web       what building the web page and testing it in a browser needs
#   setup.sh tests     what the native build and its tests need (./test.sh --quick)
#   setup.sh windows   what cross-building the Windows program, packaging it and testing it under wine needs
#   setup.sh all       all of these, and what the tools, tests and packaging need (the default)
# Idempotent: does nothing when all of them are already installed.
set -euo pipefail

# Building and running prechod. The labels are DejaVu Sans in its regular,
# bold and oblique faces: the oblique one is in fonts-dejavu-extra.
program=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libfreetype-dev libx11-dev libxext-dev
  fonts-dejavu-core fonts-dejavu-extra
)

# The replay tool and the picture generator, the tests, the benchmarks, the
# fuzz run, the real-window tests and the checks of the installed files and
# of the Debian package.
tools_and_tests=(
  libpng-dev libgif-dev libwebp-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind
  xvfb xfonts-base xdotool x11-utils x11-xserver-utils imagemagick openbox wmctrl
  desktop-file-utils appstream man-db lintian dpkg-dev fakeroot
  python3  # the package check reads the build's compile commands
  strace  # what the program opens, and the threads it starts, at start-up
  git  # the packages' time stamp: the last commit's date
)

# The web page: Debian's emscripten (its optimiser runs on node and needs
# node-acorn); the browser tests drive Debian's Chromium from python3 and
# compare pictures with ImageMagick. The captions are baked with the
# program's own text engine, so the web build needs the program's set too;
# its poster and preview pictures are the replay tool's, which needs the
# libraries of its exports.
web=(
  emscripten node-acorn
  chromium python3 imagemagick
  libpng-dev libgif-dev libwebp-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
)

# The Windows program: MinGW-w64's compilers with POSIX threads (the plain
# ones lack std::thread), NSIS for the installer; its tests run it under a
# 64-bit wine on Xvfb with openbox, and compare its pictures with
# ImageMagick against the replay tool's, so they need the program's and the
# tools' sets too. Its text engine is built from Debian's source packages
# (apt-get source, unpacked by dpkg-source) and its faces are cut down with
# HarfBuzz's hb-subset.
windows=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  dpkg-dev xz-utils libharfbuzz-bin fontconfig
  nsis wine wine64 zip unzip
  xvfb openbox wmctrl xdotool x11-utils imagemagick
)

case "${1:-all}" in
  program) packages=("${program[@]}") ;;
  tests) packages=("${program[@]}" "${tools_and_tests[@]}") ;;
  web) packages=("${program[@]}" "${web[@]}") ;;
  windows) packages=("${program[@]}" "${tools_and_tests[@]}" "${windows[@]}") ;;
  all) packages=("${program[@]}" "${tools_and_tests[@]}" "${web[@]}" "${windows[@]}") ;;
  *) echo "usage: setup.sh [program|tests|web|windows|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
