#!/usr/bin/env bash
# cmake --install into a fresh prefix lays out every file a desktop needs,
# and the desktop's own validators accept them.
#   check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
prefix="$build/install-check"
rm -rf "$prefix"
fail() { echo "FAIL: $*"; exit 1; }

for tool in desktop-file-validate appstreamcli man identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# Each component alone: exactly its own files, which the packages hold.
component_prechod=(
  bin/prechod
  libexec/prechod/prechod
  libexec/prechod/libprechod-text.so
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man6/prechod.6.gz
  share/doc/prechod/copyright
  share/doc/prechod/changelog.gz
)
for size in 16 32 48 64 128 256; do
  component_prechod+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
component_replay=(
  bin/prechod-replay
  share/man/man1/prechod-replay.1.gz
  share/doc/prechod-replay/copyright
  share/doc/prechod-replay/changelog.gz
)
installed_files() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }
for component in prechod replay; do
  declare -n wanted="component_$component"
  cmake --install "$build" --prefix "$prefix-$component" --component "$component" >/dev/null
  got=$(installed_files "$prefix-$component")
  [ "$got" = "$(printf '%s\n' "${wanted[@]}" | sort)" ] || fail "the component $component installs other files:
$(diff <(printf '%s\n' "${wanted[@]}" | sort) <(echo "$got") || true)"
  # The metainfo names, of the programs, those installed with it.
  if [ -f "$prefix-$component/share/metainfo/$id.metainfo.xml" ]; then
    provided=$(grep -o '<binary>[^<]*</binary>' "$prefix-$component/share/metainfo/$id.metainfo.xml" \
      | sed 's|</*binary>||g' | sort)
    [ "$provided" = "$(cd "$prefix-$component/bin" && ls | sort)" ] \
      || fail "the metainfo provides $(echo $provided), but $component installs $(ls "$prefix-$component/bin")"
  fi
  rm -rf "$prefix-$component"
  unset -n wanted
done

# Everything, as `cmake --install build` does.
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=("${component_prechod[@]}" "${component_replay[@]}")
[ "$(installed_files "$prefix")" = "$(printf '%s\n' "${expected[@]}" | sort)" ] \
  || fail "cmake --install installs other files than its two components: $(installed_files "$prefix")"
for f in bin/prechod libexec/prechod/prechod bin/prechod-replay; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done

# The live text engine is a module of its own beside the program proper,
# which links none of the font libraries: the module links them, and exports
# its entry alone.
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
module="$prefix/libexec/prechod/libprechod-text.so"
font_libraries='^lib(SDL2_ttf|fontconfig|freetype|harfbuzz)'
! needed "$prefix/libexec/prechod/prechod" | grep -Eq "$font_libraries" \
  || fail "the program proper links font libraries: $(needed "$prefix/libexec/prechod/prechod" | grep -E "$font_libraries")"
needed "$module" | grep -q '^libSDL2_ttf' || fail "the text module does not link SDL2_ttf"
exported=$(readelf --dyn-syms -W "$module" | awk '$7 != "UND" && $6 == "DEFAULT" && ($4 == "FUNC" || $4 == "OBJECT") { print $8 }')
[ "$exported" = prechod_make_text_engine ] || fail "the text module exports more than its entry: $exported"

# Every icon has the size its folder names.
for size in 16 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size} px icon is $got"
done

# The menu entry runs the installed program and names the installed icon.
desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'Exec=prechod' "$desktop" || fail "the desktop entry does not run prechod"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx 'StartupWMClass=prechod' "$desktop" || fail "StartupWMClass is not the program's class hint"

appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" \
  || fail "appstreamcli rejects the metainfo"

for page in man6/prechod.6.gz man1/prechod-replay.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
done

# Every flag the replay tool's usage names is in its manual page.
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/prechod-replay.1.gz" 2>/dev/null)
flags=$("$prefix/bin/prechod-replay" --help 2>&1 | grep -o -- '--[a-z][a-z-]*' | sort -u || true)
[ -n "$flags" ] || fail "prechod-replay --help names no flags"
for flag in $flags; do
  grep -q -- "$flag" <<<"$page" || fail "the manual page of prechod-replay does not document $flag"
done

echo "PASS: cmake --install lays out $(echo "${expected[@]}" | wc -w) files, and the validators accept them"
