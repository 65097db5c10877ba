#!/usr/bin/env bash
# Times the file walk (files-walk: the whole list and the cluster map, read
# through the image-file devices as the window reads a drive) against
# `fls -r -p` of The Sleuth Kit on the same image, in one run, both writing
# to /dev/null: a FAT32 image of 20,000 files in 500 folders made by mtools,
# and an exFAT image like it made by the tests' own writer. Prints the
# median wall time of each over RUNS runs, their ratio (goal: at most 1.0),
# and the bytes the walk keeps per file (goal: at most 256).
#
#   bench/files-vs-fls.sh [BUILD_DIR]   (default: build/test, where scripts/test builds)
#
# The images are made once and kept in $CACHE (default ~/.cache/morvane-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/lib.sh"
build=${1:-$root/build/test}
walker=$build/bench/files-walk
tree=$build/tests/support/morvane_exfat_tree
runs=${RUNS:-5}
cache=${CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane-bench}
export TZ=UTC LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1302220800

[ -x "$walker" ] || { echo "no files-walk at $walker (build with -DMORVANE_BENCH=ON)" >&2; exit 2; }
[ -x "$tree" ] || { echo "no morvane_exfat_tree at $tree" >&2; exit 2; }
command -v fls >/dev/null || { echo "fls (sleuthkit) is not installed" >&2; exit 2; }
mkdir -p "$cache"

fat32=$cache/files-fat32-20000.img
exfat=$cache/files-exfat-20000.img
make_fat32_tree "$fat32"
make_exfat_tree "$exfat" "$tree"

for image in "$fat32" "$exfat"; do
  walk_times=()
  fls_times=()
  # Interleaved, so that both see the same moments of a shared machine.
  for ((i = 0; i < runs; ++i)); do
    walk_times+=("$(seconds "$walker" "$image")")
    fls_times+=("$(seconds fls -r -p "$image")")
  done
  walk_median=$(median "${walk_times[@]}")
  fls_median=$(median "${fls_times[@]}")
  printf '\n%s\n' "$(basename "$image")"
  printf '  rows: walk %s, fls %s\n' "$("$walker" --list "$image" | wc -l)" "$(fls -r -p "$image" | grep -vc '^[vV]/')"
  printf '  files-walk median %.3f s  (runs: %s)\n' "$walk_median" "${walk_times[*]}"
  printf '  fls -r -p  median %.3f s  (runs: %s)\n' "$fls_median" "${fls_times[*]}"
  printf '  ratio walk/fls %.3f  (goal: at most 1.0)\n' "$(ratio "$walk_median" "$fls_median")"
  printf '  memory: %s\n' "$("$walker" "$image")"
done
