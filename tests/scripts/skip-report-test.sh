#!/usr/bin/env bash
# scripts/skip-report on the JUnit files of real ctest runs: a run in which a
# test skipped, with GoogleTest's words for it, and one in which none did.
# The report names the skip with its reason; with --required, as scripts/test
# gives it as root, a skip fails it, and a run without one passes.
#   skip-report-test.sh SOURCE_DIR CMAKE CTEST
set -euo pipefail
source_dir=${1:?usage: skip-report-test.sh SOURCE_DIR CMAKE CTEST}
cmake=${2:?}
ctest=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report() { python3 "$source_dir/scripts/skip-report" "$@"; }
fail() { echo "$*" >&2; exit 1; }

# Three projects of one or two tests each; the skip is told as GoogleTest
# tells it, and in "limited" it is a limit of the machine.
for run in skipping clean limited; do
  mkdir -p "$work/$run"
  {
    echo 'cmake_minimum_required(VERSION 3.20)'
    echo 'project(runs NONE)'
    echo 'enable_testing()'
    echo 'add_test(NAME Passes COMMAND sh -c "echo fine")'
    if [ "$run" = skipping ]; then
      echo 'add_test(NAME Skips COMMAND sh -c "printf '"'"'[ RUN      ] A.B\nx.cpp:3: Skipped\nno loop devices here\n\n[  SKIPPED ] A.B (0 ms)\n'"'"'")'
      echo 'set_tests_properties(Skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")'
    elif [ "$run" = limited ]; then
      echo 'add_test(NAME Kernel COMMAND sh -c "printf '"'"'[ RUN      ] A.C\nx.cpp:9: Skipped\nthe kernel has no vfat driver (not in /proc/filesystems)\n\n[  SKIPPED ] A.C (0 ms)\n'"'"'")'
      echo 'set_tests_properties(Kernel PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")'
    fi
  } >"$work/$run/CMakeLists.txt"
  "$cmake" -S "$work/$run" -B "$work/$run/build" >/dev/null
  (cd "$work/$run/build" && "$ctest" --output-junit ctest.xml >/dev/null)
done
skipping=$work/skipping/build/ctest.xml
clean=$work/clean/build/ctest.xml
limited=$work/limited/build/ctest.xml

out=$(report "$skipping" "$clean") || fail "a skip alone failed the report: $out"
[ "$out" = "skipped: build: Skips (no loop devices here)" ] || fail "the report said: $out"

if out=$(report --required "$clean" "$skipping" 2>&1); then
  fail "a skip where every fixture is required passed: $out"
fi
[[ $out == *"Skips (no loop devices here)"* ]] || fail "the failing report did not name the skip: $out"

out=$(report --required "$clean") || fail "a run without skips failed: $out"
[ "$out" = "skipped: none" ] || fail "the report said: $out"

# A kernel without a driver is named, apart, and fails nothing; beside a
# real skip the run still fails.
out=$(report --required "$clean" "$limited") || fail "a limit of the machine failed the report: $out"
expected=$'skipped: none\nnot possible on this machine: build: Kernel (the kernel has no vfat driver (not in /proc/filesystems))'
[ "$out" = "$expected" ] || fail "the report said: $out"
if out=$(report --required "$limited" "$skipping" 2>&1); then
  fail "a skip beside a limit of the machine passed: $out"
fi

status=0
report --required "$work/missing.xml" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a file that cannot be read gave status $status, not 2"
echo "skip-report names each skip, and fails on one where every fixture is required"
