#!/bin/sh
# A case that crashes is named with its stack on the program's error output,
# and the same report is kept in a file of its own that a later run of the
# suite does not write over.
probe="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
out=$(QZ_CRASH_PROBE=1 QZ_CRASH_DIR="$dir/kept" timeout -s KILL 30 "$probe" --gtest_filter=WatchdogProbe.Crashes 2>&1)
status=$?
# 139: ended by the segmentation fault itself, as a crash without the handler would.
[ "$status" -eq 139 ] || { echo "expected the crash's own status 139, got $status:"; echo "$out"; exit 1; }
case "$out" in
  *"*** Segmentation fault in WatchdogProbe.Crashes; the stack"*"*** kept in $dir/kept/"*) ;;
  *) echo "the crash was not named, or not said to be kept:"; echo "$out"; exit 1 ;;
esac
set -- "$dir"/kept/*.txt
[ -f "$1" ] || { echo "no crash report kept in $dir/kept"; exit 1; }
grep -q "Segmentation fault in WatchdogProbe.Crashes" "$1" || { echo "the kept report does not name the case:"; cat "$1"; exit 1; }
grep -q "$(basename "$probe")(" "$1" || { echo "the kept report holds no stack:"; cat "$1"; exit 1; }
echo "crash report: named on the error output and kept in $(basename "$1")"
