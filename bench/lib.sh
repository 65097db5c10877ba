# shellcheck shell=bash
# What the comparison scripts of bench/ share; sourced by them, never run:
# the wall time of one run, the median of such times and the ratio of two,
# and the images of 20,000 files in 500 folders that several of them time.
# The scripts run under `set -euo pipefail`.

# The wall time of one run of the command in seconds, its stdout thrown
# away (redirect the call's stderr to throw that away too). Returns the
# command's status, so that a failed run ends the benchmark instead of
# giving a figure; a caller to whom some failures are no failure says so.
seconds() {
  local start end status=0
  start=$(date +%s.%N)
  "$@" >/dev/null || status=$?
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
  return "$status"
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# A / B, printed with FORMAT (default as awk prints a number).
ratio() { awk -v a="$1" -v b="$2" -v f="${3:-%.6g}" 'BEGIN { printf f, a / b }'; }

# The tree of the images below: 20 folders of 24 folders each, 500 folders;
# 40 files in each, 20,000 in all, of 100 to 4,000 bytes, with long names.
tree_folders() {
  for ((t = 0; t < 20; ++t)); do
    printf 'Top folder %02d\n' "$t"
    for ((s = 0; s < 24; ++s)); do printf 'Top folder %02d/Sub folder %02d\n' "$t" "$s"; done
  done
}

# Makes IMAGE, the tree on a 300 MiB FAT32 volume written by mtools, unless
# it is there. A subshell, so that its trap leaves the caller's alone.
make_fat32_tree() (
  image=$1
  [ ! -f "$image" ] || exit 0
  echo "making $image (once)" >&2
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  tree_folders | python3 -c '
import os, sys
n = 0
for folder in sys.stdin.read().splitlines():
    os.makedirs(os.path.join(sys.argv[1], folder))
    for f in range(40):
        with open(os.path.join(sys.argv[1], folder, "Photo number %05d.jpg" % n), "wb") as out:
            out.write(bytes(100 + (n * 7919) % 3900))
        n += 1
' "$stage"
  truncate -s 300M "$image.new"
  mkfs.fat -F 32 -s 8 --invariant -i 4d6f7276 -n BENCH "$image.new" >/dev/null
  mcopy -s -i "$image.new" "$stage"/* ::/
  mv "$image.new" "$image"
)

# Makes IMAGE, the tree on a 300 MiB exFAT volume written by the tests' own
# writer WRITER (morvane_exfat_tree), unless it is there.
make_exfat_tree() (
  image=$1
  writer=$2
  [ ! -f "$image" ] || exit 0
  echo "making $image (once)" >&2
  truncate -s 300M "$image.new"
  mkfs.exfat -c 4K -L BENCH "$image.new" >/dev/null
  tree_folders | python3 -c '
import sys
n = 0
for folder in sys.stdin.read().splitlines():
    print("d\t%s" % folder)
    for f in range(40):
        print("f\t%s/Photo number %05d.jpg\t%d" % (folder, n, 100 + (n * 7919) % 3900))
        n += 1
' | "$writer" "$image.new"
  mv "$image.new" "$image"
)
