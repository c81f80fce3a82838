#!/usr/bin/env bash
# The check-out of 200 jobs (requests against the least the check-out needs,
# wall time against curl, fetching alone and also sending the same check-out
# requests) and of one large working file (against curl); the last lines are
# "checkout_requests_vs_ideal: R", "checkout_vs_curl_same_requests: R",
# "checkout_vs_curl: R" and "download_process_vs_curl: R".
# Usage: bench/checkout/run.sh [BUILD_DIR] [jobs] [KiB per job] [MiB of the large file] [runs]
# QZ_CHECKOUT_LARGE_MIB sets the large file's size when no argument does
# (scripts/bench passes only the build folder): 1024 for the 1 GB file.
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The transport's diagnostic lines go to stderr; keep them out of the result.
"$build/bin/bench_checkout" "${2:-200}" "${3:-256}" "${4:-${QZ_CHECKOUT_LARGE_MIB:-256}}" "${5:-3}" 2>"$work/checkout.log" || {
  cat "$work/checkout.log" >&2
  exit 1
}
