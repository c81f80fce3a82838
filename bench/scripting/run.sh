#!/usr/bin/env bash
# One figure, measured side by side in one run (medians):
#   executefilter_vs_model: R  ExecuteFilter from JavaScript returning the
#                              10,000 jobs of a saved filter as job objects /
#                              the same filter run by a jobs model from C++
#                              (SetFilter, RunScriptFilter, GetJobList, the
#                              model let go) on the same stand-in reply
#                              (goal R <= 1.5)
# Usage: bench/scripting/run.sh [BUILD_DIR] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_scripting" "${@:2}"
