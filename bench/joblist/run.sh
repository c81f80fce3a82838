#!/usr/bin/env bash
# Builds a jobs model's list from a flat reply and a four-level hierarchy of
# 10,000 jobs, against libxml2's bare parse of the same bytes; the last lines
# are "joblist_vs_bare_parse: R" (our processor time / the bare parse's, median),
# "joblist_peak_rss_vs_reply: M" (peak resident memory growth / reply size)
# and "lookup_vs_index: L" (1,000 lookups by ID through the model / the same
# through a hash map of the tree); then a row for a flat reply of 100,000 jobs,
# "joblist_100k_vs_bare_parse", "joblist_100k_peak_rss_vs_reply", and what two
# "My Jobs" panels over the workspace's list of them add, "first_panel_rss_vs_reply"
# and "second_panel_rss_vs_reply" (resident growth / reply size), and the peak
# while such replies arrive as the transport receives them (the worst of four
# sizes), "joblist_received_peak_rss_vs_reply" (against a string grown as they
# come, "joblist_received_as_string_peak_rss_vs_reply"); then lean
# lists (a name and an ID per job, about 110 bytes each) of the jobs, the large
# and the huge count, memory only: "joblist_lean_peak_rss_vs_reply" (the worst
# of them) and "joblist_1m_lean_peak_rss_vs_reply" (the huge row, 1,000,000
# jobs unless the command line names another count; some 12 s and 0.5 GB),
# and the huge row counted with the received reply,
# "joblist_1m_lean_received_peak_rss_vs_reply"; then the whole road of a
# list of full job records (every element the server writes of a job) as
# the user's process meets it, searched from an open jobs panel, from a
# stand-in server that sends it without announcing its length, as a proxy
# forwards it: the peak resident growth of the process from the request to
# the list built and the panel's tree given its rows, over the reply's bytes,
# "joblist_full_road_25k_peak_rss_vs_reply" and
# "joblist_full_road_85k_peak_rss_vs_reply" (85,000 full jobs, the most whose
# reply stays within the transport's 384 MiB reply limit, and three tenths of
# them, unless the command line names another count, the rows named by it),
# and "joblist_1m_lean_road_peak_rss_vs_reply", the same road for the huge
# lean list.
# Usage: bench/joblist/run.sh [BUILD_DIR] [jobs] [runs] [large jobs, 0: none]
#                             [huge jobs, default 1000000, 0: none]
#                             [full jobs, default the most the reply limit
#                             allows, 0: none]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
exec "$build/bin/bench_joblist" "${@:2}"
