// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

namespace tamsor::bench {

// Fills `root` with about `entries` files and folders shaped like Visual C++ projects: per
// project a solution, IDE state files, sources, and Debug/Release/res folders full of build
// output. Files are empty, or with `headers` the object files and program databases begin as a
// compiler writes them (4 KiB each). Returns the number of entries made.
long MakeVcTree(const std::string& root, long entries, bool headers = false);

}  // namespace tamsor::bench
