#!/bin/sh
# Runs a test program as the unprivileged user nobody, with no supplementary
# groups, to show what Morvane does without rights. Switching needs root;
# anyone else gets the skip status that ctest knows.
if [ "$(id -u)" -ne 0 ]; then
  echo "not run: switching to an unprivileged user needs root"
  exit 77
fi
exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$@"
