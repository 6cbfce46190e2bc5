#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# How long tamsor-cli takes to start, as scripts and completions call it: the median of RUNS
# runs of `--version` and of a dry run of an empty folder outside any work tree, beside
# /bin/true (what starting any program costs here), and of the same dry run inside a work tree
# (which loads libgit2). Goal: the first two under 8 ms.
#   bench/startup.sh [RUNS]     (after scripts/test or scripts/run has built)
source "$(dirname "$0")/common.sh" 0 "${1:-50}"
mkdir -p "$work/empty"
cli="$cli_bin"

# Microseconds of each run of the command, one a line (bash's own clock: no process of its own
# to start around it).
runs() {
  local i start end
  for ((i = 0; i < rounds; i++)); do
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/[.,]/}
    echo "$((end - start))"
  done
}
median_ms() { sort -n | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000}'; }

# A work tree's folder: libgit2 is loaded to read its index.
mkdir -p "$work/repo/empty" "$work/repo/.git/objects" "$work/repo/.git/refs"
echo 'ref: refs/heads/main' >"$work/repo/.git/HEAD"

floor=$(runs /bin/true | median_ms)
version=$(runs "$cli" --version | median_ms)
dry=$(runs "$cli" clean -n --builtin --trash "$work/empty" | median_ms)
repo=$(runs "$cli" clean -n --builtin --trash "$work/repo/empty" | median_ms)
echo "start-up, medians of $rounds runs: tamsor-cli --version ${version} ms, a dry run of an" \
  "empty folder ${dry} ms (in a work tree ${repo} ms); /bin/true ${floor} ms (goal: under 8 ms)"
