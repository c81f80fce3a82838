#!/usr/bin/env bash
# Makes previews of a 50-page document through the model's preview export (and
# through the host's snapshots alone) against encoding the same bitmaps
# directly with libjpeg-turbo; the last line
# is "previews_vs_encode: R" (goal <= 1.5).
# Usage: bench/previews/run.sh [BUILD_DIR] [pages] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_previews" "${@:2}"
