#!/usr/bin/env bash
# Times render-throughput (plain pages of every 512-byte sector) against
# `xxd -g4` on the same 256 MiB file, in one run, both writing to /dev/null.
# Prints the median wall time of each over RUNS runs and their ratio; the
# renderer should need at most one eighth of xxd's time.
#
#   bench/render-vs-xxd.sh [path/to/render-throughput] [FILE]
#
# Without FILE a 256 MiB file of random bytes is made and removed again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/lib.sh"
renderer=${1:-$root/build/test/bench/render-throughput}  # where scripts/test builds it
file=${2:-}
runs=${RUNS:-3}

[ -x "$renderer" ] || { echo "no renderer at $renderer (build with -DMORVANE_BENCH=ON)" >&2; exit 2; }
command -v xxd >/dev/null || { echo "xxd is not installed" >&2; exit 2; }

if [ -z "$file" ]; then
  file=$(mktemp "${TMPDIR:-/tmp}/render-vs-xxd.XXXXXX")
  trap 'rm -f "$file"' EXIT
  head -c $((256 * 1024 * 1024)) /dev/urandom >"$file"
fi

render_times=()
xxd_times=()
# Interleaved, so that both see the same moments of a shared machine.
for ((i = 0; i < runs; ++i)); do
  render_times+=("$(seconds "$renderer" "$file")")
  xxd_times+=("$(seconds xxd -g4 "$file")")
done

render_median=$(median "${render_times[@]}")
xxd_median=$(median "${xxd_times[@]}")
ratio=$(ratio "$render_median" "$xxd_median" %.6f)
printf 'file             %s (%s bytes)\n' "$file" "$(stat -c %s "$file")"
printf 'render-throughput median %.3f s  (runs: %s)\n' "$render_median" "${render_times[*]}"
printf 'xxd -g4          median %.3f s  (runs: %s)\n' "$xxd_median" "${xxd_times[*]}"
printf 'ratio            %.4f (1/%.1f of xxd; target at most 1/8)\n' "$ratio" "$(ratio 1 "$ratio" %.6f)"
