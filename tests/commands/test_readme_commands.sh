#!/usr/bin/env bash
# The commands the README gives for installing, packaging, building the
# web page and the Windows program, run exactly as written in a fresh clone
# of what is committed.
# Each must still stand in the README word for word, so that the page and
# this test cannot drift apart.
#   test_readme_commands.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
out="$build/commands-test-output/readme"
fail() { echo "FAIL: $*"; exit 1; }

command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 77; }
git -C "$src" rev-parse --verify -q HEAD >/dev/null || { echo "SKIP: $src is not a git checkout"; exit 77; }

rm -rf "$out"
mkdir -p "$out/home"
git clone -q --no-hardlinks "$src" "$out/clone"
cd "$out/clone"
# The per-user install prefix (~/.local) lands in the test's own folder.
export HOME="$out/home"

# Runs one README line: it must appear in README.md as a command line (four
# spaces in, an optional comment after it).
run() {
  local line=$1
  grep -Eq "^    $(printf '%s' "$line" | sed 's/[][\.*^$/"()|+?{}]/\\&/g')( +#.*)?\$" README.md \
    || fail "the README no longer gives the command: $line"
  echo "\$ $line"
  bash -c "$line" >"$out/last.log" 2>&1 || { tail -30 "$out/last.log"; fail "exit $? from: $line"; }
}

# Install, as a user without root does.
run './scripts/setup.sh all'
run 'cmake -S . -B build-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRECHOD_TOOLS=ON -DBUILD_TESTING=OFF'
run 'cmake --build build-release -j"$(nproc)"'
run 'cmake --install build-release --prefix ~/.local'
for f in bin/prechod libexec/prechod/prechod bin/prechod-replay share/applications/io.github.prechod.Prechod.desktop; do
  [ -e "$HOME/.local/$f" ] || fail "~/.local/$f is not installed"
done
"$HOME/.local/bin/prechod-replay" --version | grep -q '^prechod-replay ' || fail "the installed replay tool does not run"
"$HOME/.local/bin/prechod-replay" --trace --until 2500 | grep -q '^2500 Timer1 ' \
  || fail "the installed replay tool does not play the story"

# The two Debian packages.
run 'cmake --build build-release --target package'
version=$(sed -n 's/^project(prechod VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for deb in "prechod_${version}_amd64.deb" "prechod-replay_${version}_amd64.deb"; do
  [ -s "build-release/$deb" ] || fail "no build-release/$deb"
  grep -Fq "build-release/$deb" README.md || fail "the README does not name build-release/$deb"
done

# The web page, where emscripten is installed.
if command -v emcc >/dev/null; then
  run './scripts/setup.sh web'
  run './scripts/build-web.sh'
  for f in index.html prechod-inline.js sw.js manifest.webmanifest; do
    [ -s "build-web/web/$f" ] || fail "no build-web/web/$f"
  done
  # The program's files are named by their content, and the page names them.
  for pattern in 'prechod\.[0-9a-f]{16}\.js' 'prechod\.[0-9a-f]{16}\.wasm'; do
    f=$(grep -oE "$pattern" build-web/web/index.html | head -1)
    [ -n "$f" ] || fail "build-web/web/index.html names no file like $pattern"
    [ -s "build-web/web/$f" ] || fail "no build-web/web/$f, which index.html names"
  done
else
  echo "no emscripten: the web page's commands were not run"
fi

# The Windows program, where MinGW-w64 is installed.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  run './scripts/setup.sh windows'
  run './scripts/build-windows.sh --package'
  for f in prechod.exe "prechod-${version}-windows-x64.zip" "prechod-${version}-setup.exe"; do
    [ -s "build-windows/$f" ] || fail "no build-windows/$f"
    grep -Fq "$f" README.md || fail "the README does not name $f"
  done
else
  echo "no MinGW-w64: the Windows program's commands were not run"
fi

echo "PASS: the README's install, package, web and Windows commands work as written in a fresh clone"
