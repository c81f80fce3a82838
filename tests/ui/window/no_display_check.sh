#!/bin/sh
# Where no X server can be started, the roads through the real window say
# why: on a developer's machine each case is skipped with the reason, under
# CI (QZ_REQUIRE_REAL_WINDOW) each fails with it; in neither does the
# program crash while it tidies up a case that never reached the window.
#   no_display_check.sh PROGRAM TMP
program="$1"; tmp_root="$2"
mkdir -p "$tmp_root"
tmp=$(mktemp -d "$tmp_root/no-display.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
# An empty search path: the X server is not there to start, as on a machine
# without Xvfb.
mkdir "$tmp/bin"
filter='--gtest_filter=ColumnRoomRoadsTest.*:SmallWindowRoadsTest.*'
status=0
run() { # NAME EXPECTED-EXIT ENV...
  name="$1"; expected="$2"; shift 2
  env -i HOME="$tmp" PATH="$tmp/bin" QZ_TEST_TMP="$tmp" "$@" "$program" "$filter" >"$tmp/$name.out" 2>&1
  got=$?
  if [ "$got" -ne "$expected" ]; then
    echo "$name: the program ended with $got, expected $expected"; status=1
  elif ! grep -q "no X display for the real window: no X server could be started (Xvfb could not be run" \
      "$tmp/$name.out"; then
    echo "$name: the reason is not given"; status=1
  fi
  if [ "$status" -ne 0 ]; then echo "it said:"; cat "$tmp/$name.out"; fi
}
# 77: every case skipped (the test main's code for that).
run skipped 77
run required 1 QZ_REQUIRE_REAL_WINDOW=1
[ "$status" -eq 0 ] && echo "no X server: the roads skip, or fail under CI, each with the reason, and nothing crashes"
exit "$status"
