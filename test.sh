#!/usr/bin/env bash
# Builds everything (setting the machine up first if needed) and runs the
# tests headless: unit tests, real-window tests under Xvfb, the web page in
# headless Chromium, the Windows program under wine, the fuzz run.
#   ./test.sh                 every test (what CI runs)
#   ./test.sh --quick         every test that needs no second build, no browser and no wine
#   ./test.sh LABEL...        the named groups only (ctest --print-labels in build/ lists them),
#                             e.g. ./test.sh scene story, ./test.sh web
# Other arguments that start with '-' go to ctest as they are (-R NAME, -V).
set -euo pipefail
cd "$(dirname "$0")"
quick=no
labels=()
ctest_args=()
for arg in "$@"; do
  case "$arg" in
    --quick) quick=yes ;;
    -*) ctest_args+=("$arg") ;;
    *) labels+=("$arg") ;;
  esac
done

if [ "$quick" = yes ]; then
  ./scripts/setup.sh tests
else
  ./scripts/setup.sh all
fi
./scripts/build.sh all
cd build
if [ "$quick" = yes ]; then
  ctest_args+=(-LE '^(build|browser|wine)$')
fi
if [ ${#labels[@]} -gt 0 ]; then
  pattern=$(IFS='|'; echo "${labels[*]}")
  ctest_args+=(-L "^($pattern)\$")
fi
ctest --output-on-failure --timeout 900 -j2 ${ctest_args[@]+"${ctest_args[@]}"}
