// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli trash list | trash empty [RUN...] [--older-than DAYS] [-y]
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/printable.h"
#include "app/cli/row_output.h"
#include "engine/trash_empty.h"
#include "platform/text.h"
#include "platform/trash_history.h"
#include "report/messages.h"
#include "report/reason_text.h"
#include "report/run_text.h"

namespace tamsor {

namespace {

// Lists or deletes for good what recorded runs moved into the trash. Both commands take the same
// path: Open gives the history and the bin, Runs reads the recorded runs, and FindInTrash matches
// them with what the bin still holds. Errors go through Fail and a return, so the outcome of a
// command travels in ctx.exitCode and not in a return value. AddTrashCommands ties the two to the
// command line.
struct Opened {
  std::unique_ptr<TrashHistory> history;
  std::unique_ptr<TrashBin> bin;
};

// The history and the trash, or nothing (said) when either cannot be used; nothing, unsaid,
// when no run was ever recorded.
std::optional<Opened> Open(CommandContext& ctx) {
  // Leaves the exit code alone, unlike the two failures below; callers tell the cases apart by
  // that code.
  if (!TrashHistory::Exists(TrashHistory::DefaultPath())) return std::nullopt;
  auto history = TrashHistory::Open(TrashHistory::DefaultPath());
  if (!history.ok()) {
    Fail(ctx, kExitFailed,
         Say("the history {} cannot be used: {}",
             {Printable(TrashHistory::DefaultPath()), Say(history.status().message())}));
    return std::nullopt;
  }
  auto bin = OpenTrashBin(ctx.fs);
  if (!bin.ok()) {
    Fail(ctx, kExitFailed, bin.status().message());
    return std::nullopt;
  }
  // The caller becomes the owner of both objects.
  return Opened{std::move(history).value(), std::move(bin).value()};
}

std::string Size(long long bytes) {
  return Utf16ToUtf8(SizeText(bytes));
}

void ListTrash(CommandContext& ctx, bool json) {
  std::optional<Opened> opened = Open(ctx);
  // Stays empty when there is no history, so the code below treats that like a history with
  // nothing left in the trash.
  std::vector<HistoryRun> runs;
  if (opened) {
    if (Status s = opened->history->Runs(&runs); !s.ok()) {
      Fail(ctx, kExitFailed, s.message());
      return;
    }
  }
  std::vector<RunInTrash> found;
  if (opened) {
    if (Status s = FindInTrash(*opened->history, *opened->bin, runs, &found); !s.ok()) {
      Fail(ctx, kExitFailed, s.message());
      return;
    }
  }
  // Open also returns nothing after a failure; without this check the failure would be followed by
  // the message that nothing is in the trash.
  if (ctx.exitCode != kExitOk) return;
  if (json) {
    // One object a line with no enclosing array, so an empty result prints nothing at all.
    for (const RunInTrash& r : found) {
      ctx.out << "{\"run\":" << r.run.id << ",\"started\":" << r.run.started
              << ",\"entries\":" << r.items.size() << ",\"bytes\":" << r.bytes
              << ",\"directories\":[";
      for (std::size_t i = 0; i < r.run.dirs.size(); ++i) {
        ctx.out << (i ? "," : "") << JsonString(Printable(r.run.dirs[i]));
      }
      ctx.out << "]}\n";
    }
    return;
  }
  if (found.empty()) {
    ctx.out << Say("Nothing that a run moved is in the trash.") << '\n';
    return;
  }
  ctx.out << Say("RUN") << '\t' << Say("TIME") << '\t' << Say("IN THE TRASH") << '\t' << Say("SIZE")
          << '\t' << Say("DIRECTORIES") << '\n';
  for (const RunInTrash& r : found) {
    std::string dirs;
    for (const std::string& d : r.run.dirs) dirs += (dirs.empty() ? "" : ", ") + Printable(d);
    ctx.out << r.run.id << '\t' << LocalTimeText(r.run.started, "%Y-%m-%d %H:%M:%S") << '\t'
            << r.items.size() << '\t' << Size(r.bytes) << '\t' << dirs << '\n';
  }
  const InTrashTotals totals = Totals(found);
  ctx.out << '\n'
          << Say(totals.entries == 1 ? "In the trash from Tamsor's runs: {} entry, {}"
                                     : "In the trash from Tamsor's runs: {} entries, {}",
                 {std::to_string(totals.entries), Size(totals.bytes)})
          << '\n';
}

// The arguments as typed; EmptyTrash turns the run numbers and the days into numbers.
struct EmptyOptions {
  std::vector<std::string> runs;
  std::string olderThan;
  bool yes = false;
};

// Checks and narrows down everything before the first deletion: arguments, then run numbers, then
// age, then what is still in the trash, then the question.
void EmptyTrash(CommandContext& ctx, const EmptyOptions& o) {
  std::vector<long long> chosen;
  for (const std::string& r : o.runs) {
    // Adds a slot and lets RunNumber fill it; on a bad number the whole command ends, so a
    // half-filled list is never used.
    if (!RunNumber(ctx, r, &chosen.emplace_back())) return;
  }
  std::optional<long long> days;
  if (!DaysOption(ctx, o.olderThan, &days)) return;
  std::optional<Opened> opened = Open(ctx);
  if (!opened) {
    if (ctx.exitCode != kExitOk) return;
    // Without a history no run number can exist, so a named run is an error, while a plain call
    // just finds nothing to do.
    if (!chosen.empty()) {
      Fail(ctx, kExitUsage,
           Say("there is no run {} in the history", {std::to_string(chosen.front())}));
      return;
    }
    ctx.out << Say("Nothing that a run moved is in the trash.") << '\n';
    return;
  }
  std::vector<HistoryRun> runs;
  if (Status s = opened->history->Runs(&runs); !s.ok()) {
    Fail(ctx, kExitFailed, s.message());
    return;
  }
  // One unknown number stops the command before anything is deleted, even when the others are
  // valid.
  for (const long long id : chosen) {
    if (std::none_of(runs.begin(), runs.end(), [id](const HistoryRun& r) { return r.id == id; })) {
      Fail(ctx, kExitUsage, Say("there is no run {} in the history", {std::to_string(id)}));
      return;
    }
  }
  const long long now = static_cast<long long>(std::time(nullptr));
  // Both conditions must hold for a run to stay: it is named, or none was, and it is old enough.
  // With 3 5 --older-than 7, run 3 stays only if it started at least 604800 seconds ago; one
  // started exactly then stays too.
  std::erase_if(runs, [&](const HistoryRun& r) {
    const bool named =
        chosen.empty() || std::find(chosen.begin(), chosen.end(), r.id) != chosen.end();
    return !named || (days && r.started > now - *days * 86400);
  });
  std::vector<RunInTrash> found;
  if (Status s = FindInTrash(*opened->history, *opened->bin, runs, &found); !s.ok()) {
    Fail(ctx, kExitFailed, s.message());
    return;
  }
  const InTrashTotals totals = Totals(found);
  if (totals.entries == 0) {
    ctx.out << Say("Nothing that a run moved is in the trash.") << '\n';
    return;
  }
  // Asks only on a terminal with an input stream; a script is not asked and goes straight on to
  // delete, with or without -y. A refusal leaves the exit code as it was.
  if (ctx.terminal && ctx.in && !o.yes &&
      !AskYesNo(ctx,
                Say(totals.entries == 1
                        ? "Delete {} entry ({}) from the trash for good? This cannot be undone."
                        : "Delete {} entries ({}) from the trash for good? This cannot be undone.",
                    {std::to_string(totals.entries), Size(totals.bytes)}))) {
    ctx.err << "tamsor-cli: " << Say("nothing was deleted") << '\n';
    return;
  }
  CliSink sink(ctx.out, ctx.err, RowFormat{});
  EmptyStats stats;
  if (Status s = EmptyFromTrash(*opened->history, *opened->bin, found, sink, &stats); !s.ok()) {
    Fail(ctx, kExitFailed, s.message());
    return;
  }
  ctx.out << Utf16ToUtf8(FormatEmptySummary(stats)) << '\n';
  // Entries that could not be deleted are counted and do not end the command, so the summary is
  // printed first and the exit code still reports them.
  if (stats.failed > 0) ctx.exitCode = kExitFailed;
}

}  // namespace

// The option values live in shared pointers held by the callbacks, because parsing happens after
// this function has returned. ctx is held by reference and must outlive the parsing.
void AddTrashCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* trash = app.add_subcommand(
      "trash", "What runs moved into the trash: list it, or delete it from there for good");
  // A bare trash is a usage error.
  trash->require_subcommand(1);
  CLI::App* list =
      trash->add_subcommand("list", "Each run's entries still in the trash, with their size");
  auto listJson = std::make_shared<bool>(false);
  list->add_flag("--json", *listJson, "One JSON object a run");
  list->callback([&ctx, listJson] { ListTrash(ctx, *listJson); });

  auto o = std::make_shared<EmptyOptions>();
  CLI::App* empty = trash->add_subcommand(
      "empty",
      "Delete from the trash for good what runs moved there (only those entries; default: "
      "every run's), asked first on a terminal");
  empty->add_option("RUN", o->runs, "Runs' numbers, as `history` lists them")->type_name("");
  empty->add_option("--older-than", o->olderThan, "Only the runs made at least DAYS days ago")
      ->type_name("DAYS");
  empty->add_flag("-y,--yes", o->yes, "Do not ask first");
  empty->callback([&ctx, o] { EmptyTrash(ctx, *o); });
}

}  // namespace tamsor
