#!/usr/bin/env bash
# Times `morvane --affected` against `ddru_findbad` of ddrutility, the tool a
# user of ddrescue would otherwise reach for, in one run on the same FAT32
# image of 20,000 files in 500 folders (made by mtools, as files-vs-fls.sh
# makes it) with the same ddrescue mapfile of BAD_RUNS (default 10,000) bad
# runs of one sector each, spread over the data area; both write to files of
# their own. Prints the median wall time of each over RUNS runs (default 3),
# the items each names, and their ratio (goal: morvane at least 10x faster).
#
#   bench/affected-vs-ddru.sh [BUILD_DIR]   (default: build/test)
#
# MORVANE names the program to time (default BUILD_DIR/app/morvane). Without
# ddru_findbad (Debian's ddrutility) only morvane is timed, with a message.
# ddru_findbad asks The Sleuth Kit about each bad sector in turn, so that its
# runs take long: QUICK=1 passes it -q (the first and last sector of each run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/lib.sh"
build=${1:-$root/build/test}
morvane=${MORVANE:-$build/app/morvane}
runs=${RUNS:-3}
bad_runs=${BAD_RUNS:-10000}
cache=${CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane-bench}
export TZ=UTC LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1302220800

[ -x "$morvane" ] || { echo "no morvane at $morvane" >&2; exit 2; }
mkdir -p "$cache"

fat32=$cache/files-fat32-20000.img
make_fat32_tree "$fat32"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
map=$work/bad.map
# Bad sectors from the data area's start (read from the boot record) to the
# end of what mcopy filled, one in every so many, each a run of its own.
python3 - "$fat32" "$bad_runs" >"$map" <<'PY'
import struct, sys
image, count = sys.argv[1], int(sys.argv[2])
with open(image, "rb") as f:
    boot = f.read(512)
    size = f.seek(0, 2)
sector = struct.unpack_from("<H", boot, 11)[0]
reserved = struct.unpack_from("<H", boot, 14)[0]
fats = boot[16]
fat_size = struct.unpack_from("<I", boot, 36)[0]
data = (reserved + fats * fat_size) * sector
used_end = data + 120 * 1024 * 1024  # 20,000 files of 4 KiB clusters and their folders
step = max(2, (used_end - data) // sector // count)
# ddru_findbad takes a file for a ddrescue mapfile when it names ddrescue.
print("# Mapfile in the format of GNU ddrescue 1.27, made by bench/affected-vs-ddru.sh")
print("# current_pos  current_status  current_pass")
print("0x00000000     +               1")
print("#      pos        size  status")
at = 0
for i in range(count):
    bad = data + i * step * sector
    print("0x%08X  0x%08X  +" % (at, bad - at))
    print("0x%08X  0x%08X  -" % (bad, sector))
    at = bad + sector
print("0x%08X  0x%08X  +" % (at, size - at))
PY

have_ddru=1
command -v ddru_findbad >/dev/null || { have_ddru=0; echo "ddru_findbad (Debian's ddrutility) is not installed: timing morvane alone" >&2; }
ddru_options=()
[ "${QUICK:-0}" = 1 ] && ddru_options=(-q)
ddru() {
  (cd "$work" && ddru_findbad "$fat32" "$map" -o results "${ddru_options[@]}" </dev/null)
}

morvane_times=()
ddru_times=()
# Interleaved, so that both see the same moments of a shared machine.
for ((i = 0; i < runs; ++i)); do
  morvane_times+=("$(seconds "$morvane" --affected "$fat32" "$map" 2>/dev/null || true)")
  [ "$have_ddru" = 1 ] && ddru_times+=("$(seconds ddru 2>/dev/null || true)")
done
morvane_median=$(median "${morvane_times[@]}")
printf '%s, %s bad runs\n' "$(basename "$fat32")" "$bad_runs"
printf '  morvane --affected  median %.3f s  (runs: %s), %s items\n' "$morvane_median" "${morvane_times[*]}" \
  "$("$morvane" --affected "$fat32" "$map" 2>/dev/null | wc -l)"
if [ "$have_ddru" = 1 ]; then
  ddru_median=$(median "${ddru_times[@]}")
  printf '  ddru_findbad %s median %.3f s  (runs: %s), %s items\n' "${ddru_options[*]}" \
    "$ddru_median" "${ddru_times[*]}" "$(grep -c '^BadSectors=' "$work/results_summary.txt" 2>/dev/null || echo 0)"
  printf '  ratio ddru_findbad/morvane %.1f  (goal: at least 10)\n' \
    "$(ratio "$ddru_median" "$morvane_median")"
fi
