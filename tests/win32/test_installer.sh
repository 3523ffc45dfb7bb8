#!/usr/bin/env bash
# The installer's round trips under wine, silent, for the current user
# (/S: %LOCALAPPDATA%\Programs\prechod, HKCU) and for all users
# (/S /ALLUSERS: Program Files, HKLM): the files, the Start-menu shortcut
# and the installed-programs entry (name, version, publisher, icon, size);
# the shortcut starts the program; over the running program the installer
# and the uninstaller fail with exit code 3 and change nothing; the
# uninstaller, as the entry runs it, ends with 0 and leaves nothing behind:
# the files under C:\ (but the temporary ones) and both uninstall keys are
# as they were before the install.
TEST_NAME=installer
source "$(dirname "$0")/lib.sh"
setup=$(ls "$WIN_DIR"/prechod-*-setup.exe 2>/dev/null | head -1 || true)
[ -n "$setup" ] || fail "no installer in $WIN_DIR"
version=$(basename "$setup" | sed 's/^prechod-\(.*\)-setup\.exe$/\1/')
use_prefix own
start_desktop

user=$(wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')
entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\prechod'

# What lies under C:\ and in the uninstall keys, but the temporary files
# and wine's own logs: the state a round trip must leave as it found it.
state() {
  (cd "$WINEPREFIX/drive_c" && find . -path './users/*/AppData/Local/Temp' -prune -o -path './windows' -prune \
    -o -print | LC_ALL=C sort)
  local root
  for root in HKCU HKLM; do
    wine reg query "$root\\$entry" /reg:64 2>/dev/null | tr -d '\r' || true
  done
}

# The file's contents and time, of every file in folder $1.
files_of() { (cd "$1" && find . -type f -exec md5sum {} + | LC_ALL=C sort && ls -l --time-style=+%s .); }

# Waits at most 10 s for path $1 to go.
wait_gone() {
  local _
  for _ in $(seq 100); do [ -e "$1" ] || return 0; sleep 0.1; done
  return 1
}

round_trip() {
  local mode=$1 root folder shortcut rc
  shift
  if [ "$mode" = "all users" ]; then
    root=HKLM
    folder="$WINEPREFIX/drive_c/Program Files/prechod"
    shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/prechod.lnk"
  else
    root=HKCU
    folder="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/prechod"
    shortcut="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/prechod.lnk"
  fi
  state >"$OUT/before.txt"

  rc=0
  wine "$setup" "$@" >"$OUT/setup.out" 2>&1 || rc=$?
  wineserver -w
  [ "$rc" -eq 0 ] || fail "$mode: the installer ended with $rc: $(cat "$OUT/setup.out")"
  for f in prechod.exe LICENSE.txt README.txt uninstall.exe; do
    [ -f "$folder/$f" ] || fail "$mode: not installed: $folder/$f"
  done
  cmp -s "$folder/prechod.exe" "$EXE" || fail "$mode: the installed prechod.exe is not the one built"
  [ -f "$shortcut" ] || fail "$mode: no Start-menu shortcut at $shortcut"
  wine reg query "$root\\$entry" /reg:64 2>&1 | tr -d '\r' >"$OUT/entry.txt" \
    || fail "$mode: no installed-programs entry under $root: $(cat "$OUT/entry.txt")"
  for value in "DisplayName.*prechod" "DisplayVersion.*$version" "Publisher.*The prechod developers" \
    'DisplayIcon.*prechod\\prechod\.exe,0' 'EstimatedSize.*REG_DWORD.*0x[0-9a-f]' 'UninstallString.*uninstall\.exe'; do
    grep -q "$value" "$OUT/entry.txt" || fail "$mode: the installed-programs entry lacks $value: $(cat "$OUT/entry.txt")"
  done
  local other=HKLM
  [ "$root" = HKLM ] && other=HKCU
  if wine reg query "$other\\$entry" /reg:64 >/dev/null 2>&1; then fail "$mode: an entry under $other too"; fi
  local kb
  kb=$(( $(sed -n 's/.*EstimatedSize.*0x\([0-9a-f]*\)/\1/p' "$OUT/entry.txt" | sed 's/^/0x/') ))
  [ "$kb" -ge $(( $(stat -c %s "$EXE") / 1024 )) ] || fail "$mode: the entry's size, $kb KB, is less than the program's"
  echo "$mode: installed into ${folder#"$WINEPREFIX/"}, its entry under $root ($kb KB)"

  # The shortcut starts the program; installer and uninstaller meet it running.
  wine start "$(winepath -w "$shortcut")" >"$OUT/app.out" 2>"$OUT/app.err" &
  x_window Form1 60 >/dev/null || fail "$mode: the shortcut starts no window titled Form1"
  files_of "$folder" >"$OUT/installed.txt"
  rc=0
  wine "$setup" "$@" >"$OUT/setup-running.out" 2>&1 || rc=$?
  [ "$rc" -eq 3 ] || fail "$mode: over the running program the installer ended with $rc, not 3"
  files_of "$folder" | cmp -s - "$OUT/installed.txt" || fail "$mode: the installer changed files of the running program"
  local uninstall
  uninstall=$(sed -n 's/.*QuietUninstallString *REG_SZ *//p' "$OUT/entry.txt")
  rc=0
  eval "wine $(printf '%s' "$uninstall" | sed 's/\\/\\\\/g')" >"$OUT/uninstall-running.out" 2>&1 || rc=$?
  [ "$rc" -eq 3 ] || fail "$mode: with the program running the uninstaller ended with $rc, not 3"
  files_of "$folder" | cmp -s - "$OUT/installed.txt" || fail "$mode: the uninstaller changed files of the running program"
  wine reg query "$root\\$entry" /reg:64 >/dev/null 2>&1 || fail "$mode: the uninstaller removed the entry of the running program"
  echo "$mode: over the running program, the installer and the uninstaller end with 3 and change nothing"
  wmctrl -c Form1
  for _ in $(seq 200); do x_window Form1 0 >/dev/null 2>&1 || break; sleep 0.05; done
  wineserver -w

  # As the installed-programs entry runs it: in place, to its end.
  rc=0
  eval "wine $(printf '%s' "$uninstall" | sed 's/\\/\\\\/g')" >"$OUT/uninstall.out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "$mode: the uninstaller ended with $rc: $(cat "$OUT/uninstall.out")"
  wait_gone "$folder" || fail "$mode: left behind: $(ls -A "$folder")"
  wineserver -w
  state >"$OUT/after.txt"
  diff "$OUT/before.txt" "$OUT/after.txt" >"$OUT/left.txt" || fail "$mode: the round trip left: $(cat "$OUT/left.txt")"
  echo "$mode: uninstalled, nothing left"
}

round_trip "the current user" /S
round_trip "all users" /S /ALLUSERS

# Both at once: each uninstaller removes its own install and leaves the other's.
state >"$OUT/before.txt"
wine "$setup" /S >/dev/null 2>&1 || fail "both: the install for the current user failed"
wine "$setup" /S /ALLUSERS >/dev/null 2>&1 || fail "both: the install for all users failed"
wineserver -w
mine="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/prechod"
everyones="$WINEPREFIX/drive_c/Program Files/prechod"
quiet_uninstall() { # root
  local line
  line=$(wine reg query "$1\\$entry" /v QuietUninstallString /reg:64 2>/dev/null | tr -d '\r' \
    | sed -n 's/.*QuietUninstallString *REG_SZ *//p')
  [ -n "$line" ] || fail "both: no uninstall command under $1"
  eval "wine $(printf '%s' "$line" | sed 's/\\/\\\\/g')" >/dev/null 2>&1
}
# The all-users one first: its uninstaller must not take the current
# user's install, whose entry it meets first, for its own.
files_of "$mine" >"$OUT/mine.txt"
quiet_uninstall HKLM || fail "both: the all-users uninstall failed"
wait_gone "$everyones" || fail "both: the all-users folder is left"
files_of "$mine" | cmp -s - "$OUT/mine.txt" || fail "both: the all-users uninstall changed the current user's install"
wine reg query "HKCU\\$entry" /reg:64 >/dev/null 2>&1 || fail "both: the all-users uninstall removed the current user's entry"
quiet_uninstall HKCU || fail "both: the current user's uninstall failed"
wait_gone "$mine" || fail "both: the current user's folder is left"
wineserver -w
state >"$OUT/after.txt"
diff "$OUT/before.txt" "$OUT/after.txt" >"$OUT/left.txt" || fail "both: left: $(cat "$OUT/left.txt")"
echo "both at once: each uninstall removed its own install alone"
echo "PASS: the installer installs for the current user and for all users, refuses a running program, and uninstalls without a trace"
