#!/usr/bin/env bash
# Builds the fuzz targets with clang into BUILD_DIR and runs one of them for
# about 30 seconds on a copy of its seeds, so the repository is never
# written. Exits non-zero when the fuzzer finds a crash, a leak, undefined
# behaviour, a timeout or more memory than allowed.
#   tests/fuzz/run.sh BUILD_DIR [picture|loader_only|loader|icon]   (default: picture)
# PRECHOD_FUZZ_SECONDS overrides the running time.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [picture|loader_only|loader|icon]" >&2
  exit 2
fi
build=$1
target=${2:-picture}
here=$(cd "$(dirname "$0")" && pwd)
seconds=${PRECHOD_FUZZ_SECONDS:-30}
source "$here/targets.sh"
fuzz_seeds "$target" >/dev/null # refuses an unknown target

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "fuzz_$target"

work="$build/run-$target"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
fuzz_extra_seeds "$target" "$work/corpus"
# New inputs go to the first folder only; the seed folders are read as they are.
# shellcheck disable=SC2046
"$build/fuzz_$target" \
  -max_total_time="$seconds" \
  $(fuzz_options "$target") \
  -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" \
  "$work/corpus" $(fuzz_seeds "$target")
