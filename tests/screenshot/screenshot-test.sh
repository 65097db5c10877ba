#!/bin/sh
# Makes the sample card with the project's own script and takes the README's
# picture of it: both must work, and the picture must be a PNG of a window
# that shows something.
#   screenshot-test.sh SOURCE_DIR SCREENSHOT_PROGRAM
set -eu
root=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/make-sample-card" "$work/card.img" >/dev/null
# The card alone: none of the machine's drives, nor other tests' loop devices.
sh "$root/tests/support/without-machine-drives" "$program" "$work/card.img" "$work/window.png"
file "$work/window.png" | grep -q "PNG image data" || { echo "not a PNG: $(file "$work/window.png")"; exit 1; }
width=$(file "$work/window.png" | sed -n 's/.*PNG image data, \([0-9]*\) x \([0-9]*\).*/\1/p')
[ "${width:-0}" -ge 300 ] || { echo "the picture is only ${width:-0} pixels wide"; exit 1; }
# A window that painted nothing compresses to almost nothing.
size=$(wc -c <"$work/window.png")
[ "$size" -ge 10000 ] || { echo "the picture is only $size bytes"; exit 1; }
echo "picture of ${width} pixels across, $size bytes"
