#!/usr/bin/env bash
# Exec to the first picture of the Windows program under wine, against a
# bare Win32 window of the same size filled once with the first picture's
# green (bench/windows/bare_window.cpp, same toolchain, flags and manifest),
# the two alternating, at each density given:
#   bench/windows/measure_first_picture.sh [WORK_DIR [RUNS [DPI...]]]
#   (default: build-windows 11 96 106; scripts/build-windows.sh first)
# Times are taken by the native probe first-picture (bench/realtime/,
# built in the native build PRECHOD_BUILD, default build/) from the fork of
# `wine X.exe` until pixel (20, 20) of the mapped window is the picture's
# green, on a private Xvfb without a window manager, in a wine prefix of
# WORK_DIR whose server is kept running (as on a desktop, where it runs all
# along). One run of each comes first and is not counted. Prints, for each
# density, the medians, minima and maxima and the ratio of the medians
# (target: at most 1.2); the single times go to WORK_DIR/first-picture/.
# Further programs to time in the same turns (say prechod.exe of another
# build): OTHERS="a.exe b.exe".
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(cd "${1:-$root/build-windows}" && pwd)"
runs="${2:-11}"
shift $(($# < 2 ? $# : 2))
densities=("$@")
[ $# -gt 0 ] || densities=(96 106)
native="${PRECHOD_BUILD:-$root/build}"
probe="$native/bench/first-picture"
replay="$native/prechod-replay"
for f in "$probe" "$replay" "$work/prechod.exe"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "measure_first_picture: $f is missing (build it first)" >&2; exit 1; }
done
cmake --build "$work/cross" -j"${JOBS:-4}" --target bare-window >/dev/null
bare="$work/cross/bench/bare-window.exe"
read -r -a others <<<"${OTHERS:-}"
out="$work/first-picture"
rm -rf "$out"
mkdir -p "$out"

source "$root/scripts/wine-env.sh"
# Nothing of openbox, wine or Mesa into the home folder.
export XDG_CACHE_HOME="$out/cache" XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"
export WINEPREFIX="$work/wineprefix-bench"
[ -f "$WINEPREFIX/system.reg" ] || make_wine_prefix "$WINEPREFIX"
source "$root/scripts/xvfb.sh"
start_private_xvfb "$out/xvfb.log" 2400x1800x24 || { echo "no Xvfb" >&2; exit 1; }
wineserver -p
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
echo "wine: $(wine --version), load average $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each"

# "median min max" of the first-picture lines in $1.
stats() {
  sed -n 's/.*first picture after \([0-9.]*\) ms/\1/p' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)], v[1], v[NR]; else print "nan nan nan" }'
}

time_one() { # file, program, arguments...
  local file=$1
  shift
  "$probe" 20 20 008000 wine "$@" >>"$file" 2>>"$out/probe.err" || echo "failed" >>"$file"
  # The program went with the probe's SIGTERM (the server runs on: -p).
  sleep 0.2
}

for dpi in "${densities[@]}"; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$replay" --dpi "$dpi" --until 0 --frame "0=$out/first-$dpi.png" >/dev/null
  size=$(identify -format '%w %h' "$out/first-$dpi.png")
  [ "$(convert "$out/first-$dpi.png" -format '%[hex:p{20,20}]' info: | cut -c1-6)" = 008000 ] \
    || { echo "measure_first_picture: the first picture is not green at (20, 20)" >&2; exit 1; }
  read -r width height <<<"$size"
  : >"$out/$dpi-prechod.txt"
  : >"$out/$dpi-bare.txt"
  for i in "${!others[@]}"; do : >"$out/$dpi-other$i.txt"; done
  time_one /dev/null "$work/prechod.exe"
  time_one /dev/null "$bare" "$width" "$height"
  for _ in $(seq "$runs"); do
    time_one "$out/$dpi-prechod.txt" "$work/prechod.exe"
    time_one "$out/$dpi-bare.txt" "$bare" "$width" "$height"
    for i in "${!others[@]}"; do time_one "$out/$dpi-other$i.txt" "${others[$i]}"; done
  done
  read -r bm bmin bmax <<<"$(stats "$out/$dpi-bare.txt")"
  row() {
    local name=$1 file=$2 m min max
    read -r m min max <<<"$(stats "$file")"
    awk -v n="$name" -v m="$m" -v a="$min" -v b="$max" -v r="$bm" -v f="$(grep -c failed "$file" || true)" 'BEGIN {
      printf "  %-26s median %8.1f ms  min %8.1f  max %8.1f  ratio %.2f%s\n", n, m, a, b, m / r, (f > 0 ? "  (" f " failed)" : "") }'
  }
  echo "$dpi dpi (client area $width x $height), load average now $(cut -d' ' -f1 /proc/loadavg):"
  awk -v m="$bm" -v a="$bmin" -v b="$bmax" 'BEGIN { printf "  %-26s median %8.1f ms  min %8.1f  max %8.1f\n", "bare window", m, a, b }'
  row "prechod.exe" "$out/$dpi-prechod.txt"
  for i in "${!others[@]}"; do row "$(basename "$(dirname "${others[$i]}")")/$(basename "${others[$i]}")" "$out/$dpi-other$i.txt"; done
done
