#!/bin/sh
# A real-window case that fails is one failure: the two cases of
# DISABLED_StepsEndWithTheirCaseTest run in turn, the first failing with a
# step of its still waiting; the second passes, and the program ends as one
# whose case failed (it does not crash).
#   one_failure_check.sh PROGRAM TMP
program="$1"; tmp_root="$2"
mkdir -p "$tmp_root"
tmp=$(mktemp -d "$tmp_root/one-failure.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
suite=DISABLED_StepsEndWithTheirCaseTest
QZ_TEST_TMP="$tmp" "$program" --gtest_also_run_disabled_tests "--gtest_filter=$suite.*" >"$tmp/out" 2>&1
got=$?
# 77: every case skipped (no X server here); the roads say so themselves.
if [ "$got" -eq 77 ]; then echo "no X display: skipped"; exit 77; fi
status=0
if [ "$got" -ne 1 ]; then echo "the program ended with $got, expected 1 (one case failed)"; status=1; fi
grep -q "^\[  FAILED  \] $suite.AFailedCaseLeavesAStepWaiting (" "$tmp/out" ||
  { echo "the first case did not fail as it should"; status=1; }
grep -q "^\[       OK \] $suite.TheNextCaseRunsNoStepOfIt (" "$tmp/out" ||
  { echo "the next case did not pass: the failure before reached it"; status=1; }
grep -q "^ 1 FAILED TEST" "$tmp/out" || { echo "not one failure"; status=1; }
if [ "$status" -ne 0 ]; then echo "it said:"; tail -c 20000 "$tmp/out"; exit 1; fi
echo "a case that fails with a step waiting is one failure; the next case runs clean"
