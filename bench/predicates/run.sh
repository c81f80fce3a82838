#!/usr/bin/env bash
# Asks the utility service, per job ID, whether a job is checked out, whether
# the user can check it in and its check-out state, for 1,000 IDs over a
# 10,000-job tree held by the workspace jobs model (read from a list reply,
# as the product reads the user's list), against one walk that
# indexes the same tree by ID and answers from the records. The last line is
# "predicates_vs_index: R" (ours / indexed, medians; the goal is R <= 2.0).
# Usage: bench/predicates/run.sh [BUILD_DIR] [jobs] [questions] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_predicates" "${@:2}"
