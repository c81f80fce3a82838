#!/usr/bin/env bash
# A behaviour test of scripts/screens that fails does not stop it: the
# states after it are still pictured (and checked where a report is asked),
# and the script fails at its end, naming the step. The script is lent a
# build folder whose program of the first step asked for (the versions
# dialog's, ui_dialogs_qt_tests) fails at once; the next one's (the remarks
# panel's, ui_palette_qt_tests) is the real program.
#   screens_steps_test.sh SOURCE_DIR BUILD_DIR TMP_DIR
set -uo pipefail
source_dir="$1"
build_dir="$2"
tmp="$3/screens-steps"
rm -rf "$tmp"
mkdir -p "$tmp/build/bin" "$tmp/pictures"
for entry in "$build_dir"/*; do
  [ "$(basename "$entry")" = bin ] || ln -s "$entry" "$tmp/build/"
done
for program in "$build_dir"/bin/*; do ln -s "$program" "$tmp/build/bin/"; done
rm "$tmp/build/bin/ui_dialogs_qt_tests"
printf '#!/bin/sh\necho "a behaviour test failed" >&2\nexit 1\n' >"$tmp/build/bin/ui_dialogs_qt_tests"
chmod +x "$tmp/build/bin/ui_dialogs_qt_tests"
export QT_QPA_PLATFORM=offscreen
source "$source_dir/tests/support/qzhost_sanitizers.sh"
qz_sanitizer_options "$tmp"
(cd "$source_dir" && QZ_BUILD_DIR="$tmp/build" QZ_SCREENS_BUILT=1 QZ_DOCUMENTS_DIR="$tmp/documents" \
  scripts/screens "$tmp/pictures" 61800 63395 >"$tmp/screens.log" 2>&1)
status=$?
fail=0
if [ $status -eq 0 ]; then
  echo "scripts/screens passed though a step of it failed"
  fail=1
fi
if [ ! -s "$tmp/pictures/1AA100-63395-remarks.png" ]; then
  echo "the step after the failing one pictured nothing"
  fail=1
fi
if ! grep -q 'steps failed' "$tmp/screens.log" || ! grep -q 'ui_dialogs_qt_tests JobDialogsRoadTest.ManageVersions' "$tmp/screens.log"; then
  echo "the failed step is not named at the end"
  fail=1
fi
if [ $fail -ne 0 ]; then
  echo "scripts/screens said (exit $status):"
  cat "$tmp/screens.log"
else
  echo "screens: a failing step is named, the steps after it still ran"
fi
exit $fail
