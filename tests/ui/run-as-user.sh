#!/bin/sh
# Runs a test program as the unprivileged user nobody, with no supplementary
# groups, to show what Morvane does without rights. Switching needs root;
# anyone else gets the skip status that ctest knows.
#
# The program is staged in a folder of its own that nobody can reach: the
# build tree may lie in a private home folder (mode 0700 on Debian).
if [ "$(id -u)" -ne 0 ]; then
  echo "not run: switching to an unprivileged user needs root"
  exit 77
fi
program=$1
shift
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"
cp "$program" "$stage/"
cd "$stage"
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$stage/$(basename "$program")" "$@"
