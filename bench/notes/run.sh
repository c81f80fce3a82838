#!/usr/bin/env bash
# The peak memory of adding a note of 50 MB to a job through the jobs
# controller, against the stand-in server; the last line is
# "note_50mb_peak_rss_vs_note: R".
# Usage: bench/notes/run.sh [BUILD_DIR] [MB, default 50]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The transport's diagnostic lines go to stderr; keep them out of the result.
"$build/bin/bench_notes" "${2:-50}" 2>"$work/notes.log" || {
  cat "$work/notes.log" >&2
  exit 1
}
