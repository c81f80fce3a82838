#!/usr/bin/env bash
# Takes the docks that hold jobs panels out of a 5 MB workspace text with 50
# such docks (and as many others), against one pass of std::string::find for
# "kFilterMenuKey" over the same text; the last line is "docks_vs_scan: R"
# (ours / one scan, medians; the goal is R <= 2.0).
# Usage: bench/workspace/run.sh [BUILD_DIR] [megabytes] [docks] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_workspace" "${@:2}"
