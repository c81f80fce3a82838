#!/usr/bin/env bash
# Fills 10,000 rows of 15 columns in a jobs panel's tree (the row widget
# reused, as a scrolled tree reuses it) against a plain loop that reads the
# same 15 values of the same records, and selects 5,000 jobs by ID in a panel
# of 50,000 against a hash-map lookup of the same IDs, side by side in one run
# (Google Benchmark). The last lines are
#   rows_fill_vs_loop: R     (fill / loop, real time per iteration)
#   select_ids_vs_map: S     (SelectJobs / hash-map lookup, real time per iteration)
# Usage: bench/palette/run.sh [BUILD_DIR] [benchmark flags...]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
documents="$(mktemp -d)"
trap 'rm -rf "$documents"' EXIT
QZ_DOCUMENTS_DIR="$documents" "$build/bin/bench_palette" "${@:2}"
