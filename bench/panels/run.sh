#!/usr/bin/env bash
# Asks the plug-in's action component for the state of every plug-in action
# of a jobs panel with 1,000 selected jobs, logged in to the stand-in server,
# against one pass over the same selection that asks the panel's jobs model,
# for each job once, every question the rules ask of the selection. The last lines are
#   enable_rules_vs_pass: R        (rules / one pass, medians; goal R <= 3)
#   enable_rules_requests: N       (server requests during the rules; goal 0)
# And a refresh broadcast to six shown jobs panels, each listing a saved
# query of 10,000 jobs, against one request of that list by libcurl and one
# parse (goal R <= 2, and no request a panel's own list does not need):
#   refresh_broadcast_vs_list: R
#   refresh_other_requests: N      (per broadcast, besides the six lists)
# Usage: bench/panels/run.sh [BUILD_DIR] [selected] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_panels" "${@:2}"
