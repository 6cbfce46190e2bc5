#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Every comparison the speed goals are judged by, in one run: tamsor-cli and its yardstick take
# turns (each going first every other round) on fresh copies of the same generated trees, round
# after round, and the medians are compared. A fresh trash each time, the history kept as
# between a user's runs.
#   200,000-entry Visual C++ tree, permanently: tamsor-cli --jobs 2 against min_remove on two
#   threads, and (with more than two cores) --jobs CORES against min_remove on as many
#   the same tree into the trash: tamsor-cli against min_trash
#   40 Node projects' node_modules, permanently: against two `rm -rf` streams side by side;
#   into the trash: against one `mv` per folder, and against `gio trash` given them all
#   the preview of a million-entry plan: its memory (preview_bench, offscreen)
#   tamsor-cli's start: --version and a dry run of an empty folder (startup.sh)
#   a share with 2 ms round trips: against find -delete and two rm -rf streams (share.sh, 3
#   rounds, as root where FUSE can be mounted)
# Prints a line per comparison: the medians, the ratio, the goal, tamsor-cli's peak memory, and
# the ratio bench/baseline.tsv records for the same comparison at a known commit, with a word
# when today's is worse by more than a tenth (the machine's noise between two runs).
#   bench/compare.sh [ROUNDS]     (after scripts/test or scripts/run has built)
# TAMSOR_CLI=PATH times another build's tamsor-cli against the same yardsticks, as the
# baseline was measured (a worktree of that commit, built).
source "$(dirname "$0")/common.sh" 200000 "${1:-5}"
source "$(dirname "$0")/node_tree.sh"
export XDG_DATA_HOME="$work/data"
command -v gio >/dev/null || {
  apt-get update -qq >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libglib2.0-bin >&2
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
left() { find "$work/tree" | wc -l; }
# Runs a timed command on a fresh copy of the template $1 and appends its seconds to the file
# $2 (and tamsor-cli's peak memory to $2.rss); what it left is checked against $3 when given.
# Its standard error goes to a file, as from a script (tamsor-cli draws no progress line then,
# and counts nothing first), and is shown when it fails.
timed() {
  local template=$1 out=$2 expect=$3 t rss st
  shift 3
  fresh "$template"
  read -r t rss st < <(measure "$@" 2>"$work/stderr")
  [ "$st" = 0 ] || { cat "$work/stderr" >&2; echo "failed ($st): $*" >&2; exit 1; }
  if [ -n "$expect" ] && [ "$(left)" != "$expect" ]; then
    echo "warning: $* left $(left) entries, not $expect" >&2
  fi
  echo "$t" >>"$work/$out"
  echo "$rss" >>"$work/$out.rss"
}
baseline="$(dirname "$0")/baseline.tsv"
report() {  # NAME TAMSOR PEER GOAL
  local a b ratio was note=""
  a=$(median <"$work/$2"); b=$(median <"$work/$3")
  ratio=$(awk "BEGIN{printf \"%.2f\", $a / $b}")
  was=$(awk -F'\t' -v n="$1" '$1 == n { print $2 }' "$baseline")
  if [ -n "$was" ]; then
    note="  baseline $was"
    awk "BEGIN{exit !($ratio > $was * 1.1)}" && note+="  WORSE than the baseline"
  fi
  printf '%-44s tamsor %6.3fs  %-16s %6.3fs  ratio %s (goal %s)  peak %s KB%s\n' "$1" "$a" \
    "$3" "$b" "$ratio" "$4" "$(sort -n "$work/$2.rss" | tail -1)" "$note"
}

"$bin/bench/make_vc_tree" "$work/vc" "$entries" >/dev/null
projects=40
make_node_projects "$work/node" "$projects"
export work projects
cli=("$cli_bin" clean)
cores=$(nproc)

fresh vc
"${cli[@]}" --permanent --builtin "$work/tree" >/dev/null
vc_left=$(left)
fresh node
"${cli[@]}" --permanent --preset node "$work/tree" >/dev/null
node_left=$(left)
vc_perm() { timed vc vc_perm "$vc_left" "${cli[@]}" --permanent --jobs 2 --builtin "$work/tree"; }
min_remove() { timed vc min_remove "$vc_left" "$bin/bench/min_remove" "$work/tree" 2; }
vc_perm_all() {
  timed vc vc_perm_all "$vc_left" "${cli[@]}" --permanent --jobs "$cores" --builtin "$work/tree"
}
min_remove_all() { timed vc min_remove_all "$vc_left" "$bin/bench/min_remove" "$work/tree" "$cores"; }
vc_trash() { timed vc vc_trash "$vc_left" "${cli[@]}" --trash --builtin "$work/tree"; }
min_trash() { timed vc min_trash "$vc_left" "$bin/bench/min_trash" "$work/data/Trash" "$work/tree"; }
node_perm() { timed node node_perm "$node_left" "${cli[@]}" --permanent --preset node "$work/tree"; }
two_rm_rf() { timed node two_rm_rf "$node_left" bash -c two_streams; }
node_trash() { timed node node_trash "$node_left" "${cli[@]}" --trash --preset node "$work/tree"; }
mv_each() { timed node mv_each "$node_left" bash -c one_mv_each; }
# The folders are named once the fresh copy is there.
gio_trash() { timed node gio_trash "$node_left" bash -c 'gio trash "$work"/tree/project*/node_modules'; }
# The two sides of a comparison take turns going first, so that neither always follows the
# same work on the disk.
pair() { if ((r % 2)); then "$1"; "$2"; else "$2"; "$1"; fi; }
for ((r = 1; r <= rounds; r++)); do
  echo "round $r of $rounds" >&2
  pair vc_perm min_remove
  ((cores > 2)) && pair vc_perm_all min_remove_all
  pair vc_trash min_trash
  pair node_perm two_rm_rf
  pair node_trash mv_each
  pair node_trash gio_trash
done
echo "$cores cores, $rounds rounds, medians:"
report "Visual C++ tree, permanently, 2 jobs" vc_perm min_remove "1.1"
((cores > 2)) && report "Visual C++ tree, permanently, all cores" vc_perm_all min_remove_all "1.2"
report "Visual C++ tree, into the trash" vc_trash min_trash "1.1"
report "node_modules, permanently" node_perm two_rm_rf "1.0"
report "node_modules, into the trash (one mv each)" node_trash mv_each "2.0"
report "node_modules, into the trash (gio trash)" node_trash gio_trash "2.0"
"$(dirname "$0")/startup.sh" 50
if [ "$(id -u)" = 0 ] && [ -c /dev/fuse ]; then
  "$(dirname "$0")/share.sh" 3000 3 2 4 | tail -1
fi
if [ -x "$bin/bench/preview_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$bin/bench/preview_bench" 1000000 2>/dev/null | head -1 |
    sed 's/^/preview of a million entries: /; s/$/ (goal: under 80 MB in all)/'
fi
