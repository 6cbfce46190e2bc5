// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// make_vc_tree DIR ENTRIES [--headers]: a tree shaped like Visual C++ projects, for timing
// whole runs; with --headers its object files and program databases are not empty.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/vc_tree.h"

int main(int argc, char** argv) {
  const bool headers = argc == 4 && std::strcmp(argv[3], "--headers") == 0;
  if (argc != 3 && !headers) {
    std::fprintf(stderr, "usage: make_vc_tree DIR ENTRIES [--headers]\n");
    return 2;
  }
  const long made = tamsor::bench::MakeVcTree(argv[1], std::atol(argv[2]), headers);
  std::printf("%ld\n", made);
  return 0;
}
