#!/usr/bin/env bash
# Reads a flat reply and a four-level hierarchy of 10,000 jobs into job
# records, against libxml2's bare parse of the same bytes; the last lines are
# "joblist_vs_bare_parse: R" (our time / bare parse time, median) and
# "joblist_peak_rss_vs_reply: M" (peak resident memory growth / reply size).
# Usage: bench/joblist/run.sh [BUILD_DIR] [jobs] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_joblist" "${@:2}"
