// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// make_vc_tree DIR ENTRIES: a tree shaped like Visual C++ projects, for timing whole runs.
#include <cstdio>
#include <cstdlib>

#include "bench/vc_tree.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_vc_tree DIR ENTRIES\n");
    return 2;
  }
  const long made = tamsor::bench::MakeVcTree(argv[1], std::atol(argv[2]));
  std::printf("%ld\n", made);
  return 0;
}
