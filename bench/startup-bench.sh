#!/bin/sh
# Start-up to the shown window of Morvane against a bare Qt dialog with the
# same widgets, each in its own process, alternating, on Qt's offscreen
# platform. Prints the medians of time and peak memory and their comparison.
# Usage: bench/startup-bench.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: startup-bench.sh BUILD_DIR [RUNS]}
runs=${2:-21}
bench="$build/bench/startup_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A FAT16 card with a partition table, as the tests make it.
truncate -s 64M "$work/card.img"
printf 'start=2048, type=6\n' | sfdisk -q "$work/card.img"
mkfs.fat --invariant -i 16161616 -F 16 -s 4 -n CARD16 --offset 2048 "$work/card.img" >/dev/null

i=0
while [ "$i" -lt "$runs" ]; do
  "$bench" morvane "$work/card.img" 2>/dev/null >>"$work/morvane"
  "$bench" bare 2>/dev/null >>"$work/bare"
  i=$((i + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m_time=$(cut -d' ' -f1 "$work/morvane" | median)
b_time=$(cut -d' ' -f1 "$work/bare" | median)
m_rss=$(cut -d' ' -f2 "$work/morvane" | median)
b_rss=$(cut -d' ' -f2 "$work/bare" | median)
echo "start-up to the shown window, medians of $runs runs each:"
echo "  morvane  $m_time ms, peak $m_rss KiB"
echo "  bare     $b_time ms, peak $b_rss KiB"
awk -v m="$m_time" -v b="$b_time" 'BEGIN { printf "  time ratio %.3f (target <= 1.2)\n", m / b }'
awk -v m="$m_rss" -v b="$b_rss" 'BEGIN { printf "  memory above bare %.2f MiB (target <= 5)\n", (m - b) / 1024 }'
