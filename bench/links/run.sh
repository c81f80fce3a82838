#!/usr/bin/env bash
# Link resolution and matching, each against the least it could cost; one
# "name: ratio" line per measure, e.g. "weblinks_vs_stat: R".
# Usage: bench/links/run.sh [BUILD_DIR] [runs] [measure...]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_links" "${2:-5}" "${@:3}" 2>"$work/links.log" || {
  cat "$work/links.log" >&2
  exit 1
}
