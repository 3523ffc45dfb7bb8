#!/usr/bin/env bash
# A long fuzz campaign: builds the targets with clang into BUILD_DIR and runs
# each named target for MINUTES (default 10) on a corpus kept in
# BUILD_DIR/campaign/TARGET, so a second campaign goes on from the first.
# Findings land in BUILD_DIR/campaign/TARGET-artifacts; the log of each run in
# BUILD_DIR/campaign/TARGET.log. Prints executions, coverage and findings.
#   tests/fuzz/campaign.sh BUILD_DIR [MINUTES] [picture loader_only loader icon]
# PRECHOD_FUZZ_JOBS runs that many fuzzing processes per target (default 1);
# PRECHOD_FUZZ_RUNS stops each target after that many runs (MINUTES 0: no
# time limit). tests/fuzz/merge.sh then keeps what the corpus has grown.
# ASan keeps no allocation stacks and a 16 MB quarantine (not 256 MB) unless
# ASAN_OPTIONS says otherwise: with ASan's defaults every run took a third
# to twice as long (stacks recorded for every allocation, fresh pages faulted in for blocks
# that stayed quarantined). Both sanitizers check as much as before; a
# finding's report lacks the allocation's stack until it is run again with
# the defaults, and a use after free is reported as such while the block is
# among the last 16 MB freed (later it may read memory given out again).
set -uo pipefail
export ASAN_OPTIONS=${ASAN_OPTIONS-malloc_context_size=0:quarantine_size_mb=16}

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [MINUTES] [TARGET...]" >&2
  exit 2
fi
build=$1
minutes=${2:-10}
shift $(($# >= 2 ? 2 : 1))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(picture loader_only loader icon)
here=$(cd "$(dirname "$0")" && pwd)
jobs=${PRECHOD_FUZZ_JOBS:-1}
source "$here/targets.sh"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
for target in "${targets[@]}"; do
  fuzz_seeds "$target" >/dev/null || exit 2
  cmake --build "$build" -j2 --target "fuzz_$target" >/dev/null || exit 1
done

status=0
for target in "${targets[@]}"; do
  dir="$build/campaign/$target"
  artifacts="$build/campaign/$target-artifacts"
  log="$build/campaign/$target.log"
  mkdir -p "$dir" "$artifacts"
  fuzz_extra_seeds "$target" "$dir"
  echo "fuzz_$target: $minutes min, log in $log, ASAN_OPTIONS=$ASAN_OPTIONS" >&2
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  [ -n "${PRECHOD_FUZZ_RUNS:-}" ] && parallel+=(-runs="$PRECHOD_FUZZ_RUNS")
  # shellcheck disable=SC2046
  (cd "$build/campaign" && "$build/fuzz_$target" \
    -max_total_time=$((minutes * 60)) \
    $(fuzz_options "$target") \
    "${parallel[@]}" \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" \
    "$dir" $(fuzz_seeds "$target") >"$log" 2>&1)
  rc=$?
  # With several jobs each writes its own log into the working folder.
  if [ "$jobs" -gt 1 ]; then
    cat "$build"/campaign/fuzz-*.log >>"$log" 2>/dev/null
    rm -f "$build"/campaign/fuzz-*.log
  fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | awk '{print $2}')
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | awk '{print $2}')
  findings=$(find "$artifacts" -type f | wc -l)
  echo "fuzz_$target: exit $rc, executions $execs, cov ${cov:-?}, ft ${ft:-?}, corpus $(find "$dir" -type f | wc -l) files, findings $findings"
  [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ] && status=1
done
exit $status
