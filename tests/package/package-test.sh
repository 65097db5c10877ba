#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it as a Debian
# system would: its control fields, that every file lies where the desktop
# and polkit look under /usr, that lintian finds no error, and that it
# installs into a throwaway root (never into this machine's /usr), where the
# program answers and the launcher and policy name it.
set -euo pipefail
build=${1:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "not run: $tool is missing (scripts/install-packages installs it)"
    exit 77
  fi
done

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/morvane_*_amd64.deb)
echo "built $(basename "$deb")"

failures=0
check() { if "$@"; then :; else echo "FAILED: $*"; failures=$((failures + 1)); fi; }
field() { dpkg-deb -f "$deb" "$1"; }

check test "$(basename "$deb")" = "morvane_$(field Version)_amd64.deb"
check test "$(field Package)" = morvane
check test "$(field Version)" = 1.2.0.0
check test "$(field Architecture)" = amd64
# Depends as dpkg-shlibdeps found them: the C and C++ run time and Qt.
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  check grep -q "\(^\|, \)$library (>= " <<<"$depends"
done
check grep -q '^pkexec' <<<"$(field Recommends)"
check test -n "$(field Maintainer)"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/morvane ./usr/lib/morvane/morvane ./usr/lib/morvane/Morvane.html \
            ./usr/share/applications/org.morvane.Morvane.desktop \
            ./usr/share/metainfo/org.morvane.Morvane.metainfo.xml \
            ./usr/share/polkit-1/actions/org.morvane.Morvane.policy \
            ./usr/share/icons/hicolor/scalable/apps/org.morvane.Morvane.svg \
            ./usr/share/icons/hicolor/48x48/apps/org.morvane.Morvane.png \
            ./usr/share/man/man1/morvane.1.gz ./usr/share/doc/morvane/copyright ./usr/share/doc/morvane/changelog.gz; do
  check grep -qx "$path" <<<"$contents"
done
# Nothing outside /usr, and nothing of the build or the tests.
check test -z "$(grep -v '^\./usr/\|^\./$' <<<"$contents" || true)"
check test -z "$(grep -i 'test\|bench\|fuzz\|\.a$' <<<"$contents" || true)"

# lintian: errors fail the test; warnings are shown.
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.log" || true
check test -z "$(grep '^E: ' "$work/lintian.log" || true)"

# Installed into a root of its own with its own dpkg database.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
check dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >/dev/null 2>&1
check grep -q '^Status: install ok installed' <(dpkg --root="$root" -s morvane)
check test -x "$root/usr/lib/morvane/morvane"
check test "$("$root/usr/lib/morvane/morvane" --version)" = "morvane 1.2.0.0"
check grep -qx "program='/usr/lib/morvane/morvane'" "$root/usr/bin/morvane"
check grep -q '>/usr/lib/morvane/morvane</annotate>' "$root/usr/share/polkit-1/actions/org.morvane.Morvane.policy"
check desktop-file-validate "$root/usr/share/applications/org.morvane.Morvane.desktop"
check test "$(readelf -S "$root/usr/lib/morvane/morvane" | grep -c '\.debug_')" = 0
check dpkg --root="$root" --force-not-root --log=/dev/null -P morvane >/dev/null
check test ! -e "$root/usr/lib/morvane/morvane"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "package: all checks passed"
