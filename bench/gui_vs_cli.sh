#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# The desktop program against the command line on the same work, on fresh copies of a
# generated tree: a preview, deleting after a preview, deleting without one (into the trash)
# and undoing that, in alternating rounds. One line per step: STEP GUI_SECONDS CLI_SECONDS RATIO
# (GUI / CLI), each the median of the rounds.
# The command line's preview is a dry run; its deletion after a preview is a plain run, which
# is the work the desktop program's confirmed preview does.
#   bench/gui_vs_cli.sh [ENTRIES] [ROUNDS]     (after scripts/test or scripts/run has built)
source "$(dirname "$0")/common.sh" "$@"
export XDG_DATA_HOME="$work/data"
export QT_QPA_PLATFORM=offscreen

"$bin/bench/make_vc_tree" "$work/template" "$entries" >/dev/null
cli_time() {
  local start end
  start=$(date +%s.%N)
  # 1 means some entry failed (said on stderr); anything more means the step did not run.
  local st=0
  "$bin/app/tamsor-cli" "$@" >/dev/null || st=$?
  end=$(date +%s.%N)
  [ "$st" -le 1 ] || { echo "tamsor-cli $* failed ($st)" >&2; exit 1; }
  awk "BEGIN{printf \"%.3f\", $end - $start}"
}

declare -A gui cli
steps=(preview delete-after-preview delete undo)
for s in "${steps[@]}"; do gui[$s]=""; cli[$s]=""; done
# Each step's times, one per round.
add() { echo "$1 $2"; }
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{v[NR] = $1} END {
  printf "%.3f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for ((i = 1; i <= rounds; i++)); do
  fresh
  out=$("$bin/bench/gui_step" "$work/tree" preview delete-after-preview)
  fresh
  out+=$'\n'$("$bin/bench/gui_step" "$work/tree" delete undo)
  while read -r step secs; do gui[$step]=$(add "${gui[$step]}" "$secs"); done <<<"$out"
  fresh
  # Each on its own so that a failed step ends the script.
  t=$(cli_time clean --dry-run "$work/tree"); cli[preview]=$(add "${cli[preview]}" "$t")
  t=$(cli_time clean --trash "$work/tree")
  cli[delete-after-preview]=$(add "${cli[delete-after-preview]}" "$t")
  fresh
  t=$(cli_time clean --trash "$work/tree"); cli[delete]=$(add "${cli[delete]}" "$t")
  t=$(cli_time undo); cli[undo]=$(add "${cli[undo]}" "$t")
done
echo "STEP GUI_SECONDS CLI_SECONDS RATIO"
for s in "${steps[@]}"; do
  awk -v s="$s" -v g="$(median "${gui[$s]}")" -v c="$(median "${cli[$s]}")" \
    'BEGIN{printf "%s %.3f %.3f %.2f\n", s, g, c, (c > 0 ? g / c : 0)}'
done
