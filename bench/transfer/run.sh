#!/usr/bin/env bash
# Transfers through the model's transport against the curl command line tool,
# both on the stand-in server: the upload first (when built), then the
# download, whose last line is "download_vs_curl: R".
# Usage: bench/transfer/run.sh [BUILD_DIR] [MiB] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
mib="${2:-256}"
runs="${3:-5}"

if [ -x "$build/bin/bench_upload" ]; then
  "$build/bin/bench_upload" "$mib" "$runs"
fi

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/qz-standin-server" --port 0 --port-file "$work/port" --quiet 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/port" ] || { echo "bench/transfer: the stand-in server did not start" >&2; exit 1; }

# The transfer thread's diagnostic lines go to stderr; keep them out of the result.
"$build/bin/bench_download" "http://127.0.0.1:$(cat "$work/port")" "$mib" "$runs" 2>"$work/download.log" || {
  cat "$work/download.log" >&2
  exit 1
}
