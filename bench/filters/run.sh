#!/usr/bin/env bash
# Two figures, each measured side by side in one run (medians):
#   filter_vs_parse_sort: R    a jobs panel running a 10,000-job saved query on
#                              the stand-in server (request, reading, the nested
#                              matches raised to the top, sort, the panel told)
#                              / fetching the same reply with libcurl, parsing
#                              it with libxml2 and sorting precomputed name keys
#                              (goal R <= 1.3)
#   updatejobs_vs_one_sort: U  500 changed jobs merged into six panels' models
#                              of 20,000 roots each / one sort of each list
#                              (goal U <= 2)
# Usage: bench/filters/run.sh [BUILD_DIR] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_filters" "${@:2}"
