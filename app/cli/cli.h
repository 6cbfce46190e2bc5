// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <ostream>

namespace tamsor {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The whole command line: parses argv and runs the command, writing to out and err.
// Returns the process exit status (kExitFailed also when `out` could not be written).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tamsor
