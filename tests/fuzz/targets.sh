# The fuzz targets' seeds and limits, shared by run.sh and campaign.sh.
# shellcheck shell=bash
fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The seed folders (and files) of a target: the written seeds, then what
# campaigns have grown from them (tests/fuzz/grown/, kept by merge.sh) when
# there is any.
fuzz_seeds() {
  local grown
  case $1 in
    picture) echo -n "$fuzz_root/tests/fuzz/corpus $fuzz_root/tests/malformed" ;;
    loader | loader_only) echo -n "$fuzz_root/tests/fuzz/corpus-loader" ;;
    icon) echo -n "$fuzz_root/tests/fuzz/corpus-icon" ;;
    *) echo "unknown fuzz target: $1 (picture, loader_only, loader or icon)" >&2; return 2 ;;
  esac
  # Not the playing loader's: many grown descriptions are full ones that
  # play for seconds each (a scene rescaled 13 times takes more than the
  # 10 s allowed on a busy machine), which would leave a short run no time.
  grown=$(fuzz_grown "$1")
  [ "$1" != loader ] && [ -d "$grown" ] && echo -n " $grown"
  echo
}

# Seeds kept elsewhere in the tree, or made from it, put into the working
# corpus FOLDER: the loaders start from the stored description itself and
# from its variants listed in loader-edits.txt.
fuzz_extra_seeds() {
  case $1 in
    loader | loader_only) cp "$fuzz_root/prechod/prechod.dfm" "$2/" && fuzz_loader_variants "$2" ;;
  esac
}

# Writes into FOLDER each seed of loader-edits.txt: the stored description
# with the listed lines replaced by one line, or removed. Refuses a table
# whose lines lie outside the description.
fuzz_loader_variants() {
  awk -v out="$1" '
    FNR == NR { line[FNR] = $0; count = FNR; next }
    /^#/ || NF == 0 { next }
    {
      name = $1; range = $2
      first = range; last = range
      if (split(range, ends, "-") == 2) { first = ends[1]; last = ends[2] }
      first += 0; last += 0
      if (first < 1 || last < first || last > count) {
        print "loader-edits.txt: lines " range " of " name " are not in the description" > "/dev/stderr"
        failed = 1; exit
      }
      bar = index($0, "|")
      file = out "/" name
      printf "" > file
      for (i = 1; i <= count; ++i) {
        if (i == first && bar) print substr($0, bar + 1) > file
        if (i < first || i > last) print line[i] > file
      }
      close(file)
    }
    END { exit failed }
  ' "$fuzz_root/prechod/prechod.dfm" "$fuzz_root/tests/fuzz/loader-edits.txt"
}

# libFuzzer's limits: a run of one input takes at most 10 s and 2 GB, and a
# description may grow to 64 KB (the stored one is 7 KB). A campaign run at
# low priority on a busy machine may take longer for the same work:
# PRECHOD_FUZZ_TIMEOUT gives it more seconds.
#
# The playing loader's time per input ranges from a millisecond (refused at
# once) to seconds (a scene rescaled many times over, played 40 s), and
# libFuzzer mutates slow inputs as often as fast ones unless told to give
# inputs less turns the longer they take.
fuzz_options() {
  local common="-timeout=${PRECHOD_FUZZ_TIMEOUT:-10} -rss_limit_mb=2048"
  case $1 in
    loader) echo "$common -max_len=65536 -entropic_scale_per_exec_time=1" ;;
    loader_only) echo "$common -max_len=65536" ;;
    *) echo "$common" ;;
  esac
}

# The grown corpus that seeds a target (the two loader targets share one).
fuzz_grown() {
  case $1 in
    loader | loader_only) echo "$fuzz_root/tests/fuzz/grown/loader" ;;
    *) echo "$fuzz_root/tests/fuzz/grown/$1" ;;
  esac
}
