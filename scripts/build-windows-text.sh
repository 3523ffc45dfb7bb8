#!/usr/bin/env bash
# The Windows program's text engine, cross-built with MinGW-w64 from Debian's
# own source packages of what draws the desktop's captions: FreeType,
# HarfBuzz and SDL_ttf (over the few surface calls of text/sdl-shim/), and
# the DejaVu faces the desktop uses, cut down to the Latin letters:
#   scripts/build-windows-text.sh OUT_DIR
# writes OUT_DIR/lib/{libSDL2_ttf,libharfbuzz,libfreetype}.a,
# OUT_DIR/include/ and OUT_DIR/faces/{regular,bold,italic}.ttf. The sources
# come through apt with a sources list of this build's own (the machine's
# own mirrors, as deb-src), so the machine's apt configuration is untouched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:?usage: build-windows-text.sh OUT_DIR}" && cd "$1" && pwd)"
jobs="${JOBS:-4}"
stamp="$out/.built"
inputs="$(cat "$0" "$root"/text/sdl-shim/* | sha256sum | cut -c1-16)"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$inputs" ] && exit 0

for tool in apt-get dpkg-source hb-subset fc-match x86_64-w64-mingw32-gcc-posix cmake; do
  command -v "$tool" >/dev/null || { echo "build-windows-text: $tool is missing (scripts/setup.sh windows installs it)" >&2; exit 1; }
done

# --- the sources, from the machine's own mirrors -------------------------
apt_dir="$out/apt"
mkdir -p "$apt_dir"/{lists/partial,parts,cache/archives/partial}
: >"$apt_dir/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/sources.list"
done
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] && sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt_dir/parts/$(basename "$list")"
done
apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
src="$out/src"
mkdir -p "$src"
if [ ! -f "$src/.fetched" ]; then
  apt-get "${apt_options[@]}" -qq update
  # The versions of the machine's own libraries, which the desktop program uses.
  wanted=()
  for pair in freetype:libfreetype6 harfbuzz:libharfbuzz0b libsdl2-ttf:libsdl2-ttf-2.0-0; do
    version="$(dpkg-query -W -f='${Version}' "${pair#*:}" 2>/dev/null || true)"
    wanted+=("${pair%%:*}${version:+=$version}")
  done
  fetch() {
    rm -rf "$src" && mkdir -p "$src" && (cd "$src" && apt-get "${apt_options[@]}" -qq source "$@" >/dev/null 2>apt-source.log)
  }
  # Those versions, or, where the mirror no longer has one, its current one.
  fetch "${wanted[@]}" || fetch freetype harfbuzz libsdl2-ttf \
    || { cat "$src/apt-source.log" >&2; echo "build-windows-text: apt-get source failed" >&2; exit 1; }
  touch "$src/.fetched"
fi
freetype_src="$(ls -d "$src"/freetype-*/ | head -1)"
harfbuzz_src="$(ls -d "$src"/harfbuzz-*/ | head -1)"
ttf_src="$(ls -d "$src"/libsdl2-ttf-*/ | head -1)"

cc=x86_64-w64-mingw32-gcc-posix
cxx=x86_64-w64-mingw32-g++-posix
flags=(-Os -ffunction-sections -fdata-sections "-ffile-prefix-map=$src=." "-ffile-prefix-map=$root=.")
mkdir -p "$out/lib" "$out/include" "$out/obj"

# --- FreeType, with its own configuration (Debian's patches applied) -----
cmake -S "$freetype_src" -B "$out/obj/freetype" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="${flags[*]}" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DCMAKE_INSTALL_PREFIX="$out" >/dev/null
cmake --build "$out/obj/freetype" -j"$jobs" >"$out/obj/freetype.log" 2>&1 \
  || { cat "$out/obj/freetype.log" >&2; exit 1; }
cmake --install "$out/obj/freetype" >/dev/null

# --- HarfBuzz, as its one-file build, with FreeType's font functions -----
"$cxx" -std=c++11 "${flags[@]}" -fno-exceptions -fno-rtti -fno-threadsafe-statics -DHB_NO_MT \
  -DHAVE_FREETYPE=1 -DHAVE_FT_GET_VAR_BLEND_COORDINATES=1 -DHAVE_FT_SET_VAR_BLEND_COORDINATES=1 \
  -DHAVE_FT_DONE_MM_VAR=1 -DHAVE_FT_GET_TRANSFORM=1 -I "$out/include/freetype2" \
  -c "$harfbuzz_src/src/harfbuzz.cc" -o "$out/obj/harfbuzz.o" 2>"$out/obj/harfbuzz.log" \
  || { cat "$out/obj/harfbuzz.log" >&2; exit 1; }
rm -f "$out/lib/libharfbuzz.a"
x86_64-w64-mingw32-ar rcD "$out/lib/libharfbuzz.a" "$out/obj/harfbuzz.o"
mkdir -p "$out/include/harfbuzz"
cp "$harfbuzz_src"/src/hb*.h "$out/include/harfbuzz/"

# --- SDL_ttf, as Debian builds it (with HarfBuzz), over the shim ---------
"$cc" -std=gnu11 "${flags[@]}" -DTTF_USE_HARFBUZZ=1 -I "$root/text/sdl-shim" -I "$out/include/freetype2" \
  -I "$out/include/harfbuzz" -c "$ttf_src/SDL_ttf.c" -o "$out/obj/SDL_ttf.o"
"$cc" -std=gnu11 "${flags[@]}" -Wall -I "$root/text/sdl-shim" -c "$root/text/sdl-shim/SdlShim.c" -o "$out/obj/SdlShim.o"
rm -f "$out/lib/libSDL2_ttf.a"
x86_64-w64-mingw32-ar rcD "$out/lib/libSDL2_ttf.a" "$out/obj/SDL_ttf.o" "$out/obj/SdlShim.o"
mkdir -p "$out/include/SDL2"
cp "$ttf_src/SDL_ttf.h" "$root"/text/sdl-shim/*.h "$out/include/SDL2/"

# --- the faces: the desktop's choice for the stored font, cut down to the
# letters of Latin-1 and Latin Extended-A (the captions' Czech among them),
# with their hinting and kerning kept ---------------------------------------
mkdir -p "$out/faces"
for style in regular:Book bold:Bold italic:Oblique; do
  file="$(fc-match -f '%{file}' "DejaVu Sans:style=${style#*:}")"
  [ "$(fc-match -f '%{family}' "DejaVu Sans:style=${style#*:}")" = "DejaVu Sans" ] \
    || { echo "build-windows-text: DejaVu Sans ${style#*:} is not installed (fonts-dejavu-core, fonts-dejavu-extra)" >&2; exit 1; }
  hb-subset --unicodes=U+0020-007E,U+00A0-017F --output-file="$out/faces/${style%%:*}.ttf" "$file"
done

echo "$inputs" >"$stamp"
echo "build-windows-text: the text engine's libraries and faces are in $out"
