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
# A virtual disk's speed moves with how much of a freshly written image its
# host still caches, by a factor of three between runs. So the image is
# synced and read once by each tool before any run is timed, the order of
# the tools turns with every run, and besides the ratio of the medians the
# median of the ratios within each run is shown: the search and dd of one
# run see the same moment of the disk. dd is also run with the searcher's
# chunk size (4 MiB), which tells the cost of reading from the cost of
# looking through what was read.
#
#   bench/search-vs-dd.sh [path/to/search-throughput] [IMAGE]
#
# Without IMAGE a file of random bytes ending in the mark is made under
# ${TMPDIR:-/tmp} (which must be on a disk, not in memory) and removed again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
searcher=${1:-$root/build/test/bench/search-throughput}  # where scripts/test builds it
image=${2:-}
runs=${RUNS:-9}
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
  sync "$image"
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
  local search=("$searcher" --worker "$target" "$mark" cp932)
  local dd1=(dd if="$target" of=/dev/null bs=1M iflag=direct)
  local dd4=(dd if="$target" of=/dev/null bs=4M iflag=direct)
  local grepc=(env LC_ALL=C grep -c -F -a "$mark" "$target")
  # One untimed pass of each, so that the host's cache is as settled for the
  # first timed run as for the last.
  seconds "${search[@]}" >/dev/null
  seconds "${dd1[@]}" >/dev/null
  seconds "${grepc[@]}" >/dev/null
  local search_times=() dd_times=() dd4_times=() grep_times=() pair_ratios=()
  # Interleaved, so that all see the same moments of a shared machine, and
  # each run in another order, so that none always follows the same one.
  local i s d d4 g
  for ((i = 0; i < runs; ++i)); do
    if ((i % 2 == 0)); then
      s=$(seconds "${search[@]}"); d=$(seconds "${dd1[@]}")
      d4=$(seconds "${dd4[@]}"); g=$(seconds "${grepc[@]}")
    else
      g=$(seconds "${grepc[@]}"); d4=$(seconds "${dd4[@]}")
      d=$(seconds "${dd1[@]}"); s=$(seconds "${search[@]}")
    fi
    search_times+=("$s"); dd_times+=("$d"); dd4_times+=("$d4"); grep_times+=("$g")
    pair_ratios+=("$(awk -v s="$s" -v d="$d" 'BEGIN { printf "%.3f\n", s / d }')")
  done
  local r
  s=$(printf '%s\n' "${search_times[@]}" | median)
  d=$(printf '%s\n' "${dd_times[@]}" | median)
  d4=$(printf '%s\n' "${dd4_times[@]}" | median)
  g=$(printf '%s\n' "${grep_times[@]}" | median)
  r=$(printf '%s\n' "${pair_ratios[@]}" | median)
  printf '\n%s: %s (%s bytes)\n' "$label" "$target" "$(blockdev --getsize64 "$target" 2>/dev/null || stat -c %s "$target")"
  printf '  search-throughput  median %.3f s  (runs: %s)\n' "$s" "${search_times[*]}"
  printf '  dd bs=1M direct    median %.3f s  (runs: %s)\n' "$d" "${dd_times[*]}"
  printf '  dd bs=4M direct    median %.3f s  (runs: %s)\n' "$d4" "${dd4_times[*]}"
  printf '  grep -c -F -a      median %.3f s  (runs: %s)\n' "$g" "${grep_times[*]}"
  awk -v s="$s" -v d="$d" -v d4="$d4" -v g="$g" -v r="$r" 'BEGIN {
    printf "  search/dd %.3f (target at most 1.1)   median of each run'"'"'s search/dd %.3f\n", s / d, r
    printf "  search/dd-4M %.3f   search/grep %.3f\n", s / d4, s / g }'
}

$root_user || echo "not root: the page cache is not dropped between runs, and there is no loop device" >&2
measure "$image" "image file"
if $root_user; then
  loop=$(losetup --find --show --read-only "$image")
  measure "$loop" "loop device"
fi
