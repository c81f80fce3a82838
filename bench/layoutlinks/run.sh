#!/usr/bin/env bash
# The layout job processor's link work on a layout of 2,000 links of which
# 300 are unmanaged; the last lines are "layoutlinks_vs_map: R" and
# "layoutlinks_requests_vs_ideal: R".
# Usage: bench/layoutlinks/run.sh [BUILD_DIR] [links] [unmanaged] [placements per file] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_layoutlinks" "${2:-2000}" "${3:-300}" "${4:-3}" "${5:-21}" 2>"$work/layoutlinks.log" || {
  cat "$work/layoutlinks.log" >&2
  exit 1
}
