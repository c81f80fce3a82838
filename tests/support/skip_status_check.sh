#!/bin/sh
# CTest's verdict on a test program's groups, cut by the groups script as
# every test program's are: a group whose cases were all skipped is reported
# as skipped (not passed), a group with a failure among skipped cases as
# failed, and a group where some cases passed as passed.
#   skip_status_check.sh CMAKE CTEST GROUPS_SCRIPT PROBE TMP
cmake="$1"; ctest="$2"; script="$3"; probe="$4"; tmp_root="$5"
mkdir -p "$tmp_root"
tmp=$(mktemp -d "$tmp_root/skip-status.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/driver.cmake" <<DRIVER
include([==[$script]==])
# Every suite a test of its own (the tenth argument matches every name).
qz_test_groups_write([==[$probe]==] [==[$tmp/groups.cmake]==] [==[]==] 12 60 [==[QZ_SKIP_PROBE_FAIL=1]==]
  [==[]==] 24 [==[]==] [==[.]==])
DRIVER
"$cmake" -P "$tmp/driver.cmake" || { echo "the groups script failed"; exit 1; }
echo "include([==[$tmp/groups.cmake]==])" >"$tmp/CTestTestfile.cmake"
out=$(cd "$tmp" && "$ctest" 2>&1)
status=0
expect() {
  if ! printf '%s\n' "$out" | grep -Eq "Test +#[0-9]+: $1 \.* *$2 "; then
    echo "expected $1 to be reported as $2"; status=1
  fi
}
expect SkipProbeOnlySkips '\*\*\*Skipped'
expect SkipProbeSomePass 'Passed'
expect SkipProbeOneFails '\*\*\*Failed'
if [ "$status" -ne 0 ]; then
  echo "CTest said:"; printf '%s\n' "$out"; exit 1
fi
echo "skip status: all skipped reads as skipped, a failure as failed, some passed as passed"
