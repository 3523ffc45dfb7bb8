#!/usr/bin/env bash
# Builds the packages twice from clean, in two build folders, at two
# different times, and checks that they are the same bytes. The second build
# runs under another umask, time zone and locale, and neither is given
# SOURCE_DATE_EPOCH (the packages take the last commit's date) nor a
# compiler cache (which would hand the second build the first one's objects).
#   check_reproducible.sh SOURCE_DIR BUILD_DIR [BUILD_TYPE]
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
type=${3:-RelWithDebInfo}
out="$build/reproducible-check"
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

for tool in cmake cpack dpkg-deb dpkg-shlibdeps git; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# One clean build into $out/$1 and its packages into $out/$1/packages.
build_once() {
  local name=$1 dir="$out/$1"
  shift
  (
    unset SOURCE_DATE_EPOCH CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
    export CCACHE_DISABLE=1 TMPDIR="$out/tmp"
    mkdir -p "$TMPDIR"
    "$@" cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DPRECHOD_TOOLS=ON -DBUILD_TESTING=OFF \
      >"$out/$name.log" 2>&1
    "$@" cmake --build "$dir" -j2 >>"$out/$name.log" 2>&1
    cd "$dir" && "$@" cpack -G DEB -B "$dir/packages" >>"$out/$name.log" 2>&1
  ) || { tail -30 "$out/$name.log"; fail "the $name build failed (see $out/$name.log)"; }
}
build_once one bash -c 'umask 022; exec "$@"' umask022 env TZ=UTC LC_ALL=C.UTF-8
build_once two bash -c 'umask 002; exec "$@"' umask002 env TZ=Pacific/Kiritimati LC_ALL=C

arch=$(dpkg --print-architecture)
version=$(dpkg-deb -f "$out"/one/packages/prechod_*_"$arch".deb Version)
for p in prechod prechod-replay; do
  deb="${p}_${version}_${arch}.deb"
  a="$out/one/packages/$deb" b="$out/two/packages/$deb"
  [ -f "$a" ] && [ -f "$b" ] || fail "$deb was not made twice"
  if ! cmp -s "$a" "$b"; then
    # Say where they differ: the files inside, or the archives around them.
    mkdir -p "$out/diff/$p/one" "$out/diff/$p/two"
    dpkg-deb -R "$a" "$out/diff/$p/one"
    dpkg-deb -R "$b" "$out/diff/$p/two"
    inside=$(diff -r "$out/diff/$p/one" "$out/diff/$p/two" || true)
    listing=$(diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") || true)
    fail "$deb differs between two builds. Files: ${inside:-the same}. Members: ${listing:-the same}"
  fi
  echo "ok: $deb: $(stat -c %s "$a") bytes, the same twice ($(sha256sum "$a" | cut -c1-16))"
done
rm -rf "$out/one" "$out/two" "$out/tmp"
echo "PASS: two clean builds in two folders give the same packages, byte for byte"
