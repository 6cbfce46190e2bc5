// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

namespace tamsor::bench {

// Fills `root` with about `entries` files and folders shaped like Visual C++ projects: per
// project a solution, IDE state files, sources, and Debug/Release/res folders full of build
// output. Files are empty. Returns the number of entries made.
long MakeVcTree(const std::string& root, long entries);

}  // namespace tamsor::bench
