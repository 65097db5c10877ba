#!/bin/sh
# Runs a test program as the unprivileged user nobody, with no supplementary
# groups, to show what Morvane does without rights. Only root can switch; an
# ordinary user is already without rights, and runs the program as it is.
# Used as the program's launcher, for discovering its cases as for each run.
#
# The program is staged in a folder of its own that nobody can reach: the
# build tree may lie in a private home folder (mode 0700 on Debian). So are
# the test images of the run (MORVANE_TEST_IMAGES), which lie in that tree.
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" "$@"
fi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"
cp "$program" "$stage/"
if [ -n "${MORVANE_TEST_IMAGES:-}" ] && [ -d "$MORVANE_TEST_IMAGES" ]; then
  # The images are sparse: copied as such, in a moment.
  mkdir "$stage/images"
  cp --sparse=always "$MORVANE_TEST_IMAGES"/* "$stage/images/"
  chmod -R a+rX "$stage/images"
  MORVANE_TEST_IMAGES=$stage/images
  export MORVANE_TEST_IMAGES
fi
cd "$stage"
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$stage/$(basename "$program")" "$@"
