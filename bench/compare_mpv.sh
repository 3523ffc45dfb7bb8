#!/usr/bin/env bash
# The program beside a video player showing the same story: CPU and peak
# memory of build/prechod and of mpv (software decoding, X11 output) playing
# the story as a video, during the story (0-34 s) and after it (the program
# on "Happy End", the player paused on its last frame), each alone in a real
# window under its own Xvfb. Prints a Markdown table.
#
#   bench/compare_mpv.sh BUILD_DIR [VIDEO_FILE] [AFTER_SECONDS]   (default 20)
#
# Without VIDEO_FILE the video is made by `prechod-replay --video` (WebM);
# where the replay tool cannot make one, or mpv is not installed, the mpv
# column is skipped with the reason.
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: bench/compare_mpv.sh BUILD_DIR [VIDEO_FILE] [AFTER_SECONDS]}" && pwd)
VIDEO=${2:-}
AFTER=${3:-20}
OUT="$BUILD_DIR/mpv-comparison"
mkdir -p "$OUT"

# shellcheck source=../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
start_private_xvfb "$OUT/xvfb.log" || { echo "no Xvfb could be started" >&2; exit 1; }

now_ns() { date +%s%N; }
sleep_until() { while [ $(( $(now_ns) - start )) -lt $(( $1 * 1000000 )) ]; do sleep 0.05; done; }
cpu_ns() {
  local sum=0 t v
  for t in /proc/"$APP_PID"/task/*/schedstat; do
    v=$(cut -d' ' -f1 "$t" 2>/dev/null) || continue # a thread may end meanwhile
    sum=$(( sum + v ))
  done
  echo "$sum"
}
peak_kb() { awk '/^VmHWM/ { print $2 }' /proc/"$APP_PID"/status; }
percent() { awk -v c="$1" -v w="$2" 'BEGIN { printf "%.3f %%", 100 * c / w }'; }

# Runs "$@" in the background as APP_PID and samples it: CPU from start to
# 34 s and from 35 s to 35 s + AFTER, and the peak resident memory at the end.
# Sets DURING, AFTER_CPU and PEAK.
measure() {
  "$@" >"$OUT/app.out" 2>"$OUT/app.err" &
  APP_PID=$!
  start=$(now_ns)
  sleep_until 34000
  local c34 w34 cf wf ce we
  c34=$(cpu_ns); w34=$(now_ns)
  sleep_until 35000
  cf=$(cpu_ns); wf=$(now_ns)
  sleep_until $(( 35000 + AFTER * 1000 ))
  ce=$(cpu_ns); we=$(now_ns)
  PEAK=$(awk -v k="$(peak_kb)" 'BEGIN { printf "%.1f MB", k / 1024 }')
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  DURING=$(percent "$c34" "$(( w34 - start ))")
  AFTER_CPU=$(percent "$(( ce - cf ))" "$(( we - wf ))")
}

echo "machine: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

measure "$BUILD_DIR/prechod"
p_during=$DURING p_after=$AFTER_CPU p_peak=$PEAK

m_during="" m_skip=""
if ! command -v mpv >/dev/null; then
  m_skip="mpv is not installed"
elif [ -z "$VIDEO" ]; then
  VIDEO="$OUT/story.webm"
  if ! "$BUILD_DIR/prechod-replay" --until 34000 --video "$VIDEO" >"$OUT/replay.out" 2>"$OUT/replay.err"; then
    m_skip="this prechod-replay cannot make a video ($(head -1 "$OUT/replay.err")); pass one as VIDEO_FILE"
  fi
elif [ ! -r "$VIDEO" ]; then
  m_skip="no video at $VIDEO"
fi
if [ -z "$m_skip" ]; then
  fps=$(ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate -of csv=p=0 "$VIDEO" 2>/dev/null || true)
  [ "$fps" = "0/0" ] && fps="variable"
  measure mpv --no-config --really-quiet --no-audio --hwdec=no --vo=x11 --keep-open=yes --geometry=+200+126 "$VIDEO"
  m_during=$DURING m_after=$AFTER_CPU m_peak=$PEAK
fi

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
if [ -n "$m_skip" ]; then
  echo "mpv skipped: $m_skip" >&2
  echo "| | prechod |"
  echo "|---|---|"
  echo "| CPU while the story plays (0-34 s) | $p_during of a core |"
  echo "| CPU after the end (35-$(( 35 + AFTER )) s) | $p_after |"
  echo "| peak memory (VmHWM) | $p_peak |"
else
  echo "| | prechod | mpv, software decoding, X11 output ($(basename "$VIDEO"), frame rate ${fps:-?}) |"
  echo "|---|---|---|"
  echo "| CPU while the story plays (0-34 s) | $p_during of a core | $m_during |"
  echo "| CPU after the end (35-$(( 35 + AFTER )) s) | $p_after | $m_after (paused on the last frame) |"
  echo "| peak memory (VmHWM) | $p_peak | $m_peak |"
fi
