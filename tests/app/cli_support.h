// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "tests/support/fs_support.h"

namespace tamsor::test {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line in this process, as "tamsor-cli ARGS...", on `fs`.
inline CliResult Cli(std::vector<std::string> args, FileSystem& fs = SystemFileSystem()) {
  args.insert(args.begin(), "tamsor-cli");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(fs, static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// The same with `input` typed at a terminal (`terminal`), or piped in.
inline CliResult CliAnswering(std::vector<std::string> args, const std::string& input,
                              bool terminal, FileSystem& fs = SystemFileSystem()) {
  args.insert(args.begin(), "tamsor-cli");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in(input);
  const int status = RunCli(fs, static_cast<int>(argv.size()), argv.data(), out, err, in, terminal);
  return {status, out.str(), err.str()};
}

}  // namespace tamsor::test
