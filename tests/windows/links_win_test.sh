#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# tamsor-cli.exe under Wine on a tree holding symbolic links to an outside folder and file, in
# both ways of deleting: what the links lead to must not change. The tree's own name is
# Chinese with a space, passed on the command line. The links are made here, on
# the Linux side, since Wine cannot make them; Wine shows them to the program as what they name.
# Usage: links_win_test.sh WINE TAMSOR_CLI_EXE
set -u
wine=$1
exe=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-links.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

for mode in --permanent --trash; do
  rm -rf "$work/项目 tree" "$work/outside"
  mkdir -p "$work/项目 tree/App/Debug" "$work/outside/Debug"
  touch "$work/项目 tree/App/Debug/a.obj" "$work/项目 tree/App/main.cpp" \
        "$work/outside/keep.obj" "$work/outside/Debug/inner.obj"
  ln -s "$work/outside" "$work/项目 tree/App/Debug/linked"
  ln -s "$work/outside" "$work/项目 tree/Debug"
  ln -s "$work/outside/keep.obj" "$work/项目 tree/App/link.obj"
  out=$(XDG_DATA_HOME="$work/data" "$wine" "$exe" clean "$mode" "Z:${work//\//\\}\\项目 tree" 2>&1)
  if [ ! -f "$work/outside/keep.obj" ] || [ ! -f "$work/outside/Debug/inner.obj" ]; then
    echo "$mode: a file outside the tree was deleted"; status=1
  fi
  if [ -e "$work/项目 tree/App/Debug/a.obj" ] || [ ! -f "$work/项目 tree/App/main.cpp" ]; then
    echo "$mode: the tree was not cleaned as the scheme says"; status=1
  fi
  if [ ! -L "$work/项目 tree/App/link.obj" ] && [ -e "$work/项目 tree/App/link.obj" ]; then
    echo "$mode: a link became something else"; status=1
  fi
  case "$out" in
    *"项目 tree\App\Debug\a.obj"*) ;;
    *) echo "$mode: the deleted file is not listed by its path"; status=1 ;;
  esac
  if [ $status -ne 0 ]; then printf '%s\n' "$out"; fi
done

# The trash run is the last one: undo puts its file back from the Recycle Bin.
out=$(XDG_DATA_HOME="$work/data" "$wine" "$exe" history 2>&1)
case "$out" in
  *"项目 tree"*) ;;
  *) echo "history does not list the trash run"; printf '%s\n' "$out"; status=1 ;;
esac
out=$(XDG_DATA_HOME="$work/data" "$wine" "$exe" undo 2>&1)
rc=$?
if [ ! -f "$work/项目 tree/App/Debug/a.obj" ]; then
  echo "undo did not put the file back (exit status $rc)"; printf '%s\n' "$out"; status=1
fi
exit $status
