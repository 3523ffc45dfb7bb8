#!/usr/bin/env bash
# Builds the Debian packages as `cmake --build build --target package` does
# and checks what they hold: each package's files and their modes, archive
# members in order with fixed owners and times, dependencies computed from
# each package's own binaries (plus the fonts), hardened binaries, and
# lintian --pedantic --info.
#   check_package.sh BUILD_DIR APP_ID VERSION HARDENED(ON|OFF)
# Leaves the packages in BUILD_DIR/package-check for check_package_install.sh.
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
version=$3
hardened=$4
out="$build/package-check"
rm -rf "$out"
mkdir -p "$out/tmp"
# Lintian and the tools it runs keep their temporary files here, not in /tmp.
export TMPDIR="$out/tmp"
fail() { echo "FAIL: $*"; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps lintian readelf git; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# Under a umask that lets the group write: nothing of it may reach the packages.
(umask 002 && cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
made=$(cd "$out" && ls ./*.deb | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$made" = "prechod-replay_${version}_${arch}.deb prechod_${version}_${arch}.deb " ] \
  || fail "cpack made $made, not the two packages prechod and prechod-replay"

# The files of each package, each as it must be.
icons=()
for size in 16 32 48 64 128 256; do
  icons+=("-rw-r--r-- /usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
expected_prechod=(
  "-rwxr-xr-x /usr/bin/prechod"
  "-rwxr-xr-x /usr/libexec/prechod/prechod"
  "-rw-r--r-- /usr/libexec/prechod/libprechod-text.so"
  "-rw-r--r-- /usr/share/applications/$id.desktop"
  "-rw-r--r-- /usr/share/metainfo/$id.metainfo.xml"
  "-rw-r--r-- /usr/share/man/man6/prechod.6.gz"
  "-rw-r--r-- /usr/share/doc/prechod/copyright"
  "-rw-r--r-- /usr/share/doc/prechod/changelog.gz"
  "${icons[@]}"
)
expected_replay=(
  "-rwxr-xr-x /usr/bin/prechod-replay"
  "-rw-r--r-- /usr/share/man/man1/prechod-replay.1.gz"
  "-rw-r--r-- /usr/share/doc/prechod-replay/copyright"
  "-rw-r--r-- /usr/share/doc/prechod-replay/changelog.gz"
)

# Reproducible: the time stamp of every member and of the archives is
# SOURCE_DATE_EPOCH, the last commit's date when it is not set.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")/.." log -1 --format=%ct)}

# The check of one package; $1 is the package name, then its expected files.
check_package() {
  local name=$1; shift
  local deb="$out/${name}_${version}_${arch}.deb"
  local work="$out/$name"
  mkdir -p "$work"
  # Members as "mode owner path", in archive order.
  dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sed 's| \./| /|' >"$work/contents"
  local wanted
  wanted=$(printf '%s\n' "$@" | sed 's| | root/root |' | sort)
  local files
  files=$(grep -v '^d' "$work/contents" | sort)
  [ "$files" = "$wanted" ] || fail "$name: the files differ from those expected:
$(diff <(echo "$wanted") <(echo "$files") || true)"
  local bad_dirs
  bad_dirs=$(grep '^d' "$work/contents" | grep -v '^drwxr-xr-x root/root ' || true)
  [ -z "$bad_dirs" ] || fail "$name: folders with other modes or owners: $bad_dirs"
  # Folders that hold nothing of the package's own would stay behind.
  while read -r _ _ dir; do
    grep -q " ${dir}." "$work/contents" || fail "$name: an empty folder $dir"
  done < <(grep '^d' "$work/contents")

  # Members in sorted order, with the owner and time given and no other.
  local members
  members=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
  [ "$members" = "$(LC_ALL=C sort <<<"$members")" ] || fail "$name: the data archive's members are not sorted"
  local times
  times=$( (dpkg-deb --fsys-tarfile "$deb"; dpkg-deb --ctrl-tarfile "$deb") \
    | TZ=UTC tar -tv --numeric-owner --full-time | awk '{ print $2, $4, $5 }' | sort -u)
  local when
  when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
  [ "$times" = "0/0 $when" ] || fail "$name: members not all 0/0 at $when (SOURCE_DATE_EPOCH $epoch): $times"
  # The ar archive's own members: their modes and owners, and their times
  # (to the minute, as ar shows them).
  local ar_modes ar_times
  ar_modes=$(ar tv "$deb" | awk '{ print $1, $2 }' | sort -u)
  [ "$ar_modes" = "rw-r--r-- 0/0" ] || fail "$name: the ar members are $ar_modes, not rw-r--r-- 0/0"
  ar_times=$(TZ=UTC ar tv "$deb" | awk '{ print $4, $5, $6, $7 }' | sort -u)
  [ "$ar_times" = "$(date -u -d "@$epoch" '+%b %-d %H:%M %Y')" ] \
    || fail "$name: the ar members' times are $ar_times, not SOURCE_DATE_EPOCH $epoch"

  # Control fields.
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$name" ] || fail "$name: Package is $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "$name: Version is $(field Version)"
  [ "$(field Source)" = prechod ] || fail "$name: Source is $(field Source)"
  [ "$(field Section)" = x11 ] || fail "$name: Section is $(field Section)"
  [ -n "$(field Maintainer)" ] || fail "$name: no Maintainer"
  for relation in Pre-Depends Recommends Suggests Enhances Conflicts Breaks Replaces; do
    [ -z "$(field "$relation")" ] || fail "$name: $relation: $(field "$relation") (it needs nothing but its Depends)"
  done

  # Depends: exactly what dpkg-shlibdeps reads from this package's binaries,
  # and the fonts.
  dpkg-deb -x "$deb" "$work/root"
  mkdir -p "$work/shlibs/debian"
  printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$work/shlibs/debian/control"
  local binaries=()
  local f
  for f in "$work"/root/usr/bin/* "$work"/root/usr/libexec/*/*; do
    if [ -f "$f" ]; then binaries+=("$f"); fi
  done
  local shlibs
  shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${binaries[@]}" 2>"$work/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p')
  local want_depends got_depends
  want_depends=$(sed 's/, */\n/g' <<<"$shlibs, fonts-dejavu-core, fonts-dejavu-extra" | sort)
  got_depends=$(field Depends | sed 's/, */\n/g' | sort)
  [ "$got_depends" = "$want_depends" ] || fail "$name: Depends is not its binaries' libraries and the fonts:
$(diff <(echo "$want_depends") <(echo "$got_depends") || true)"
  DEPENDS=$(field Depends | sed 's/ ([^)]*)//g; s/, */\n/g')

  # The description says what the program does.
  DESCRIPTION=$(field Description)

  for f in "${binaries[@]}"; do
    check_binary "$name" "$f"
  done
}

# Stripped (the debugging information stays in the build) and hardened.
check_binary() {
  local name=$1 f=$2 short
  short=${f#"$out/$name/root"}
  ! readelf -S "$f" | grep -q '\.debug_info' || fail "$short is not stripped"
  [ "$hardened" = ON ] || return 0
  readelf -h "$f" | grep -q 'Type: *DYN' || fail "$short is not a position-independent executable"
  readelf -lW "$f" | grep -q 'GNU_RELRO' || fail "$short has no read-only relocations (relro)"
  readelf -dW "$f" | grep -Eq '\(BIND_NOW\)|\(FLAGS_1\).* NOW' || fail "$short does not bind at start-up (bindnow)"
  local symbols
  symbols=$(readelf --dyn-syms -W "$f")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$short has no stack protector"
  grep -Eq '__[a-z]+_chk\b' <<<"$symbols" || compiled_fortified "$f" || fail "$short calls no fortified function"
}

# A module none of whose calls gives the compiler a size to check (the text
# module's buffers are all vectors and strings) has no fortified call to
# show: every one of its objects must then have been compiled with
# _FORTIFY_SOURCE, as the build's compile commands say.
compiled_fortified() {
  local target
  target=$(basename "$1" .so)
  target=${target#lib}
  [[ "$1" == *.so ]] || return 1
  python3 - "$build/compile_commands.json" "$target" <<'PY'
import json, re, sys
path, target = sys.argv[1], sys.argv[2]
commands = [e["command"] for e in json.load(open(path)) if f"CMakeFiles/{target}.dir/" in e["command"]]
sys.exit(0 if commands and all(re.search(r"-D_FORTIFY_SOURCE=[1-3]\b", c) for c in commands) else 1)
PY
}

check_package prechod "${expected_prechod[@]}"
for dep in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libx11-6 fonts-dejavu-core fonts-dejavu-extra; do
  grep -qxF "$dep" <<<"$DEPENDS" || fail "prechod: Depends lacks $dep"
done
# The cartoon needs nothing of what the replay tool writes its files with.
extra=$(grep -E '^(libpng|libgif|libav|libswscale)' <<<"$DEPENDS" || true)
[ -z "$extra" ] || fail "prechod depends on the replay tool's libraries: $extra"
grep -q 'cartoon' <<<"$DESCRIPTION" || fail "prechod: the description does not say what it plays"
prechod_description=$DESCRIPTION

check_package prechod-replay "${expected_replay[@]}"
for dep in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libx11-6 libpng16-16 libgif7 \
           fonts-dejavu-core fonts-dejavu-extra; do
  grep -qxF "$dep" <<<"$DEPENDS" || fail "prechod-replay: Depends lacks $dep"
done
for lib in libavformat libavcodec libswscale; do
  grep -q "^$lib" <<<"$DEPENDS" || fail "prechod-replay: Depends lacks $lib"
done
! grep -qx 'prechod' <<<"$DEPENDS" || fail "prechod-replay depends on prechod, which it does not need"
for word in trace PNG GIF video WebM; do
  grep -q "$word" <<<"$DESCRIPTION" || fail "prechod-replay: the description does not mention $word"
done
grep -q 'prechod-replay' <<<"$prechod_description" || fail "prechod: the description does not name prechod-replay"

# Lintian, pedantic: no error, no warning, and no hardening tag in a
# hardened build; other notes are shown.
lintian --pedantic --info --tag-display-limit 0 "$out"/*.deb >"$out/lintian.log" 2>&1 || true
rm -rf "$TMPDIR"
tags=$(grep -E '^[EWIPX]: ' "$out/lintian.log" || true)
problems=$(grep -E '^[EW]: ' <<<"$tags" || true)
[ "$hardened" = ON ] && problems+=$(grep -E ' hardening-' <<<"$tags" || true)
[ -z "$problems" ] || { cat "$out/lintian.log"; fail "lintian reports: $problems"; }
[ -z "$tags" ] || echo "lintian notes: $tags"
hardening="hardened"
[ "$hardened" = ON ] || hardening="not hardened (no release build): hardening not checked"
echo "PASS: prechod and prechod-replay: their files, sorted members owned by root at $epoch," \
  "each its own libraries, $hardening, $(grep -cE '^[EWIPX]: ' "$out/lintian.log" || true) lintian tags"
