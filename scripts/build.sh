#!/usr/bin/env bash
# Configures (once) and builds into build/; a second run reuses the build.
#   build.sh program   only what playing needs: the launcher build/prechod and the
#                      program proper it runs, without the tools and tests
#   build.sh all       everything: the program, the tools, the tests (the default)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-all}" in
  program)
    # A build configured for everything before serves as it is.
    if [ ! -f build/CMakeCache.txt ]; then
      cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRECHOD_TOOLS=OFF -DBUILD_TESTING=OFF >/dev/null
    fi
    # The launcher's target depends on the program proper, so this builds both.
    cmake --build build -j"$(nproc)" --target prechod-launcher
    ;;
  all)
    # Turns the tools and tests on in a build that ./run.sh configured.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRECHOD_TOOLS=ON -DBUILD_TESTING=ON >/dev/null
    cmake --build build -j"$(nproc)"
    ;;
  *) echo "usage: build.sh [program|all]" >&2; exit 2 ;;
esac
