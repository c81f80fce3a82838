#!/usr/bin/env bash
# The leak checker still reports a leak of ours made in a callback the UI
# toolkit's event loop calls, with the suppression list the scripts give
# qzhost and the whole stack of each allocation recorded (as a run that looks
# for a leak's cause records it): a list naming a library the event loop runs
# through would hide it.
# usage: event_loop_leak_check.sh PROBE QZHOST_SANITIZERS_SH TMP_ROOT
set -u
probe="$1" lists="$2" tmp_root="$3"
mkdir -p "$tmp_root"
tmp=$(mktemp -d "$tmp_root/leak-check.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

# Only the checker's defaults and the list under test: nothing a developer set
# in the environment.
unset LSAN_OPTIONS ASAN_OPTIONS
# shellcheck source=qzhost_sanitizers.sh
source "$lists"
qz_sanitizer_options "$tmp"

failed=0
for unwind in 1 0; do
  out=$(ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=$unwind" \
    QT_QPA_PLATFORM=offscreen timeout -s KILL 120 "$probe" 2>&1)
  status=$?
  case "$out" in
    *"LeakSanitizer: detected memory leaks"*PlantLeakUnderTheEventLoop*) ;;
    *)
      echo "fast_unwind_on_malloc=$unwind: the leak under the event loop was not reported (status $status):"
      echo "$out"
      failed=1
      ;;
  esac
done
[ "$failed" -eq 0 ] && echo "leak under the event loop: reported with qzhost's list, either way of unwinding"
exit "$failed"
