// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

#include "platform/file_system.h"

namespace tamsor {

// What a command's callback writes to and where it leaves its exit status.
struct CommandContext {
  FileSystem& fs;  // every file-system call of a command goes through it
  std::ostream& out;
  std::ostream& err;
  int exitCode;
};

void AddSchemeCommands(CLI::App& app, CommandContext& ctx);
void AddSettingsCommands(CLI::App& app, CommandContext& ctx);
void AddCleanCommand(CLI::App& app, CommandContext& ctx);
void AddHistoryCommands(CLI::App& app, CommandContext& ctx);

// Says the message on err as "tamsor-cli: MESSAGE" and leaves `exitCode` as the status.
inline void Fail(CommandContext& ctx, int exitCode, const std::string& message) {
  ctx.err << "tamsor-cli: " << message << '\n';
  ctx.exitCode = exitCode;
}

// "tamsor-cli: " and `what` (a message with "{}" for the path, then for the reason) on err.
void ReportFileError(CommandContext& ctx, const char* what, const std::string& path, int errnum);

}  // namespace tamsor
