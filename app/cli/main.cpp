// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <unistd.h>

#include <iostream>
#include <memory>

#include "app/cli/cli.h"
#include "platform/dir_walk.h"

// Raises the open file limit before any file work, then hands the system file system, the
// arguments and the standard streams to RunCli, whose result is the exit code.
int main(int argc, char** argv) {
  tamsor::RaiseOpenFileLimit();
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  // Both are needed: standard input to read an answer, standard error to show the question.
  const bool terminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
  return tamsor::RunCli(*fs, argc, argv, std::cout, std::cerr, std::cin, terminal);
}
