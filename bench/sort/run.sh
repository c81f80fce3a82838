#!/usr/bin/env bash
# Sorts jobs by every column of the jobs grid against std::sort of the same
# jobs on precomputed keys; the last line is "sort_vs_keys: R", the median
# ratio over the columns and directions (the line before names the worst).
# Usage: bench/sort/run.sh [BUILD_DIR] [jobs] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_sort" "${@:2}"
