#!/usr/bin/env bash
# Builds prechod (setting the machine up first if needed) and plays the cartoon.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY is not set); start an X session or use Xvfb" >&2
  exit 1
fi
./scripts/setup.sh program
./scripts/build.sh program
exec ./build/prechod
