#!/usr/bin/env bash
# Interrogates an open layout with 500 links over 200 linked jobs (a tenth of
# them with newer files on the server, half of the links pointing at stale
# files) and relinks it. Prints "interrogate_requests_vs_ideal: R" (server
# requests over one linked-jobs request plus the needed downloads; the goal
# is R <= 1.2) and "interrogate_ms_per_link" for the record.
# Usage: bench/interrogate/run.sh [BUILD_DIR] [links] [jobs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_interrogate" "${@:2}"
