#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# The Windows desktop program against tamsor-cli.exe under Wine, on fresh copies of a generated
# tree: a run into the Recycle Bin (no preview) and its undo, each timed as a whole Wine
# process. One line per step: STEP GUI_SECONDS CLI_SECONDS RATIO (GUI / CLI).
#   bench/win_gui_vs_cli.sh [ENTRIES] [ROUNDS]   (after scripts/test has built build-windows)
source "$(dirname "$0")/common.sh" "$@"
win="$root/build-windows"
wine=/usr/lib/wine/wine64
source "$root/scripts/common.sh"
export WINEPREFIX="$work/prefix"
export XDG_DATA_HOME="$work/data"
mkdir -p "$WINEPREFIX"
tamsor_wine_prefix "$WINEPREFIX"
"$wine" "$win/app/tamsor-cli.exe" settings set DeleteToRecycle 1 >/dev/null
"$wine" "$win/app/tamsor-cli.exe" settings set PreviewBeforeDelete 0 >/dev/null
trap '/usr/lib/wine/wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

"$bin/bench/make_vc_tree" "$work/template" "$entries" >/dev/null
tree='Z:'"${work//\//\\}"'\tree'
timed() {
  local start end st=0
  start=$(date +%s.%N)
  "$wine" "$@" >/dev/null 2>&1 || st=$?
  end=$(date +%s.%N)
  # 1 means some entry failed; anything more means the step did not run.
  [ "$st" -le 1 ] || { echo "$* failed ($st)" >&2; exit 1; }
  awk "BEGIN{printf \"%.3f\", $end - $start}"
}
add() { awk "BEGIN{printf \"%.3f\", $1 + $2}"; }
# Files and links: an undo makes their folders again, but not a folder that was empty before the
# run (removed, not trashed: there was nothing in it to get back).
count() { find "$work/$1" ! -type d | wc -l; }
# A step that did nothing would time nothing: each run must remove, each undo put all back.
check() {
  if [ "$1" = run ] && [ "$(count tree)" -ge "$(count template)" ]; then
    echo "$2: the run removed nothing" >&2; exit 1
  fi
  if [ "$1" = undo ] && [ "$(count tree)" -ne "$(count template)" ]; then
    echo "$2: the undo did not put everything back" >&2; exit 1
  fi
}
declare -A gui cli
steps=(run undo)
for s in "${steps[@]}"; do gui[$s]=0; cli[$s]=0; done
for ((i = 1; i <= rounds; i++)); do
  fresh
  t=$(timed "$win/bench/windows/win_step.exe" run "$tree"); gui[run]=$(add "${gui[run]}" "$t")
  check run window
  t=$(timed "$win/bench/windows/win_step.exe" undo); gui[undo]=$(add "${gui[undo]}" "$t")
  check undo window
  fresh
  t=$(timed "$win/app/tamsor-cli.exe" clean --trash "$tree"); cli[run]=$(add "${cli[run]}" "$t")
  check run tamsor-cli
  t=$(timed "$win/app/tamsor-cli.exe" undo); cli[undo]=$(add "${cli[undo]}" "$t")
  check undo tamsor-cli
done
echo "STEP GUI_SECONDS CLI_SECONDS RATIO"
for s in "${steps[@]}"; do
  awk -v s="$s" -v g="${gui[$s]}" -v c="${cli[$s]}" -v n="$rounds" \
    'BEGIN{printf "%s %.3f %.3f %.2f\n", s, g / n, c / n, (c > 0 ? g / c : 0)}'
done
