// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace tamsor {

// What a command's callback writes to and where it leaves its exit status.
struct CommandContext {
  std::ostream& out;
  std::ostream& err;
  int exitCode;
};

void AddSchemeCommands(CLI::App& app, CommandContext& ctx);
void AddSettingsCommands(CLI::App& app, CommandContext& ctx);
void AddCleanCommand(CLI::App& app, CommandContext& ctx);
void AddHistoryCommands(CLI::App& app, CommandContext& ctx);

// "tamsor-cli: <what> <path>: <reason>" on err.
void ReportFileError(CommandContext& ctx, const char* what, const std::string& path, int errnum);

}  // namespace tamsor
