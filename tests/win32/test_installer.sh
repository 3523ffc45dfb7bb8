#!/usr/bin/env bash
# The installer's round trip under wine, silent: it installs prechod.exe into
# Program Files with a Start-menu shortcut and an entry in the installed
# programs (name, version, publisher, icon); the shortcut starts the program;
# the uninstaller removes all of it.
TEST_NAME=installer
source "$(dirname "$0")/lib.sh"
setup=$(ls "$WIN_DIR"/prechod-*-setup.exe 2>/dev/null | head -1 || true)
[ -n "$setup" ] || fail "no installer in $WIN_DIR"
version=$(basename "$setup" | sed 's/^prechod-\(.*\)-setup\.exe$/\1/')
use_prefix own
start_desktop

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\prechod'
folder="$WINEPREFIX/drive_c/Program Files/prechod"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/prechod.lnk"

wine "$setup" /S >"$OUT/setup.out" 2>&1 || fail "the installer failed: $(cat "$OUT/setup.out")"
wineserver -w
for f in prechod.exe LICENSE.txt README.txt uninstall.exe; do
  [ -f "$folder/$f" ] || fail "not installed: $folder/$f"
done
cmp -s "$folder/prechod.exe" "$EXE" || fail "the installed prechod.exe is not the one built"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
wine reg query "$key" /reg:64 >"$OUT/entry.txt" 2>&1 || fail "no installed-programs entry: $(cat "$OUT/entry.txt")"
tr -d '\r' <"$OUT/entry.txt" >"$OUT/entry.unix.txt"
for value in "DisplayName.*prechod" "DisplayVersion.*$version" "Publisher.*The prechod developers" \
  'DisplayIcon.*prechod\\prechod\.exe,0' 'UninstallString.*uninstall\.exe'; do
  grep -q "$value" "$OUT/entry.unix.txt" || fail "the installed-programs entry lacks $value: $(cat "$OUT/entry.unix.txt")"
done
echo "installed: $(grep -c REG_ "$OUT/entry.unix.txt") values in the installed-programs entry"

wine start "$(winepath -w "$shortcut")" >"$OUT/app.out" 2>"$OUT/app.err" &
form=$(x_window Form1 60) || fail "the shortcut starts no window titled Form1"
echo "the shortcut started the program"
wmctrl -c Form1
for _ in $(seq 200); do x_window Form1 0 >/dev/null 2>&1 || break; sleep 0.05; done
wineserver -w

# uninstall.exe /S returns before it has finished: wait for the folder to go.
wine "$folder/uninstall.exe" /S >"$OUT/uninstall.out" 2>&1 || fail "the uninstaller failed"
for _ in $(seq 200); do [ -e "$folder" ] || break; sleep 0.1; done
wineserver -w
[ ! -e "$folder" ] || fail "left behind: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "the shortcut is left behind"
if wine reg query "$key" /reg:64 >/dev/null 2>&1; then fail "the installed-programs entry is left behind"; fi
echo "PASS: the installer installs, starts and uninstalls without a trace"
