# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Shared by the timing scripts: the built programs, the tree size and rounds from the arguments
# ([ENTRIES] [ROUNDS]), and a scratch folder (with its own settings) removed on exit.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$root/build"
entries=${1:-200000}
rounds=${2:-3}
work=$(mktemp -d /var/tmp/tamsor-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
