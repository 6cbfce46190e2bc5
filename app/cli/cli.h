// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <istream>
#include <ostream>

#include "platform/file_system.h"

namespace tamsor {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// Stopped by Ctrl-C or SIGTERM, as a shell reports a program its interrupt ended.
inline constexpr int kExitInterrupted = 130;

// The whole command line: parses argv and runs the command, writing to out and err.
// Returns the process exit status (kExitFailed also when `out` could not be written).
// Runs one command line. Every file-system call goes through `fs`.
int RunCli(FileSystem& fs, int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// The same with a place for answers: questions are asked only when `terminal` says a person
// reads err and types into `in`.
int RunCli(FileSystem& fs, int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           std::istream& in, bool terminal);

}  // namespace tamsor
