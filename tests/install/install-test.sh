#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop finds
# there: every file in its place, a valid desktop entry and AppStream file,
# a well-formed polkit policy, and a launcher and policy that name the
# installed program, whose help page lies beside it.
set -euo pipefail
build=${1:?build folder}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
check() { if "$@"; then :; else echo "FAILED: $*"; failures=$((failures + 1)); fi; }

program=$prefix/lib/morvane/morvane
check test -x "$program"
check test -f "$prefix/lib/morvane/Morvane.html"
check test -x "$prefix/bin/morvane"
check test -f "$prefix/share/applications/org.morvane.Morvane.desktop"
check test -f "$prefix/share/metainfo/org.morvane.Morvane.metainfo.xml"
check test -f "$prefix/share/polkit-1/actions/org.morvane.Morvane.policy"
for size in 16 32 48 64; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/org.morvane.Morvane.png
  check test -f "$icon"
  check grep -q "PNG image data, $size x $size" <(file "$icon")
done
check test -f "$prefix/share/icons/hicolor/scalable/apps/org.morvane.Morvane.svg"

check desktop-file-validate "$prefix/share/applications/org.morvane.Morvane.desktop"
check appstreamcli validate --no-net "$prefix/share/metainfo/org.morvane.Morvane.metainfo.xml" >/dev/null
check xmllint --noout "$prefix/share/polkit-1/actions/org.morvane.Morvane.policy"
check grep -q '<release version="1.2.0.0"' "$prefix/share/metainfo/org.morvane.Morvane.metainfo.xml"
check grep -q 'FAT フォーマットを意識してディスクのダンプをおこないます' "$prefix/share/metainfo/org.morvane.Morvane.metainfo.xml"
check grep -q ">$program</annotate>" "$prefix/share/polkit-1/actions/org.morvane.Morvane.policy"
check grep -qx "program='$program'" "$prefix/bin/morvane"

# The launcher: root starts the program at once, anyone else goes through
# pkexec, with our policy when polkit knows it and with the display handed
# over when it does not. Fakes of pkexec, pkaction, id and the program show
# which way it took.
fake=$(mktemp -d)
printf '#!/bin/sh\necho "pkexec $*"\n' >"$fake/pkexec"
printf '#!/bin/sh\n[ -n "$FAKE_POLICY" ]\n' >"$fake/pkaction"
printf '#!/bin/sh\necho "${FAKE_UID:-0}"\n' >"$fake/id"
printf '#!/bin/sh\nprintf "%%s\\n" started "$@"\n' >"$fake/program"
chmod +x "$fake"/*
launcher=$fake/launcher
sed "s|^program=.*|program='$fake/program'|" "$prefix/bin/morvane" >"$launcher"
check test "$(FAKE_UID=0 PATH="$fake:$PATH" sh "$launcher")" = "started"
check test "$(FAKE_UID=1000 FAKE_POLICY=1 PATH="$fake:$PATH" sh "$launcher")" = "pkexec $fake/program"
check test "$(FAKE_UID=1000 DISPLAY=:5 XAUTHORITY=/x/auth PATH="$fake:$PATH" sh "$launcher")" = \
  "pkexec env DISPLAY=:5 XAUTHORITY=/x/auth $fake/program"
# With files it starts the program as the user who asked, whatever the
# files are called; only a command line without files asks for rights.
nl='
'
check test "$(FAKE_UID=1000 PATH="$fake:$PATH" sh "$launcher" card.img)" = "started${nl}card.img"
check test "$(FAKE_UID=1000 PATH="$fake:$PATH" sh "$launcher" --sector-size 4096 -- '-x $(id) *.img' ';rm')" = \
  "started${nl}--sector-size${nl}4096${nl}--${nl}-x \$(id) *.img${nl};rm"
check test "$(FAKE_UID=1000 PATH="$fake:$PATH" sh "$launcher" --help)" = "started${nl}--help"
check test "$(FAKE_UID=1000 FAKE_POLICY=1 PATH="$fake:$PATH" sh "$launcher" --sector-size=4096 --)" = \
  "pkexec $fake/program --sector-size=4096 --"
# In a terminal, as over SSH, the drives still need the rights.
check test "$(FAKE_UID=1000 FAKE_POLICY=1 PATH="$fake:$PATH" sh "$launcher" --terminal)" = "pkexec $fake/program --terminal"
check test "$(FAKE_UID=0 PATH="$fake:$PATH" sh "$launcher" card.img)" = "started${nl}card.img"
rm -rf "$fake"

# Files manager's "Open with": the entry takes files of the raw image types.
check grep -qx 'Exec=morvane %F' "$prefix/share/applications/org.morvane.Morvane.desktop"
check grep -q '^MimeType=.*application/x-raw-disk-image;' "$prefix/share/applications/org.morvane.Morvane.desktop"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "install layout: all checks passed"
