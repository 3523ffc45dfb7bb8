# The fuzz targets' seeds and limits, shared by run.sh and campaign.sh.
# shellcheck shell=bash
fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The seed folders (and files) of a target.
fuzz_seeds() {
  case $1 in
    picture) echo "$fuzz_root/tests/fuzz/corpus $fuzz_root/tests/malformed" ;;
    loader) echo "$fuzz_root/tests/fuzz/corpus-loader" ;;
    icon) echo "$fuzz_root/tests/fuzz/corpus-icon" ;;
    *) echo "unknown fuzz target: $1 (picture, loader or icon)" >&2; return 2 ;;
  esac
}

# Seeds kept elsewhere in the tree, copied into the working corpus FOLDER:
# the loader starts from the stored description itself.
fuzz_extra_seeds() {
  case $1 in
    loader) cp "$fuzz_root/prechod/prechod.dfm" "$2/" ;;
  esac
}

# libFuzzer's limits: a run of one input takes at most 10 s and 2 GB, and a
# description may grow to 64 KB (the stored one is 7 KB).
fuzz_options() {
  local common="-timeout=10 -rss_limit_mb=2048"
  case $1 in
    loader) echo "$common -max_len=65536" ;;
    *) echo "$common" ;;
  esac
}
