#!/bin/sh
# CTest's verdict on a test program's groups, cut by the groups script as
# every test program's are: a group whose cases were all skipped is reported
# as skipped (not passed), a group with a failure among skipped cases as
# failed, and a group where some cases passed as passed; such a group says,
# on its line as scripts/test shows it, how many of its cases were skipped.
#   skip_status_check.sh CMAKE CTEST GROUPS_SCRIPT PROBE TMP SKIPS_AWK
cmake="$1"; ctest="$2"; script="$3"; probe="$4"; tmp_root="$5"; skips_awk="$6"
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
: >"$tmp/skipped.txt"
out=$(cd "$tmp" && QZ_SKIPPED_CASES_FILE="$tmp/skipped.txt" "$ctest" 2>&1 |
  awk -v skipped="$tmp/skipped.txt" -f "$skips_awk")
status=0
expect() {
  if ! printf '%s\n' "$out" | grep -Eq "Test +#[0-9]+: $1 \.* *$2 "; then
    echo "expected $1 to be reported as $2"; status=1
  fi
}
expect SkipProbeOnlySkips '\*\*\*Skipped'
expect SkipProbeSomePass 'Passed'
expect SkipProbeOneFails '\*\*\*Failed'
if ! printf '%s\n' "$out" | grep -Eq "Test +#[0-9]+: SkipProbeSomePass \.* *Passed +[0-9.]+ sec +\(1 of 2 cases skipped\)"; then
  echo "expected SkipProbeSomePass's line to say that 1 of its 2 cases was skipped"; status=1
fi
if ! printf '%s\n' "$out" | grep -q '^1 cases skipped in 1 groups that passed'; then
  echo "expected the sum of the cases skipped in groups that passed"; status=1
fi
if [ "$status" -ne 0 ]; then
  echo "CTest said:"; printf '%s\n' "$out"; exit 1
fi
echo "skip status: all skipped reads as skipped, a failure as failed, some passed as passed, with its skips counted"
