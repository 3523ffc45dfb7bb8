#!/usr/bin/env bash
# Tick lateness of the Windows program under wine beside a bare
# high-resolution waitable-timer loop under wine, the two alternating in one
# run, and the program's CPU use and wake-ups in the 10 s after "Happy End":
#   bench/windows/measure_lateness.sh [WORK_DIR [ROUNDS]]   (default: build-windows 5)
# Builds the two measuring programs in WORK_DIR/cross (scripts/build-windows.sh
# must have run), plays them ROUNDS times each, the program first, on a
# private Xvfb with openbox in a wine prefix of WORK_DIR, and prints for
# every round the load average, the median and 99th percentile of each, and
# of the program's wake-ups (how late the system woke it where it waited for
# a tick), then the medians of the rounds and their ratios. The bare loop
# ticks at the moments the program's ticks fell due in the first round, so
# that both wait for the same schedule, coinciding ticks included.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(cd "${1:-$root/build-windows}" && pwd)"
rounds="${2:-5}"
cmake --build "$work/cross" -j"${JOBS:-2}" --target prechod-lateness bare-timer >/dev/null
out="$work/lateness"
rm -rf "$out"
mkdir -p "$out"
source "$root/scripts/wine-env.sh"
# Nothing of openbox, wine or Mesa into the home folder.
export XDG_CACHE_HOME="$out/cache" XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"
export WINEPREFIX="$work/wineprefix"
[ -f "$WINEPREFIX/system.reg" ] || make_wine_prefix "$WINEPREFIX"
source "$root/scripts/xvfb.sh"
start_private_xvfb "$out/xvfb.log" || { echo "no Xvfb" >&2; exit 1; }
openbox --sm-disable >"$out/openbox.log" 2>&1 &
openbox_pid=$!
sleep 1
wineserver -p10

# "median p99" of the microsecond values in the first column of $1 that are
# numbers, in ms.
stats() {
  grep -E '^[0-9-]' "$1" | awk '{ print $1 }' | sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan nan"; exit }
    printf "%.3f %.3f %d\n", v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.99 + 0.999)] / 1000, NR }'
}

printf '%-5s %-7s %-22s %-22s %-22s %s\n' round load "bare loop median/p99" "prechod median/p99" \
  "its wake-ups median/p99" "ratio median/p99"
for r in $(seq "$rounds"); do
  load=$(cut -d' ' -f1 /proc/loadavg)
  idle=()
  [ "$r" = 1 ] && idle=(--idle 10)
  wine "$work/cross/bench/prechod-lateness.exe" "${idle[@]}" | tr -d '\r' >"$out/program-$r.txt"
  [ "$r" = 1 ] && awk '/^[0-9]/ { print $3 }' "$out/program-1.txt" >"$out/schedule.txt"
  wine "$work/cross/bench/bare-timer.exe" - <"$out/schedule.txt" | tr -d '\r' >"$out/bare-$r.txt"
  # The second column: how late the system woke the loop, where it waited for the tick.
  awk '$2 != "-" && /^[0-9]/ { print $2 }' "$out/program-$r.txt" >"$out/wake-$r.txt"
  read -r bm bp bn <<<"$(stats "$out/bare-$r.txt")"
  read -r pm pp pn <<<"$(stats "$out/program-$r.txt")"
  read -r wm wp wn <<<"$(stats "$out/wake-$r.txt")"
  printf '%-5s %-7s %-22s %-22s %-22s %s\n' "$r" "$load" "$bm / $bp ms" "$pm / $pp ms ($pn)" "$wm / $wp ms ($wn)" \
    "$(awk -v a="$pm" -v b="$bm" -v c="$pp" -v d="$bp" 'BEGIN { printf "%.2f / %.2f", a / b, c / d }')"
  echo "$r $bm $bp $pm $pp" >>"$out/rounds.txt"
done
# The median of column $1 of the rounds.
round_median() { awk -v c="$1" '{ print $c }' "$out/rounds.txt" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
bm=$(round_median 2) bp=$(round_median 3) pm=$(round_median 4) pp=$(round_median 5)
echo "medians of $rounds rounds: bare loop $bm / $bp ms, prechod $pm / $pp ms, ratio" \
  "$(awk -v a="$pm" -v b="$bm" -v c="$pp" -v d="$bp" 'BEGIN { printf "%.2f / %.2f", a / b, c / d }')"
grep -h '^#' "$out/program-1.txt" || true
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
kill "$openbox_pid" 2>/dev/null || true
