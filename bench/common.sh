# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Shared by the timing scripts: the built programs, the tree size and rounds from the arguments
# ([ENTRIES] [ROUNDS]), a scratch folder (with its own settings) removed on exit, and how each
# command is timed on its own copy of a tree.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$root/build"
entries=${1:-200000}
rounds=${2:-3}
work=$(mktemp -d /var/tmp/tamsor-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
# The tamsor-cli timed: this build's, or TAMSOR_CLI (another build's, against the same yardsticks).
cli_bin=${TAMSOR_CLI:-$bin/app/tamsor-cli}

# Wall seconds, peak KB and exit status of one command, its output dropped.
measure() { "$bin/bench/run_measured" "$@"; }
# A fresh copy of $work/TEMPLATE (default: template) at $work/tree, an empty trash and an empty
# $work/moved beside it.
fresh() {
  rm -rf "$work/tree" "$work/data/Trash" "$work/moved"
  mkdir -p "$work/data/Trash/files" "$work/data/Trash/info" "$work/moved"
  cp -a "$work/${1:-template}" "$work/tree"
  sync
}
