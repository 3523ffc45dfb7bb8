#!/usr/bin/env bash
# Builds everything (setting the machine up first if needed) and runs every
# test headless: unit tests, real-window tests under Xvfb, the fuzz run.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh all
./scripts/build.sh all
cd build
ctest --output-on-failure --timeout 900 -j2 "$@"
