#!/usr/bin/env bash
# Matching 500 link records against 2,000 links of a document, against a
# hash lookup of the records by link-to ID; the last line is
# "duplicate_relink_vs_index: R" (goal <= 2).
# Usage: bench/duplinks/run.sh [BUILD_DIR] [records] [links] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_duplinks" "${2:-500}" "${3:-2000}" "${4:-41}" 2>"$work/duplinks.log" || {
  cat "$work/duplinks.log" >&2
  exit 1
}
