# Sourced by the real-time measurements (after scripts/xvfb.sh): the load
# average to print beside every figure, and the "loaded" condition, two busy
# processes at the same priority, stopped again on exit.

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

BUSY_PIDS=()
start_busy() {
  local _
  for _ in 1 2; do
    sh -c 'while :; do :; done' &
    BUSY_PIDS+=($!)
  done
}
stop_busy() {
  local pid
  for pid in "${BUSY_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${BUSY_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  BUSY_PIDS=()
}
trap 'stop_busy; cleanup' EXIT
