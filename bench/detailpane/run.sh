#!/usr/bin/env bash
# Two comparisons of the jobs panel's detail pane, each the median of runs of
# processor time:
#   pane_multi_vs_pass: R     (the custom metadata rows of 200 selected jobs
#                              with 50 fields each built on a real panel /
#                              one pass over the same records; goal R <= 3)
#   notes_layout_vs_rects: R  (500 notes listed on a real panel / the same
#                              500 note widgets made, filled and placed at
#                              their rectangles in a loop; goal R <= 5)
#   selection_change_vs_plain: R (a logged-in panel's pane refreshed for 2,000
#                              selected jobs with 20 custom fields each:
#                              standard fields and rows, each record fetched
#                              from the panel's model / the same work done
#                              plainly: the records looked up in a hash map,
#                              the fields compared across the jobs and the
#                              same rows made and filled in a loop; goal
#                              R <= 3)
#   filter_menu_vs_append: R  (a jobs panel's filter menu rebuilt for 500
#                              saved filters / 500 names appended to a
#                              vector; the goal is filter_menu_us_per_filter
#                              <= 20, the rebuild's microseconds per filter)
# Usage: bench/detailpane/run.sh [BUILD_DIR] [jobs] [fields] [notes] [runs]
#        [selected jobs] [their fields] [saved filters]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_detailpane" "${@:2}"
