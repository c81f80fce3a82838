#!/usr/bin/env bash
# Shows a tree of 10,000 jobs (1,000 with 9 children each, every root
# expanded; rows are widget trees made from a row resource) in the host's
# tree view on Qt's offscreen platform, from the model to the first paint,
# and scrolls it from top to bottom a page at a time, against std::sort of
# the same jobs' name keys, side by side in one run (Google Benchmark). The
# last lines are
#   tree_show_vs_sort: R     (show / sort, real time per iteration)
#   tree_scroll_vs_sort: S   (scroll / sort, real time per iteration)
#   tree_rss_vs_records: M   (the view's extra peak memory / the records' own)
# Usage: bench/uitree/run.sh [BUILD_DIR] [benchmark flags...]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
QT_QPA_PLATFORM=offscreen exec "$build/bin/bench_uitree" "${@:2}"
