#!/usr/bin/env bash
# Times a whole check (`morvane --check`, read through the image-file
# devices as the window reads a drive) against `fsck.fat -n` and
# `fsck.exfat -n` on the same image, in one run, all writing to /dev/null: a
# FAT32 image of 20,000 files in 500 folders made by mtools, and an exFAT
# image like it made by the tests' own writer (the images of
# bench/files-vs-fls.sh, shared through the cache). Prints the median wall
# time of each over RUNS runs, their ratio (goal: at most 1.0), the peak
# resident memory of each (with GNU time), and the check's memory per file:
# its peak over that of the same check on the volume fresh from mkfs, per
# file of the tree.
#
#   bench/check-vs-fsck.sh [BUILD_DIR]   (default: build/test, where scripts/test builds)
#
# The images are made once and kept in $CACHE (default ~/.cache/morvane-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/lib.sh"
build=${1:-$root/build/test}
morvane=$build/app/morvane
tree=$build/tests/support/morvane_exfat_tree
runs=${RUNS:-5}
cache=${CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane-bench}
files=20000
export TZ=UTC LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1302220800

[ -x "$morvane" ] || { echo "no morvane at $morvane" >&2; exit 2; }
[ -x "$tree" ] || { echo "no morvane_exfat_tree at $tree" >&2; exit 2; }
command -v fsck.fat >/dev/null || { echo "fsck.fat (dosfstools) is not installed" >&2; exit 2; }
command -v fsck.exfat >/dev/null || { echo "fsck.exfat (exfatprogs) is not installed" >&2; exit 2; }
gnu_time=
if /usr/bin/time -v true >/dev/null 2>&1; then
  gnu_time=/usr/bin/time
else
  echo "GNU time is not installed (package time): memory is not measured" >&2
fi
mkdir -p "$cache"

fat32=$cache/files-fat32-20000.img
exfat=$cache/files-exfat-20000.img
make_fat32_tree "$fat32"
make_exfat_tree "$exfat" "$tree"

# The same volumes fresh, for the memory that does not grow with the files.
fresh_fat32=$cache/check-fat32-fresh.img
if [ ! -f "$fresh_fat32" ]; then
  truncate -s 300M "$fresh_fat32.new"
  mkfs.fat -F 32 -s 8 --invariant -i 4d6f7276 -n BENCH "$fresh_fat32.new" >/dev/null
  mv "$fresh_fat32.new" "$fresh_fat32"
fi
fresh_exfat=$cache/check-exfat-fresh.img
if [ ! -f "$fresh_exfat" ]; then
  truncate -s 300M "$fresh_exfat.new"
  mkfs.exfat -c 4K -L BENCH "$fresh_exfat.new" >/dev/null
  mv "$fresh_exfat.new" "$fresh_exfat"
fi

# A checker's exit status 1 says what it found, so it is no failure here;
# morvane's 2 says it could not check, and ends the benchmark.
check() {
  local status=0
  "$morvane" --check "$1" 2>/dev/null || status=$?
  if [ "$status" -ge 2 ]; then
    echo "morvane --check $1 exited with $status" >&2
    return 2
  fi
}
# Peak resident memory in KiB, or "-" without GNU time.
peak_kib() {
  [ -n "$gnu_time" ] || { echo -; return; }
  "$gnu_time" -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

for pair in "$fat32 $fresh_fat32 fsck.fat" "$exfat $fresh_exfat fsck.exfat"; do
  read -r image fresh fsck <<<"$pair"
  check_times=()
  fsck_times=()
  # Interleaved, so that both see the same moments of a shared machine.
  for ((i = 0; i < runs; ++i)); do
    check_times+=("$(seconds check "$image")")
    fsck_times+=("$(seconds "$fsck" -n "$image" 2>/dev/null || true)")
  done
  check_median=$(median "${check_times[@]}")
  fsck_median=$(median "${fsck_times[@]}")
  status=0
  "$morvane" --check "$image" >/dev/null 2>&1 || status=$?
  printf '\n%s\n' "$(basename "$image")"
  printf '  morvane --check exit %s, %s finding(s) above information\n' "$status" \
    "$("$morvane" --check "$image" 2>/dev/null | grep -cv '^info' || true)"
  printf '  morvane --check median %.3f s  (runs: %s)\n' "$check_median" "${check_times[*]}"
  printf '  %-15s median %.3f s  (runs: %s)\n' "$fsck -n" "$fsck_median" "${fsck_times[*]}"
  printf '  ratio check/%s %.3f  (goal: at most 1.0)\n' "$fsck" \
    "$(ratio "$check_median" "$fsck_median")"
  check_peak=$(peak_kib "$morvane" --check "$image")
  fresh_peak=$(peak_kib "$morvane" --check "$fresh")
  fsck_peak=$(peak_kib "$fsck" -n "$image")
  printf '  peak memory: morvane --check %s KiB (fresh volume: %s KiB), %s -n %s KiB\n' "$check_peak" "$fresh_peak" \
    "$fsck" "$fsck_peak"
  if [ "$check_peak" != - ]; then
    printf '  memory per file: %.0f bytes (the peak over the fresh volume'"'"'s, over %d files)\n' \
      "$(awk -v a="$check_peak" -v b="$fresh_peak" -v n="$files" 'BEGIN { print (a - b) * 1024 / n }')" "$files"
  fi
done
