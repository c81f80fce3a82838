#!/usr/bin/env bash
# Drags 1,000 jobs of a jobs panel listing 10,000 over another job's row and
# times the row's acceptance per mouse move against looking the same 1,000
# IDs up in a hash map (Google Benchmark), with the stand-in server running
# to show that the drag asks it nothing. Then drops 100 desktop files on a
# job row (each becomes a child job holding its file) against a curl loop
# sending the same job creations and uploads to the same server. The last
# lines are
#   server requests during the drag: N   (goal 0)
#   drag_accept_vs_hash: R               (real time per iteration; goal <= 5)
#   files_drop_vs_curl: R                (median of 3 runs; goal <= 1.5)
# Usage: bench/drops/run.sh [BUILD_DIR] [benchmark flags...]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
documents="$(mktemp -d)"
trap 'rm -rf "$documents"' EXIT
QZ_DOCUMENTS_DIR="$documents" "$build/bin/bench_drops" "${@:2}"
