#!/usr/bin/env bash
# The check-in of a compressible working file through the job record against
# "gzip -c" piped to "curl -F"; the last line is "checkin_vs_cli: R".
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
