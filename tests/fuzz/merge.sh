#!/usr/bin/env bash
# Keeps what campaigns have grown, small: runs libFuzzer's -merge=1 over the
# corpora of the named targets in BUILD_DIR/campaign (see campaign.sh) and
# the grown corpus kept in tests/fuzz/grown/, on top of the written seeds,
# and keeps in tests/fuzz/grown/ only the inputs that add coverage to those
# seeds. The two loader targets share one grown corpus, merged by the
# playing target (which loads too).
#   tests/fuzz/merge.sh BUILD_DIR [picture loader icon]
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [picture loader icon]" >&2
  exit 2
fi
build=$1
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(picture loader icon)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/targets.sh"

for target in "${targets[@]}"; do
  fuzz_seeds "$target" >/dev/null
  grown=$(fuzz_grown "$target")
  inputs=()
  for t in "$target" $([ "$target" = loader ] && echo loader_only); do
    [ -d "$build/campaign/$t" ] && inputs+=("$build/campaign/$t")
  done
  [ -d "$grown" ] && inputs+=("$grown")
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "$target: nothing grown in $build/campaign" >&2
    continue
  fi
  work=$(mktemp -d)
  # The written seeds first: only what adds to them is copied in beside them.
  for seeds in $(fuzz_seeds "$target"); do
    [ "$seeds" != "$grown" ] && [ -d "$seeds" ] && find "$seeds" -maxdepth 1 -type f -exec cp {} "$work/" \;
  done
  fuzz_extra_seeds "$target" "$work"
  (cd "$work" && ls) | sort >"$work.before"
  # shellcheck disable=SC2046
  # Inputs that crash or time out are left out (and their copies with them).
  if ! "$build/fuzz_$target" -merge=1 $(fuzz_options "$target") -artifact_prefix="$work.left-out-" \
    "$work" "${inputs[@]}" >"$work.log" 2>&1; then
    cat "$work.log" >&2
    rm -rf "$work" "$work".*
    exit 1
  fi
  rm -rf "$grown"
  mkdir -p "$grown"
  comm -13 "$work.before" <(cd "$work" && ls | sort) | while read -r name; do cp "$work/$name" "$grown/"; done
  echo "$target: $(find "$grown" -type f | wc -l) inputs, $(du -sb "$grown" | cut -f1) bytes kept in $grown"
  rm -rf "$work" "$work".*
  # Campaigns may run with lighter ASan settings (see campaign.sh), and a
  # merge checks no leaks: every input kept is run once more with ASan's
  # defaults and the leak check, which fails the merge on any finding. The
  # defaults take up to twice as long, so an input gets three times the
  # merge's time.
  # shellcheck disable=SC2046
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/fuzz_$target" $(fuzz_options "$target") \
    -timeout=$((3 * ${PRECHOD_FUZZ_TIMEOUT:-10})) \
    $(find $(fuzz_seeds "$target") "$grown" -type f | sort -u) >"$work.check.log" 2>&1; then
    cat "$work.check.log" >&2
    echo "$target: an input kept fails under ASan's defaults (log above)" >&2
    rm -f "$work.check.log"
    exit 1
  fi
  echo "$target: $(grep -c '^Executed ' "$work.check.log") inputs run clean with ASan's defaults and the leak check"
  rm -f "$work.check.log"
done
