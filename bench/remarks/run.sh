#!/usr/bin/env bash
# The updated-remarks XML of 5,000 remarks over 200 pages against one pass
# writing the same XML into a reserved buffer, and the login's migration scan
# of a work tree of 10,000 files against "find ROOT -maxdepth 1", and the
# peak memory of reading 5,000 and 300,000 remarks from a reply (the reply as
# received counted) over the reply's size; the last lines are
# "remarksxml_vs_writer: R", "migration_vs_find: R" and
# "remarks_read_peak_rss_vs_reply: M".
# Usage: bench/remarks/run.sh [BUILD_DIR] [runs] [remarks] [pages] [files] [remarks read]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_remarks" "${2:-7}" "${3:-5000}" "${4:-200}" "${5:-10000}" "${6:-300000}" 2>"$work/remarks.log" || {
  cat "$work/remarks.log" >&2
  exit 1
}
