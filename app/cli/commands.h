// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <istream>
#include <optional>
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
  // Where a question is answered; without a terminal nothing is asked.
  std::istream* in = nullptr;
  bool terminal = false;
};

void AddSchemeCommands(CLI::App& app, CommandContext& ctx);
void AddSettingsCommands(CLI::App& app, CommandContext& ctx);
void AddCleanCommand(CLI::App& app, CommandContext& ctx);
void AddHistoryCommands(CLI::App& app, CommandContext& ctx);
void AddTrashCommands(CLI::App& app, CommandContext& ctx);

// A whole number from `low` to `high`, written in full; nothing for any other text.
std::optional<long long> WholeNumber(const std::string& text, long long low, long long high);

// The value of --older-than (nothing when not given); false, and said, when it is no whole number
// of days.
bool DaysOption(CommandContext& ctx, const std::string& text, std::optional<long long>* days);
// A run's number as `history` lists it; false, and said, for any other text.
bool RunNumber(CommandContext& ctx, const std::string& text, long long* run);

// Asks on err a question answered with y or n (default No) on `in`; true for yes.
bool AskYesNo(CommandContext& ctx, const std::string& question);

// Says the message on err as "tamsor-cli: MESSAGE" and leaves `exitCode` as the status.
inline void Fail(CommandContext& ctx, int exitCode, const std::string& message) {
  ctx.err << "tamsor-cli: " << message << '\n';
  ctx.exitCode = exitCode;
}

// "tamsor-cli: " and `what` (a message with "{}" for the path, then for the reason) on err.
void ReportFileError(CommandContext& ctx, const char* what, const std::string& path, int errnum);

}  // namespace tamsor
