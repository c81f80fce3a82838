#!/usr/bin/env bash
# One change poll of a layout placing 500 jobs held by 6 jobs models (the
# job-time list, the request, the split of the changed jobs) against one pass
# over the same records collecting the dates plus the same request; the last
# line is "polling_vs_one_pass: R" (goal <= 1.5).
# Usage: bench/polling/run.sh [BUILD_DIR] [placed jobs] [models] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The transport's diagnostic lines go to stderr; keep them out of the result.
"$build/bin/bench_polling" "${2:-500}" "${3:-6}" "${4:-21}" 2>"$work/polling.log" || {
  cat "$work/polling.log" >&2
  exit 1
}
