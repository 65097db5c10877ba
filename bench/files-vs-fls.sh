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

# 20 folders of 24 folders each: 500 folders; 40 files in each, 20,000 in
# all, of 100 to 4,000 bytes, with long names.
folders() {
  for ((t = 0; t < 20; ++t)); do
    printf 'Top folder %02d\n' "$t"
    for ((s = 0; s < 24; ++s)); do printf 'Top folder %02d/Sub folder %02d\n' "$t" "$s"; done
  done
}

fat32=$cache/files-fat32-20000.img
if [ ! -f "$fat32" ]; then
  echo "making $fat32 (once)" >&2
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  folders | python3 -c '
import os, sys
n = 0
for folder in sys.stdin.read().splitlines():
    os.makedirs(os.path.join(sys.argv[1], folder))
    for f in range(40):
        with open(os.path.join(sys.argv[1], folder, "Photo number %05d.jpg" % n), "wb") as out:
            out.write(bytes(100 + (n * 7919) % 3900))
        n += 1
' "$stage"
  truncate -s 300M "$fat32.new"
  mkfs.fat -F 32 -s 8 --invariant -i 4d6f7276 -n BENCH "$fat32.new" >/dev/null
  mcopy -s -i "$fat32.new" "$stage"/* ::/
  mv "$fat32.new" "$fat32"
  rm -rf "$stage"
fi

exfat=$cache/files-exfat-20000.img
if [ ! -f "$exfat" ]; then
  echo "making $exfat (once)" >&2
  truncate -s 300M "$exfat.new"
  mkfs.exfat -c 4K -L BENCH "$exfat.new" >/dev/null
  folders | python3 -c '
import sys
n = 0
for folder in sys.stdin.read().splitlines():
    print("d\t%s" % folder)
    for f in range(40):
        print("f\t%s/Photo number %05d.jpg\t%d" % (folder, n, 100 + (n * 7919) % 3900))
        n += 1
' | "$tree" "$exfat.new"
  mv "$exfat.new" "$exfat"
fi

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for image in "$fat32" "$exfat"; do
  walk_times=()
  fls_times=()
  # Interleaved, so that both see the same moments of a shared machine.
  for ((i = 0; i < runs; ++i)); do
    walk_times+=("$(seconds "$walker" "$image")")
    fls_times+=("$(seconds fls -r -p "$image")")
  done
  walk_median=$(printf '%s\n' "${walk_times[@]}" | median)
  fls_median=$(printf '%s\n' "${fls_times[@]}" | median)
  printf '\n%s\n' "$(basename "$image")"
  printf '  rows: walk %s, fls %s\n' "$("$walker" --list "$image" | wc -l)" "$(fls -r -p "$image" | grep -vc '^[vV]/')"
  printf '  files-walk median %.3f s  (runs: %s)\n' "$walk_median" "${walk_times[*]}"
  printf '  fls -r -p  median %.3f s  (runs: %s)\n' "$fls_median" "${fls_times[*]}"
  printf '  ratio walk/fls %.3f  (goal: at most 1.0)\n' "$(awk -v a="$walk_median" -v b="$fls_median" 'BEGIN { print a / b }')"
  printf '  memory: %s\n' "$("$walker" "$image")"
done
