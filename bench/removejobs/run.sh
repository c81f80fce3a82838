#!/usr/bin/env bash
# Removes 500 jobs (with their descendants) from a generated 10,000-job tree
# held by the jobs models of five jobs panels (no filter, My Jobs and three
# saved filters), against removal by a hash set of the same IDs over copies
# of the same trees. The last line is "remove_vs_index: R" (ours / hash set,
# medians; the goal is R <= 2.0).
# Usage: bench/removejobs/run.sh [BUILD_DIR] [jobs] [removed] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_removejobs" "${@:2}"
