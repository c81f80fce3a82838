#!/usr/bin/env bash
# The check-in of a compressible working file through the job record against
# "gzip -c" piped to "curl -F" ("checkin_vs_cli: R"), then the check-in of a
# selection of edited jobs ("checkin_many_vs_curl: R", "checkin_requests_vs_ideal: R").
# Usage: bench/checkin/run.sh [BUILD_DIR] [MiB] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The transport's diagnostic lines go to stderr; keep them out of the result.
"$build/bin/bench_checkin" "${2:-100}" "${3:-5}" 2>"$work/checkin.log" || {
  cat "$work/checkin.log" >&2
  exit 1
}
# The check-in of 100 edited 1 MiB jobs through the multi-job process.
"$build/bin/bench_checkin_many" 100 1024 3 2>"$work/checkin-many.log" || {
  cat "$work/checkin-many.log" >&2
  exit 1
}
