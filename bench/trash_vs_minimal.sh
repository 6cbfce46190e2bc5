#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Times `tamsor-cli clean --trash --builtin` against the minimal trashing program (min_trash) and
# against the same run with --permanent, on fresh copies of a generated tree and a fresh trash
# each time (the history kept, as between a user's runs); then the same at twice the size, to
# show the time grows in proportion.
#   bench/trash_vs_minimal.sh [ENTRIES] [ROUNDS]     (after scripts/test or scripts/run has built)
source "$(dirname "$0")/common.sh" "$@"


# Prints: trash-seconds minimal-seconds permanent-seconds peak-KB (sums over the rounds)
run_size() {
  local n=$1 t_sum=0 m_sum=0 p_sum=0 rss_max=0 t m p rss st
  rm -rf "$work/template"
  "$bin/bench/make_vc_tree" "$work/template" "$n" >/dev/null
  for ((i = 1; i <= rounds; i++)); do
    fresh
    read -r t rss st < <(XDG_DATA_HOME="$work/data" measure "$bin/app/tamsor-cli" clean --trash \
      --builtin "$work/tree")
    [ "$st" = 0 ] || { echo "tamsor-cli failed ($st)" >&2; exit 1; }
    local moved_t
    moved_t=$(find "$work/data/Trash/files" -mindepth 1 -maxdepth 1 | wc -l)
    fresh
    read -r m _ st < <(measure "$bin/bench/min_trash" "$work/data/Trash" "$work/tree")
    [ "$st" = 0 ] || { echo "min_trash failed ($st)" >&2; exit 1; }
    local moved_m
    moved_m=$(find "$work/data/Trash/files" -mindepth 1 -maxdepth 1 | wc -l)
    [ "$moved_t" = "$moved_m" ] || echo "warning: tamsor moved $moved_t, min_trash $moved_m" >&2
    fresh
    read -r p _ st < <(XDG_DATA_HOME="$work/data" measure "$bin/app/tamsor-cli" clean --permanent \
      --builtin "$work/tree")
    echo "  $n entries, round $i: trash ${t}s (peak ${rss} KB, $moved_t moved), minimal ${m}s, permanent ${p}s" >&2
    t_sum=$(awk "BEGIN{print $t_sum + $t}"); m_sum=$(awk "BEGIN{print $m_sum + $m}")
    p_sum=$(awk "BEGIN{print $p_sum + $p}")
    [ "$rss" -gt "$rss_max" ] && rss_max=$rss
  done
  echo "$t_sum $m_sum $p_sum $rss_max"
}

read -r t1 m1 p1 r1 < <(run_size "$entries")
read -r t2 _ _ r2 < <(run_size $((entries * 2)))
printf 'entries %s: trash/minimal %.2f, trash/permanent %.2f, peak RSS %s KB\n' "$entries" \
  "$(awk "BEGIN{print $t1 / $m1}")" "$(awk "BEGIN{print $t1 / $p1}")" "$r1"
printf 'entries %s: trash time x%.2f of %s entries, peak RSS %s KB\n' $((entries * 2)) \
  "$(awk "BEGIN{print $t2 / $t1}")" "$entries" "$r2"
