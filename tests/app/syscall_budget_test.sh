#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# The system calls tamsor-cli makes per entry of a tree, counted by strace on every thread, for
# a permanent run, a run into the trash and a dry run. Each budget is the calls the run needs
# per entry today; work added per entry raises it by what it costs, with the reason beside it.
# Counted as the difference between two trees of 50 and 150 projects, so that starting the
# program and the threads cancels out. Waiting (futex, sched_yield) and the allocator's calls
# depend on timing, not on the work, and are not counted.
#   syscall_budget_test.sh TAMSOR_CLI
set -euo pipefail
cli=$1
command -v strace >/dev/null || {
  echo "strace is not installed (scripts/test installs it)" >&2
  exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-syscalls.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# An object file and a program database as a compiler begins them: each is read to tell it
# from a person's look-alike.
printf '\x64\x86\x03\x00%016d.text$mn' 0 >"$work/coff"
printf 'Microsoft C/C++ MSF 7.00\r\n\x1aDS\0\0\0%032d' 0 >"$work/msf"

# PROJECTS Visual C++ projects of 18 entries each in $work/tree: sources stay, 9 files and the
# Debug folder go.
make_tree() {
  local p q f
  rm -rf "$work/tree"
  for ((p = 0; p < $1; p++)); do
    q="$work/tree/p$p"
    mkdir -p "$q/Debug" "$q/Release"
    touch "$q/p$p.vcxproj" "$q/main.cpp" "$q/util.cpp" "$q/util.h" \
      "$q/Debug/"{p$p.ilk,p$p.exe,p$p.pch} "$q/Release/"{p$p.exe,p$p.iobj}
    for f in "$q"/{Debug,Release}/{main,util}.obj; do cp "$work/coff" "$f"; done
    for f in "$q"/{Debug,Release}/vc143.pdb; do cp "$work/msf" "$f"; done
  done
}

# The calls of one run of MODE on a fresh tree of PROJECTS projects.
calls() {
  make_tree "$2"
  rm -rf "$work/data"
  strace -f -c -o "$work/counts" "$cli" clean "$1" --jobs 2 --builtin "$work/tree" \
    >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    echo "tamsor-cli clean $1 failed" >&2
    exit 1
  }
  awk '$4 ~ /^[0-9]+$/ && $NF != "total" &&
       $NF !~ /^(futex|sched_yield|mmap|munmap|mremap|madvise|brk|mprotect)$/ { s += $4 }
       END { print s + 0 }' "$work/counts"
}

failed=0
# MODE BUDGET WHAT: the calls per entry of MODE may not pass BUDGET.
check() {
  local small large per
  small=$(calls "$1" 50)
  large=$(calls "$1" 150)
  per=$(awk -v d="$((large - small))" -v n="$((100 * 18))" 'BEGIN { printf "%.3f", d / n }')
  if awk -v p="$per" -v b="$2" 'BEGIN { exit !(p > b) }'; then
    echo "FAIL $3: $per calls per entry, budget $2; the calls of the larger tree:" >&2
    sort -k4 -n -r "$work/counts" | head -12 >&2
    failed=1
  else
    echo "ok   $3: $per calls per entry (budget $2)"
  fi
}

# Per deleted file a look at its size and the unlink; per folder its open, two listing reads and
# its close; per object file and program database (6 of 18 entries) its open, one read and its
# close, the look at its size made on the opened file: 1.73 + 1.00 per entry of this tree.
check --permanent 2.76 "permanent run"
# Per file moved: a look at its size, its info file opened, written and closed, and the rename
# (what moved is not looked at again: it was met as a file); per folder as above, and where it
# lies resolved; the reads as above: 3.58 + 1.00.
check --trash 4.61 "run into the trash"
# Per file that would go a look at its size; per folder and the reads as above: 1.18 + 1.00.
check --dry-run 2.20 "dry run"
exit $failed
