#!/usr/bin/env bash
# Opening and verifying 1 MiB and 100 MiB working files through the host
# (backup copy to the cache, labels, checks, save) against "cp" of the same
# files, and against "cp" replacing its own copy as the open replaces the
# working file; the last line is "verifyopen_vs_cp: R".
# Usage: bench/verifyopen/run.sh [BUILD_DIR] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_verifyopen" "${2:-5}" 1 100 2>"$work/verifyopen.log" || {
  cat "$work/verifyopen.log" >&2
  exit 1
}
