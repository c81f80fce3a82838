#!/usr/bin/env bash
# The peak memory of a note of 50 MB on each road it travels (added to a
# job, sent with an assignment or a check-in, kept while another note is
# removed), against the stand-in server; the last lines are "ROW: R", the
# first of them "note_50mb_peak_rss_vs_note: R".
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
