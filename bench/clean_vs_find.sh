#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Times `tamsor-cli clean --permanent --builtin` against one `find` pass making the same
# deletions, on fresh copies of a generated tree; reports the ratio and tamsor-cli's peak memory.
#   bench/clean_vs_find.sh [ENTRIES] [ROUNDS]     (after scripts/test or scripts/run has built)
source "$(dirname "$0")/common.sh" "$@"
export XDG_DATA_HOME="$work/data"

"$bin/bench/make_vc_tree" "$work/template" "$entries" >/dev/null

# The checked rules of the built-in scheme, as find predicates.
types=(dep exe htm idb ilk manifest obj pch pdb res sbr aps ncb opt plg positions suo user)
name_args=()
for t in "${types[@]}"; do name_args+=(-name "*.$t" -o); done
unset 'name_args[${#name_args[@]}-1]'
# A release build's program and its link state are the project's product: the scheme keeps them.
name_args=(\( "${name_args[@]}" \) ! \( -path '*/Release/*' \( -name '*.exe' -o -name '*.ilk' \) \))


t_sum=0 f_sum=0 c_sum=0 w_sum=0 rss_max=0
for ((i = 1; i <= rounds; i++)); do
  fresh
  read -r t rss st < <(measure "$bin/app/tamsor-cli" clean --permanent --builtin "$work/tree")
  [ "$st" = 0 ] || { echo "tamsor-cli failed ($st)" >&2; exit 1; }
  left_t=$(find "$work/tree" | wc -l)
  fresh
  read -r f _ _ < <(measure find "$work/tree" -depth \( \( -type f -o -type l \) \( "${name_args[@]}" \) -delete \) \
    -o \( -type d \( -name Debug -o -name debug \) -empty -delete \))
  left_f=$(find "$work/tree" | wc -l)
  [ "$left_t" = "$left_f" ] || echo "warning: tamsor left $left_t entries, find $left_f" >&2
  read -r c _ _ < <(measure "$bin/bench/count_entries" "$work/tree")
  read -r w _ _ < <(measure sh -c "find '$work/tree' | wc -l")
  echo "round $i: tamsor ${t}s (peak ${rss} KB), find ${f}s; count ${c}s vs find|wc ${w}s"
  t_sum=$(awk "BEGIN{print $t_sum + $t}"); f_sum=$(awk "BEGIN{print $f_sum + $f}")
  c_sum=$(awk "BEGIN{print $c_sum + $c}"); w_sum=$(awk "BEGIN{print $w_sum + $w}")
  [ "$rss" -gt "$rss_max" ] && rss_max=$rss
done
printf 'entries %s: clean/find %.2f, count/find|wc %.2f, peak RSS %s KB\n' "$entries" \
  "$(awk "BEGIN{print $t_sum / $f_sum}")" "$(awk "BEGIN{print $c_sum / $w_sum}")" "$rss_max"
