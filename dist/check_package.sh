#!/usr/bin/env bash
# Builds the Debian package as `cmake --build build --target package` does
# and checks what it holds: its files and their modes, the dependencies
# computed from the binaries plus the font, and that lintian finds no error.
#   check_package.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
version=$3
out="$build/package-check"
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$out/prechod_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$out")"

# Files, as "mode owner path".
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sed 's| \./| /|' >"$out/contents"
expect_file() {
  grep -qx -- "$1 root/root $2" "$out/contents" || fail "not in the package as $1 root/root: $2 ($(grep -- " $2\$" "$out/contents" || echo missing))"
}
expect_file -rwxr-xr-x /usr/bin/prechod
expect_file -rwxr-xr-x /usr/bin/prechod-replay
for f in "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
         /usr/share/man/man6/prechod.6.gz /usr/share/man/man1/prechod-replay.1.gz \
         /usr/share/doc/prechod/copyright /usr/share/doc/prechod/changelog.gz; do
  expect_file -rw-r--r-- "$f"
done
for size in 16 32 48 64 128 256; do
  expect_file -rw-r--r-- "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
# Nothing else: every file accounted for, every folder 0755.
files=$(grep -vc '^d' "$out/contents")
[ "$files" -eq 14 ] || fail "the package holds $files files, not 14: $(grep -v '^d' "$out/contents")"
bad_dirs=$(grep '^d' "$out/contents" | grep -v '^drwxr-xr-x root/root ' || true)
[ -z "$bad_dirs" ] || fail "folders with other modes or owners: $bad_dirs"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = prechod ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Section)" = x11 ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for dep in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libx11-6 libpng16-16 libgif7 fonts-dejavu-core fonts-dejavu-extra; do
  grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done
# The binaries are stripped: the debugging information stays in the build.
dpkg-deb -x "$deb" "$out/root"
for f in prechod prechod-replay; do
  sections=$(readelf -S "$out/root/usr/bin/$f")
  ! grep -q '\.debug_info' <<<"$sections" || fail "/usr/bin/$f is not stripped"
done

lintian --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || true
if grep -q '^E:' "$out/lintian.log"; then
  cat "$out/lintian.log"
  fail "lintian reports errors"
fi
echo "lintian: $(grep -c '^W:' "$out/lintian.log" || true) warnings (see $out/lintian.log)"
echo "PASS: $(basename "$deb"): 14 files, Depends: $depends"
