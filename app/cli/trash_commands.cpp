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
#include "platform/text.h"
#include "platform/trash_history.h"
#include "report/messages.h"
#include "report/reason_text.h"
#include "report/run_text.h"

namespace tamsor {

namespace {

// What one run left in the trash: its entries still there and their size.
struct RunInTrash {
  HistoryRun run;
  std::vector<HistoryEntry> entries;
  long long bytes = 0;
};

// The runs' entries that are still in the trash, only ours (recorded by our runs), newest run
// first; runs with none are left out.
Status InTrash(TrashHistory& history, TrashBin& bin, const std::vector<HistoryRun>& runs,
               std::vector<RunInTrash>* found) {
  for (const HistoryRun& run : runs) {
    std::vector<HistoryEntry> entries;
    if (Status s = history.Entries(run.id, &entries); !s.ok()) return s;
    RunInTrash there{run, {}, 0};
    for (HistoryEntry& e : entries) {
      if (e.restored || e.emptied || !bin.Holds(e.entry)) continue;
      there.bytes += bin.SizeOf(e.entry);
      there.entries.push_back(std::move(e));
    }
    if (!there.entries.empty()) found->push_back(std::move(there));
  }
  return Status::Ok();
}

struct Opened {
  std::unique_ptr<TrashHistory> history;
  std::unique_ptr<TrashBin> bin;
};

// The history and the trash, or nothing (said) when either cannot be used; nothing, unsaid,
// when no run was ever recorded.
std::optional<Opened> Open(CommandContext& ctx) {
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
  return Opened{std::move(history).value(), std::move(bin).value()};
}

std::string Size(long long bytes) {
  return Utf16ToUtf8(SizeText(bytes));
}

void ListTrash(CommandContext& ctx) {
  std::optional<Opened> opened = Open(ctx);
  std::vector<HistoryRun> runs;
  if (opened) {
    if (Status s = opened->history->Runs(&runs); !s.ok()) {
      Fail(ctx, kExitFailed, s.message());
      return;
    }
  }
  std::vector<RunInTrash> found;
  if (opened) {
    if (Status s = InTrash(*opened->history, *opened->bin, runs, &found); !s.ok()) {
      Fail(ctx, kExitFailed, s.message());
      return;
    }
  }
  if (ctx.exitCode != kExitOk) return;
  if (found.empty()) {
    ctx.out << Say("Nothing that a run moved is in the trash.") << '\n';
    return;
  }
  ctx.out << Say("RUN") << '\t' << Say("TIME") << '\t' << Say("IN THE TRASH") << '\t' << Say("SIZE")
          << '\t' << Say("DIRECTORIES") << '\n';
  long long entries = 0;
  long long bytes = 0;
  for (const RunInTrash& r : found) {
    std::string dirs;
    for (const std::string& d : r.run.dirs) dirs += (dirs.empty() ? "" : ", ") + Printable(d);
    ctx.out << r.run.id << '\t' << LocalTimeText(r.run.started, "%Y-%m-%d %H:%M:%S") << '\t'
            << r.entries.size() << '\t' << Size(r.bytes) << '\t' << dirs << '\n';
    entries += static_cast<long long>(r.entries.size());
    bytes += r.bytes;
  }
  ctx.out << '\n'
          << Say("In the trash from Tamsor's runs: {} entries, {}",
                 {std::to_string(entries), Size(bytes)})
          << '\n';
}

struct EmptyOptions {
  std::vector<std::string> runs;
  std::string olderThan;
  bool yes = false;
};

void EmptyTrash(CommandContext& ctx, const EmptyOptions& o) {
  std::vector<long long> chosen;
  for (const std::string& r : o.runs) {
    if (!RunNumber(ctx, r, &chosen.emplace_back())) return;
  }
  std::optional<long long> days;
  if (!DaysOption(ctx, o.olderThan, &days)) return;
  std::optional<Opened> opened = Open(ctx);
  if (!opened) {
    if (ctx.exitCode != kExitOk) return;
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
  for (const long long id : chosen) {
    if (std::none_of(runs.begin(), runs.end(), [id](const HistoryRun& r) { return r.id == id; })) {
      Fail(ctx, kExitUsage, Say("there is no run {} in the history", {std::to_string(id)}));
      return;
    }
  }
  const long long now = static_cast<long long>(std::time(nullptr));
  std::erase_if(runs, [&](const HistoryRun& r) {
    const bool named =
        chosen.empty() || std::find(chosen.begin(), chosen.end(), r.id) != chosen.end();
    return !named || (days && r.started > now - *days * 86400);
  });
  std::vector<RunInTrash> found;
  if (Status s = InTrash(*opened->history, *opened->bin, runs, &found); !s.ok()) {
    Fail(ctx, kExitFailed, s.message());
    return;
  }
  long long count = 0;
  long long bytes = 0;
  for (const RunInTrash& r : found) {
    count += static_cast<long long>(r.entries.size());
    bytes += r.bytes;
  }
  if (count == 0) {
    ctx.out << Say("Nothing that a run moved is in the trash.") << '\n';
    return;
  }
  if (ctx.terminal && ctx.in && !o.yes &&
      !AskYesNo(ctx, Say("Delete {} entries ({}) from the trash for good? This cannot be undone.",
                         {std::to_string(count), Size(bytes)}))) {
    ctx.err << "tamsor-cli: " << Say("nothing was deleted") << '\n';
    return;
  }
  long long emptied = 0;
  long long failed = 0;
  for (const RunInTrash& r : found) {
    std::vector<long long> gone;
    for (const HistoryEntry& e : r.entries) {
      const Status s = opened->bin->Purge(e.entry, r.run.tag);
      if (s.ok() || s.errnum() == ENOENT) {
        gone.push_back(e.id);
        emptied += s.ok() ? 1 : 0;
        continue;
      }
      ++failed;
      ctx.out << Printable(e.entry.originalPath) << '\t' << Utf16ToUtf8(OutcomeText(kOutcomeFailed))
              << '\t' << Printable(s.message()) << '\n';
      if (s.errnum() == ENOTSUP) break;  // the same for every entry
    }
    if (Status s = opened->history->MarkEntries(gone, EntryState::kEmptied); !s.ok()) {
      Fail(ctx, kExitFailed, s.message());
      return;
    }
  }
  ctx.out << Say("Emptied from the trash: {} entries, {}; failed: {}",
                 {std::to_string(emptied), Size(bytes), std::to_string(failed)})
          << '\n';
  if (failed > 0) ctx.exitCode = kExitFailed;
}

}  // namespace

void AddTrashCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* trash = app.add_subcommand(
      "trash", "What runs moved into the trash: list it, or delete it from there for good");
  trash->require_subcommand(1);
  CLI::App* list =
      trash->add_subcommand("list", "Each run's entries still in the trash, with their size");
  list->callback([&ctx] { ListTrash(ctx); });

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
