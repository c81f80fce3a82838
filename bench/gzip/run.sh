#!/usr/bin/env bash
# Runs the gzip benchmark from the given build folder (default: build).
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_gzip" "${@:2}"
