#!/usr/bin/env bash
# The searcher finding a mark placed at the end of a 1 GiB image, against
# `dd iflag=direct` reading it and `grep -c -F -a` finding the same text, in
# one run, over the image file and over a loop device of it (root only).
# Every run starts with the page cache dropped (root only), so that none of
# the three reads what an earlier one left in memory: dd and the searcher
# bypass the cache anyway, grep and the loop device's backing file would not.
# Prints each one's median wall time over RUNS runs and the ratios; the
# search should take at most 1.1 times dd's time.
#
#   bench/search-vs-dd.sh [path/to/search-throughput] [IMAGE]
#
# Without IMAGE a file of random bytes ending in the mark is made under
# ${TMPDIR:-/tmp} (which must be on a disk, not in memory) and removed again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
searcher=${1:-$root/build/test/bench/search-throughput}  # where scripts/test builds it
image=${2:-}
runs=${RUNS:-5}
mark=MORVANE-FIND-END

[ -x "$searcher" ] || { echo "no searcher at $searcher (build with -DMORVANE_BENCH=ON)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/search-vs-dd.XXXXXX")
loop=
cleanup() {
  [ -n "$loop" ] && losetup -d "$loop"
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "$image" ]; then
  image=$work/drive.img
  head -c $((1024 * 1024 * 1024 - ${#mark})) /dev/urandom >"$image"
  printf '%s' "$mark" >>"$image"
fi

root_user=false
[ "$(id -u)" -eq 0 ] && root_user=true
drop_caches() {
  if $root_user; then
    sync
    echo 3 >/proc/sys/vm/drop_caches
  fi
}

# Wall time of one run of the command, in seconds, its output discarded.
seconds() {
  local start end
  drop_caches
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || [ $? -eq 1 ]  # grep -c exits 1 when it counts 0
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure() {
  local target=$1 label=$2
  local hit
  hit=$("$searcher" --worker "$target" "$mark" cp932 2>/dev/null)
  [ "$hit" -eq $(($(blockdev --getsize64 "$target" 2>/dev/null || stat -c %s "$target") - ${#mark})) ] ||
    { echo "the searcher found the mark at $hit in $target" >&2; exit 1; }
  local search_times=() dd_times=() grep_times=()
  # Interleaved, so that all three see the same moments of a shared machine.
  for ((i = 0; i < runs; ++i)); do
    search_times+=("$(seconds "$searcher" --worker "$target" "$mark" cp932)")
    dd_times+=("$(seconds dd if="$target" of=/dev/null bs=1M iflag=direct)")
    grep_times+=("$(seconds env LC_ALL=C grep -c -F -a "$mark" "$target")")
  done
  local s d g
  s=$(printf '%s\n' "${search_times[@]}" | median)
  d=$(printf '%s\n' "${dd_times[@]}" | median)
  g=$(printf '%s\n' "${grep_times[@]}" | median)
  printf '\n%s: %s (%s bytes)\n' "$label" "$target" "$(blockdev --getsize64 "$target" 2>/dev/null || stat -c %s "$target")"
  printf '  search-throughput  median %.3f s  (runs: %s)\n' "$s" "${search_times[*]}"
  printf '  dd iflag=direct    median %.3f s  (runs: %s)\n' "$d" "${dd_times[*]}"
  printf '  grep -c -F -a      median %.3f s  (runs: %s)\n' "$g" "${grep_times[*]}"
  awk -v s="$s" -v d="$d" -v g="$g" 'BEGIN { printf "  search/dd %.3f (target at most 1.1)   search/grep %.3f\n", s / d, s / g }'
}

$root_user || echo "not root: the page cache is not dropped between runs, and there is no loop device" >&2
measure "$image" "image file"
if $root_user; then
  loop=$(losetup --find --show --read-only "$image")
  measure "$loop" "loop device"
fi
