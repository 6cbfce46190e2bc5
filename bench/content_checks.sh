#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# What reading object files and program databases to tell them from a person's look-alikes
# costs: tamsor-cli against a build of itself that never reads them (TAMSOR_NO_CONTENT_CHECKS,
# built once in build-nochecks/), taking turns on fresh copies of a Visual C++ tree whose .obj,
# .pdb and .idb files begin as a compiler writes them. The goal: within 1.15 times.
#   bench/content_checks.sh [ENTRIES] [ROUNDS]     (after scripts/test or scripts/run has built)
source "$(dirname "$0")/common.sh" "${1:-200000}" "${2:-5}"
export XDG_DATA_HOME="$work/data"
nochecks="$root/build-nochecks"
if [ ! -f "$nochecks/build.ninja" ]; then
  cmake -S "$root" -B "$nochecks" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAMSOR_CORE_ONLY=ON -DTAMSOR_BUILD_BENCH=OFF -DTAMSOR_NO_CONTENT_CHECKS=ON >/dev/null
fi
cmake --build "$nochecks" --target tamsor-cli >/dev/null

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
"$bin/bench/make_vc_tree" "$work/vc" "$entries" --headers >/dev/null
run() {  # OUT CLI MODE...
  local out=$1 cli=$2 t rss st
  shift 2
  fresh vc
  read -r t rss st < <(measure "$cli" clean "$@" --builtin "$work/tree" 2>"$work/stderr")
  [ "$st" = 0 ] || { cat "$work/stderr" >&2; exit 1; }
  echo "$t" >>"$work/$out"
}
for ((r = 1; r <= rounds; r++)); do
  echo "round $r of $rounds" >&2
  for mode in "--permanent --jobs 2" "--permanent --jobs $(nproc)" "--dry-run"; do
    key=${mode//[^a-z0-9]/}
    # shellcheck disable=SC2086  # the mode's words are its options
    if ((r % 2)); then
      run "$key.checks" "$cli_bin" $mode; run "$key.none" "$nochecks/app/tamsor-cli" $mode
    else
      run "$key.none" "$nochecks/app/tamsor-cli" $mode; run "$key.checks" "$cli_bin" $mode
    fi
  done
done
echo "$(nproc) cores, $entries entries, $rounds rounds, medians:"
for mode in "--permanent --jobs 2" "--permanent --jobs $(nproc)" "--dry-run"; do
  key=${mode//[^a-z0-9]/}
  a=$(median <"$work/$key.checks"); b=$(median <"$work/$key.none")
  printf '%-28s checks %6.3fs  none %6.3fs  ratio %s (goal 1.15)\n' "$mode" "$a" "$b" \
    "$(awk "BEGIN{printf \"%.2f\", $a / $b}")"
done
