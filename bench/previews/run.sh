#!/usr/bin/env bash
# Makes previews of a 50-page document through the model's preview export (and
# through the host's snapshots alone) against encoding the same bitmaps
# directly with libjpeg-turbo ("previews_vs_encode: R", goal <= 1.5); then
# loads fifty 2000 x 2000 previews into the preview strip's views against
# decoding them with libjpeg-turbo alone ("preview_decode_vs_libjpeg: R",
# goal <= 1.5) and shows a text preview of a 100 MB file against tail -c of
# what it shows ("text_preview_vs_tail: R", goal <= 2).
# Usage: bench/previews/run.sh [BUILD_DIR] [pages] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
"$build/bin/bench_previews" "${@:2}"
"$build/bin/bench_preview_views"
