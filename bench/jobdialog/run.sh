#!/usr/bin/env bash
# The job-details dialog's look-ups, side by side in one run; the last lines
# are
#   name_check_vs_count: R        (a job name checked per keystroke against
#                                  10,000 root jobs in each of five jobs
#                                  panels / std::count_if over the same
#                                  50,000 names; goal <= 3)
#   child_name_requests_after_first_keystroke: N   (goal 0)
#   unmanaged_links_vs_enum: R    (the unmanaged links of an open layout of
#                                  1,000 placed files collected / the same
#                                  links enumerated with their names and
#                                  paths; goal <= 3)
# Usage: bench/jobdialog/run.sh [BUILD_DIR] [jobs per panel] [links] [runs]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_jobdialog" "${2:-10000}" "${3:-1000}" "${4:-21}" 2>"$work/jobdialog.log" || {
  cat "$work/jobdialog.log" >&2
  exit 1
}
