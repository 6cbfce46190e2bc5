// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// count_entries DIR: the counting pass of a run alone.
#include <cstdio>

#include "engine/file_ops.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: count_entries DIR\n");
    return 2;
  }
  std::printf("%lld\n",
              tamsor::CountEntries(argv[1], nullptr, nullptr, *tamsor::MakeSystemFileSystem()));
  return 0;
}
