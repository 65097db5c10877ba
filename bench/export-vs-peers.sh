#!/usr/bin/env bash
# Times `morvane --export` against what a user would otherwise use to get
# the same bytes off a card, in one run, each writing into a fresh folder on
# the same file system:
#   - one 1 GiB file of a FAT32 image of 4 KiB clusters, against
#     `dd iflag=direct` of the same clusters (goal: at most 1.1x);
#   - a tree of 20,000 files in 500 folders (the image of files-vs-fls.sh),
#     against `mcopy -s` (mtools) and `tsk_recover -a` (The Sleuth Kit)
#     (goal: at most 1.0x the faster of them).
# Prints the median wall time of each over RUNS runs (default 3; the runs
# are interleaved, so that all see the same moments of a shared machine)
# and the ratios.
#
#   bench/export-vs-peers.sh [BUILD_DIR]   (default: build/test, where scripts/test builds)
#
# The images are made once and kept in $CACHE (default ~/.cache/morvane-bench);
# the copies go to $WORK (default: a folder of its own under /var/tmp, which
# unlike /tmp is no RAM disk on most systems), removed after each run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/lib.sh"
build=${1:-$root/build/test}
program=$build/app/morvane
runs=${RUNS:-3}
cache=${CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane-bench}
export TZ=UTC LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1302220800

[ -x "$program" ] || { echo "no morvane at $program" >&2; exit 2; }
for tool in dd mcopy tsk_recover istat python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (dd, mtools, sleuthkit, python3)" >&2; exit 2; }
done
mkdir -p "$cache"
work=$(mktemp -d "${WORK:-/var/tmp}/morvane-export-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The tree: the image files-vs-fls.sh times, shared through the cache.
tree=$cache/files-fat32-20000.img
make_fat32_tree "$tree"

big=$cache/export-fat32-1gib.img
if [ ! -f "$big" ]; then
  echo "making $big (once)" >&2
  stage=$(mktemp -d "${WORK:-/var/tmp}/morvane-export-stage.XXXXXX")
  # Bytes that no layer can skip as zeros, the same every time.
  python3 -c '
import hashlib, sys
block = b"".join(hashlib.sha256(b"morvane %d" % i).digest() for i in range(32768))  # 1 MiB
with open(sys.argv[1], "wb") as out:
    for i in range(1024):
        out.write(block[i % 997:] + block[:i % 997])
' "$stage/BIG.BIN"
  truncate -s 1100M "$big.new"
  mkfs.fat -F 32 -s 8 --invariant -i 4d6f7276 -n BENCH "$big.new" >/dev/null
  mcopy -i "$big.new" "$stage/BIG.BIN" ::/
  rm -rf "$stage"
  mv "$big.new" "$big"
fi

# Where BIG.BIN's clusters lie: the first of its sectors as istat lists
# them; on a volume that held nothing else they follow one another.
inode=$(fls "$big" | awk -F'[ :\t]+' '$NF == "BIG.BIN" { print $2 }')
first=$(istat "$big" "$inode" | awk '/^Sectors:/ { getline; if (!done) print $1; done = 1 }')
sectors=$(istat "$big" "$inode" | awk '/^Sectors:/ { s = 1; next } s { for (i = 1; i <= NF; ++i) if ($i != 0) n++ } END { print n }')
bytes=$((1 << 30))
[ "$sectors" -eq $((bytes / 512)) ] || { echo "BIG.BIN is not in $((bytes / 512)) sectors ($sectors)" >&2; exit 2; }

# morvane exits 0 for a clean save; anything else is no figure.
export_into() { "$program" --export "$1" --to "$2" "${@:3}" >/dev/null && sync -f "$2"; }
dd_into() {
  dd if="$big" of="$1/BIG.BIN" bs=1M iflag=direct,skip_bytes,count_bytes skip=$((first * 512)) count="$bytes" status=none &&
    sync -f "$1"
}
mcopy_into() { mcopy -s -n -i "$tree" '::/*' "$1/" && sync -f "$1"; }
tsk_into() { tsk_recover -a "$tree" "$1" && sync -f "$1"; }
fresh() { rm -rf "$work/out"; mkdir "$work/out"; }

# Once, untimed: the copies agree, so that the times compare like with like.
fresh; export_into "$big" "$work/out" BIG.BIN; mv "$work/out/BIG.BIN" "$work/morvane.bin"
fresh; dd_into "$work/out"; cmp "$work/morvane.bin" "$work/out/BIG.BIN" || { echo "dd and morvane disagree" >&2; exit 2; }
rm -f "$work/morvane.bin"

export_times=()
dd_times=()
for ((i = 0; i < runs; ++i)); do
  fresh; export_times+=("$(seconds export_into "$big" "$work/out" BIG.BIN 2>/dev/null)")
  fresh; dd_times+=("$(seconds dd_into "$work/out" 2>/dev/null)")
done
export_median=$(median "${export_times[@]}")
dd_median=$(median "${dd_times[@]}")
printf '\none 1 GiB file (%s)\n' "$(basename "$big")"
printf '  morvane --export     median %.3f s  (runs: %s)\n' "$export_median" "${export_times[*]}"
printf '  dd iflag=direct      median %.3f s  (runs: %s)\n' "$dd_median" "${dd_times[*]}"
printf '  ratio morvane/dd %s  (goal: at most 1.1)\n' "$(ratio "$export_median" "$dd_median" %.3f)"

tree_times=()
mcopy_times=()
tsk_times=()
for ((i = 0; i < runs; ++i)); do
  fresh; tree_times+=("$(seconds export_into "$tree" "$work/out" 2>/dev/null)")
  fresh; mcopy_times+=("$(seconds mcopy_into "$work/out" 2>/dev/null)")
  fresh; tsk_times+=("$(seconds tsk_into "$work/out" 2>/dev/null)")
done
fresh; export_into "$tree" "$work/out"
saved=$(find "$work/out" -type f ! -name 'morvane-*' | wc -l)
tree_median=$(median "${tree_times[@]}")
mcopy_median=$(median "${mcopy_times[@]}")
tsk_median=$(median "${tsk_times[@]}")
faster=$(awk -v a="$mcopy_median" -v b="$tsk_median" 'BEGIN { print (a < b ? a : b) }')
printf '\na tree of %s files (%s)\n' "$saved" "$(basename "$tree")"
printf '  morvane --export     median %.3f s  (runs: %s)\n' "$tree_median" "${tree_times[*]}"
printf '  mcopy -s             median %.3f s  (runs: %s)\n' "$mcopy_median" "${mcopy_times[*]}"
printf '  tsk_recover -a       median %.3f s  (runs: %s)\n' "$tsk_median" "${tsk_times[*]}"
printf '  ratio morvane/faster %s  (goal: at most 1.0)\n' "$(ratio "$tree_median" "$faster" %.3f)"
