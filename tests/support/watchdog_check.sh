#!/bin/sh
# A case that hangs is stopped by its own time-out, named, and fails its
# process with status 124, within a bound far below CTest's group time-out.
probe="$1"
out=$(QZ_WATCHDOG_PROBE=1 QZ_TEST_CASE_TIMEOUT=0.3 timeout -s KILL 30 "$probe" --gtest_filter=WatchdogProbe.NeverEnds 2>&1)
status=$?
if [ "$status" -ne 124 ]; then
  echo "expected status 124 from the watchdog, got $status:"; echo "$out"; exit 1
fi
case "$out" in
  *"[  TIMEOUT ] WatchdogProbe.NeverEnds ran longer than its time-out of 0.3 s"*) ;;
  *) echo "the watchdog did not name the case:"; echo "$out"; exit 1 ;;
esac
# And where the case's thread hung: its stack, down to the probe's case.
case "$out" in
  *"where the case's thread stands"*"$(basename "$probe")("*) ;;
  *) echo "the watchdog did not write the case's stack:"; echo "$out"; exit 1 ;;
esac
# A case given the time of three is stopped too, once three times the
# time-out has passed since it started.
out=$(QZ_WATCHDOG_PROBE=1 QZ_TEST_CASE_TIMEOUT=0.3 timeout -s KILL 30 "$probe" \
  --gtest_filter=WatchdogProbe.NeverEndsGivenTheTimeOfThreeCases 2>&1)
status=$?
if [ "$status" -ne 124 ]; then
  echo "expected status 124 from the watchdog for the stretched case, got $status:"; echo "$out"; exit 1
fi
case "$out" in
  *"[  TIMEOUT ] WatchdogProbe.NeverEndsGivenTheTimeOfThreeCases ran longer than its time-out of 0.9 s"*) ;;
  *) echo "the stretched case did not get three times the time-out:"; echo "$out"; exit 1 ;;
esac
# Run by hand (no time-out set) the same program only skips its case, and
# ends as a program whose cases were all skipped does (77, which CTest reads
# as skipped).
QZ_TEST_CASE_TIMEOUT= "$probe" >/dev/null 2>&1
status=$?
[ "$status" -eq 77 ] || { echo "the probe ended with $status without the probe variable, not as skipped"; exit 1; }
echo "watchdog: stopped and named the hanging case"
