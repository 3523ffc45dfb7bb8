#!/usr/bin/env bash
# Use of the Windows program under wine for a long time, as a person would:
# on a private Xvfb with openbox, after "Happy End", cycle after cycle of
# minimise and restore, cover and uncover (a bare window of the program's
# size over it), a resize to a smaller and a larger size and back, maximise
# and back. Every SAMPLE seconds it prints the working set and the handle
# counts as Windows counts them (bench/windows/process_stats.cpp; wine
# answers 0 for the handle and GUI object counts) and, from Linux, the
# resident size and the open descriptors of the program's process; at the
# end the picture must be
# prechod-replay's after "Happy End" and a close must end it with 0:
#   bench/windows/soak.sh [WORK_DIR [SECONDS [SAMPLE]]]
#   (default: build-windows 3600 60; scripts/build-windows.sh first)
# Prints the first and the last sample and the largest of each, and exits
# non-zero when the picture, the exit code or a count at the end (a size
# more than 10 % and 1 MB, or a count more than 10, above the first
# sample's) is wrong.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(cd "${1:-$root/build-windows}" && pwd)"
seconds="${2:-3600}"
sample="${3:-60}"
native="${PRECHOD_BUILD:-$root/build}"
replay="$native/prechod-replay"
cmake --build "$work/cross" -j"${JOBS:-4}" --target process-stats bare-window >/dev/null
stats_exe="$work/cross/bench/process-stats.exe"
bare="$work/cross/bench/bare-window.exe"
out="$work/soak"
rm -rf "$out"
mkdir -p "$out"

source "$root/scripts/wine-env.sh"
# Nothing of openbox, wine or Mesa into the home folder.
export XDG_CACHE_HOME="$out/cache" XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"
export WINEPREFIX="$work/wineprefix-soak"
[ -f "$WINEPREFIX/system.reg" ] || make_wine_prefix "$WINEPREFIX"
source "$root/scripts/xvfb.sh"
start_private_xvfb "$out/xvfb.log" 1600x1200x24 || { echo "no Xvfb" >&2; exit 1; }
openbox --sm-disable >"$out/openbox.log" 2>&1 &
openbox_pid=$!
app_pid=""
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; wineserver -k 2>/dev/null || true; kill $openbox_pid 2>/dev/null || true; cleanup' EXIT
sleep 1

window_of() { # title: the mapped X window, waiting at most 20 s
  local _ id
  for _ in $(seq 400); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

wine "$work/prechod.exe" >"$out/app.out" 2>&1 &
app_pid=$!
form=$(window_of Form1) || { echo "soak: no window" >&2; exit 1; }
end_ms=$("$replay" --trace | tail -1 | cut -d' ' -f1)
"$replay" --until "$end_ms" --frame "$end_ms=$out/end.expected.png" >/dev/null
sleep $(( end_ms / 1000 + 2 ))

sample_now() { # elapsed seconds
  local line rss fds
  line=$(wine "$stats_exe" 2>/dev/null | tr -d '\r' | head -1)
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$app_pid/status")
  fds=$(ls "/proc/$app_pid/fd" | wc -l)
  echo "$1 ${line:-- - - - -} $rss $fds" >>"$out/samples.txt"
}

: >"$out/samples.txt"
start=$(date +%s)
sample_now 0
next_sample=$sample
cycles=0
while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do
  xdotool windowminimize "$form"; sleep 0.5
  wmctrl -i -a "$form"; sleep 0.5
  wine "$bare" 536 403 >/dev/null 2>&1 &
  cover=$!
  window_of Form1 >/dev/null; sleep 0.5
  kill "$cover" 2>/dev/null || true; wait "$cover" 2>/dev/null || true
  sleep 0.5
  xdotool windowsize "$form" 300 200; sleep 0.3
  xdotool windowsize "$form" 900 700; sleep 0.3
  xdotool windowsize "$form" 536 403; sleep 0.3
  wmctrl -i -r "$form" -b add,maximized_vert,maximized_horz; sleep 0.5
  wmctrl -i -r "$form" -b remove,maximized_vert,maximized_horz; sleep 0.5
  cycles=$((cycles + 1))
  elapsed=$(( $(date +%s) - start ))
  if [ "$elapsed" -ge "$next_sample" ]; then
    sample_now "$elapsed"
    next_sample=$(( next_sample + sample ))
  fi
done
sample_now $(( $(date +%s) - start ))

# The picture at the end, in its first size.
xdotool windowsize "$form" 536 403; sleep 1
import -window "$form" -crop 536x403+0+0 +repage "$out/end.actual.png"
differ=$(compare -metric AE "$out/end.actual.png" "$out/end.expected.png" null: 2>&1 || true)
wmctrl -c Form1
rc=0
wait "$app_pid" || rc=$?
app_pid=""

echo "soak: $cycles cycles in $(( $(date +%s) - start )) s; samples (s, pid, working set KB, handles, GDI, USER, resident KB, descriptors):"
head -1 "$out/samples.txt"
tail -1 "$out/samples.txt"
awk 'BEGIN { ws = h = g = u = r = d = 0 } { if ($3 > ws) ws = $3; if ($4 > h) h = $4; if ($5 > g) g = $5; if ($6 > u) u = $6; if ($7 > r) r = $7; if ($8 > d) d = $8 }
  END { print "largest: working set " ws " KB, handles " h ", GDI " g ", USER " u ", resident " r " KB, descriptors " d }' "$out/samples.txt"
echo "picture at the end: $differ pixels differ from prechod-replay's; exit code after the close: $rc"
read -r _ _ ws0 h0 _ _ r0 d0 <<<"$(head -1 "$out/samples.txt")"
read -r _ _ ws1 h1 _ _ r1 d1 <<<"$(tail -1 "$out/samples.txt")"
ok=yes
[ "$differ" = 0 ] || ok=no
[ "$rc" -eq 0 ] || ok=no
[ "$ws1" -le $(( ws0 + ws0 / 10 + 1024 )) ] || ok=no
[ "$r1" -le $(( r0 + r0 / 10 + 1024 )) ] || ok=no
[ "$h1" -le $(( h0 + 10 )) ] || ok=no
[ "$d1" -le $(( d0 + 10 )) ] || ok=no
[ "$ok" = yes ] && echo "soak: flat and right" || { echo "soak: NOT flat or not right" >&2; exit 1; }
