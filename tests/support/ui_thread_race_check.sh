#!/usr/bin/env bash
# The thread sanitizer still reports a plain race between a thread of ours and
# a callback the UI toolkit's event loop calls, with either suppression list:
# the one compiled into the test programs (first probe), and the one the
# scripts give qzhost (second probe, which carries no list of its own).
# usage: ui_thread_race_check.sh PROBE BARE_PROBE QZHOST_SANITIZERS_SH TMP_ROOT
set -u
probe="$1" bare="$2" lists="$3" tmp_root="$4"
mkdir -p "$tmp_root"
tmp=$(mktemp -d "$tmp_root/race-check.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

# Only the sanitizer's defaults and the lists under test: nothing a developer
# set in the environment.
unset TSAN_OPTIONS

expect_report() {  # NAME STATUS OUTPUT
  if [ "$2" -ne 66 ]; then
    echo "$1: expected the sanitizer's status 66 for a reported race, got $2:"; echo "$3"; return 1
  fi
  case "$3" in
    *"WARNING: ThreadSanitizer: data race"*ReadOnUiThread*) ;;
    *) echo "$1: no race reported at the read under the event loop:"; echo "$3"; return 1 ;;
  esac
}

failed=0
out=$(QT_QPA_PLATFORM=offscreen timeout -s KILL 120 "$probe" 2>&1)
expect_report "test programs' list" $? "$out" || failed=1

# shellcheck source=qzhost_sanitizers.sh
source "$lists"
qz_sanitizer_options "$tmp"
out=$(QT_QPA_PLATFORM=offscreen timeout -s KILL 120 "$bare" 2>&1)
expect_report "qzhost's list" $? "$out" || failed=1

[ "$failed" -eq 0 ] && echo "race under the event loop: reported with both lists"
exit "$failed"
