#!/usr/bin/env bash
# Makes the sample card as a newcomer on Debian would: as a plain user (nobody,
# when the test runs as root), with the PATH a Debian user has, which lacks
# the sbin folders where sfdisk and mkfs.fat live, from a home folder of mode
# 0700. Fails unless the card is made and holds its FAT16 volume.
#   sample-card-as-user.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: sample-card-as-user.sh SOURCE_DIR}
user_path=/usr/local/bin:/usr/bin:/bin:/usr/games
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 700 "$home"
# The clone may lie in a home folder the other user cannot reach: the script
# goes along.
mkdir "$home/scripts"
cp "$source_dir/scripts/make-sample-card" "$home/scripts/"
run=(env -i PATH="$user_path" HOME="$home" LANG=C.UTF-8)
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$home"
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run[@]}")
fi
(cd "$home" && "${run[@]}" bash scripts/make-sample-card "$home/card.img") >/dev/null
[ -s "$home/card.img" ] || { echo "no card was made" >&2; exit 1; }
# The MBR's signature, and the FAT16 boot record at sector 2048.
[ "$(od -An -tx1 -j510 -N2 "$home/card.img" | tr -d ' ')" = 55aa ] || { echo "no master boot record" >&2; exit 1; }
[ "$(dd if="$home/card.img" bs=1 skip=$((2048 * 512 + 54)) count=5 status=none)" = FAT16 ] ||
  { echo "no FAT16 volume at sector 2048" >&2; exit 1; }
echo "sample card made as $(if [ "$(id -u)" -eq 0 ]; then echo nobody; else id -un; fi) with PATH=$user_path"
