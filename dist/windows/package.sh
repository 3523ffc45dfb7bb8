#!/usr/bin/env bash
# Packs the Windows program built by scripts/build-windows.sh:
#   package.sh SOURCE_DIR WORK_DIR
# writes WORK_DIR/prechod-VERSION-windows-x64.zip (the program, the licence,
# a short read-me) and the installer WORK_DIR/prechod-VERSION-setup.exe.
# The zip is the same bytes from every build of the same commit: its times
# are SOURCE_DATE_EPOCH (default: the last commit's time), its members in
# a fixed order, without extra fields.
set -euo pipefail
root="$(cd "$1" && pwd)"
work="$(cd "$2" && pwd)"
version=$(sed -n 's/^project(prechod VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
for tool in zip makensis; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/setup.sh windows installs it)" >&2; exit 1; }
done
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1767225600)
fi
export SOURCE_DATE_EPOCH

stage="$work/package"
rm -rf "$stage"
mkdir -p "$stage/files"
cp "$work/prechod.exe" "$stage/files/prechod.exe"
# Windows' Notepad before 2018 shows LF-only files on one line.
sed 's/$/\r/' "$root/LICENSE" >"$stage/files/LICENSE.txt"
# The title's underline as long as the title (the template's first line).
title=$(head -1 "$root/dist/windows/README.txt.in" | sed "s/@VERSION@/$version/g")
underline=$(printf '%*s' "${#title}" '' | tr ' ' '=')
sed -e "s/@VERSION@/$version/g" -e "s/@UNDERLINE@/$underline/" -e 's/$/\r/' "$root/dist/windows/README.txt.in" \
  >"$stage/files/README.txt"
# zip stores local time: UTC here, so the stored times do not depend on
# where it is built.
export TZ=UTC
chmod 0644 "$stage/files/"*
# A DOS time keeps even seconds, and zip rounds an odd one up, into the next
# minute at :59: the members are stamped with the even second at or before.
touch -d "@$((SOURCE_DATE_EPOCH - SOURCE_DATE_EPOCH % 2))" "$stage/files/"*
zip_name="prechod-$version-windows-x64.zip"
rm -f "$work/$zip_name"
(cd "$stage/files" && zip -X -D -9 -q "$work/$zip_name" LICENSE.txt README.txt prechod.exe)
# The moment the zip was stamped with, for packing it again the same.
echo "$SOURCE_DATE_EPOCH" >"$stage/source-date-epoch"
echo "package: $work/$zip_name"

setup_name="prechod-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DFILES=$stage/files" "-DICON=$root/assets/theme-icons.ico" \
  "-DOUTFILE=$work/$setup_name" "$root/dist/windows/prechod.nsi"
echo "package: $work/$setup_name"
