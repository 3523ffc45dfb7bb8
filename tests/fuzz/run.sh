#!/usr/bin/env bash
# Builds the picture-reader fuzzer with clang into BUILD_DIR and runs it for
# about 30 seconds on a copy of the seed corpus, so the repository is never
# written. Exits non-zero when the fuzzer finds a crash.
#   tests/fuzz/run.sh BUILD_DIR
# PRECHOD_FUZZ_SECONDS overrides the running time.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$1
here=$(cd "$(dirname "$0")" && pwd)
seconds=${PRECHOD_FUZZ_SECONDS:-30}

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

rm -rf "$build/corpus" "$build/artifacts"
mkdir -p "$build/artifacts"
cp -r "$here/corpus" "$build/corpus"

# New inputs go to the first folder only; the malformed blocks are read as
# further seeds.
"$build/fuzz_picture" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$here/../malformed"
