#!/usr/bin/env bash
# scripts/bench answers a question or a slip at once: --help lists the
# benchmarks, and a misspelt benchmark or an unknown commit is refused with
# its reason, all before any build starts (a stand-in cmake on the path
# notes being called). Usage: bench_script_test.sh SOURCE_DIR
set -uo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\necho "$@" >> "%s/cmake-called"\nexit 1\n' "$work" > "$work/bin/cmake"
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH"
failures=0

# case: arguments | exit status | a line the answer holds
while IFS='|' read -r args want_status want_text; do
  [ -z "$args" ] && continue
  # shellcheck disable=SC2086
  "$source_dir/scripts/bench" $args > "$work/out" 2>&1
  status=$?
  if [ "$status" -ne "$want_status" ] || ! grep -qF -- "$want_text" "$work/out"; then
    echo "FAIL: scripts/bench $args: status $status (want $want_status), want \"$want_text\" in:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
  if [ -e "$work/cmake-called" ]; then
    echo "FAIL: scripts/bench $args started a build: cmake $(cat "$work/cmake-called")"
    rm -f "$work/cmake-called"
    failures=$((failures + 1))
  fi
done <<'CASES'
--help|0|benchmarks: checkin checkout
-h|0|--against REF NAME
uitre|2|no benchmark "uitre"
uitree linksx|2|no benchmark "linksx"
--against no-such-commit-here uitree|2|"no-such-commit-here" names no commit
--against HEAD uitre|2|no benchmark "uitre"
--bogus uitree|2|unknown option "--bogus"
CASES

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "scripts/bench answered every case before building"
