// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli history | undo [RUN]
#include <CLI/CLI.hpp>

#include <cerrno>
#include <ctime>
#include <memory>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/printable.h"
#include "app/cli/row_output.h"
#include "engine/undo.h"
#include "platform/text.h"
#include "platform/trash_history.h"
#include "report/messages.h"
#include "report/run_text.h"

namespace tamsor {

namespace {

// A failure of the history store itself, in words that say its kind (a full disk, a lock).
void HistoryFailed(CommandContext& ctx, const Status& s) {
  Fail(ctx, kExitFailed,
       Say("the history {} cannot be used: {}",
           {Printable(TrashHistory::DefaultPath()), Say(s.message())}));
}

// Reports a failed open itself, so callers test only the returned pointer and stop on null without
// adding a message of their own.
std::unique_ptr<TrashHistory> OpenHistory(CommandContext& ctx) {
  auto history = TrashHistory::Open(TrashHistory::DefaultPath());
  if (!history.ok()) HistoryFailed(ctx, history.status());
  return std::move(history).value();
}

std::string LocalTime(long long seconds) {
  return LocalTimeText(seconds, "%Y-%m-%d %H:%M:%S");
}

// One JSON object a run, newest first: what `history` shows, in the words of the JSON rows.
void RunJson(std::ostream& out, const HistoryRun& r, long long restorable) {
  // The times stay the numbers the history holds, where the text listing turns them into local
  // time. The braces and brackets are written by hand, so a new field has to bring its own leading
  // comma.
  out << "{\"run\":" << r.id << ",\"started\":" << r.started << ",\"trashed\":" << r.entries
      << ",\"restored\":" << r.restored << ",\"emptied\":" << r.emptied
      << ",\"restorable\":" << restorable << ",\"finished\":" << (r.finished ? "true" : "false")
      << ",\"directories\":[";
  for (std::size_t i = 0; i < r.dirs.size(); ++i) {
    // Escaped twice on purpose: Printable doubles a backslash and JsonString then escapes the
    // result. A name a\b is written as a\\\\b, and a JSON reader gets back a\\b, the same form the
    // text rows show.
    out << (i ? "," : "") << JsonString(Printable(r.dirs[i]));
  }
  out << "]}\n";
}

// Prints one line per run in the order Runs gives them. With --json an empty history prints
// nothing at all, so the output holds run objects only. Failures go through Fail or HistoryFailed
// and end the listing.
void ListHistory(CommandContext& ctx, bool json) {
  // Asked before opening, so that a store that does not exist counts as an empty history and not
  // as a failure.
  if (!TrashHistory::Exists(TrashHistory::DefaultPath())) {
    if (!json) ctx.out << Say("No run has moved anything into the trash yet.") << '\n';
    return;
  }
  auto history = OpenHistory(ctx);
  if (!history) return;
  std::vector<HistoryRun> runs;
  if (Status s = history->Runs(&runs); !s.ok()) {
    HistoryFailed(ctx, s);
    return;
  }
  if (runs.empty()) {
    if (!json) ctx.out << Say("No run has moved anything into the trash yet.") << '\n';
    return;
  }
  // The trash is opened only once there is a run to list: an empty history is answered even where
  // no trash can be opened.
  auto opened = OpenTrashBin(ctx.fs);
  if (!opened.ok()) {
    Fail(ctx, kExitFailed, opened.status().message());
    return;
  }
  const std::unique_ptr<TrashBin> bin = std::move(opened).value();
  if (!json) {
    ctx.out << Say("RUN") << '\t' << Say("TIME") << '\t' << Say("TRASHED") << '\t'
            << Say("RESTORABLE") << '\t' << Say("DIRECTORIES") << '\n';
  }
  for (const HistoryRun& r : runs) {
    long long restorable = 0;
    // The count is worked out against the trash for each run just before its row. A failure here
    // therefore ends the listing after the rows already printed, and the error tells that the list
    // is incomplete.
    if (Status s = CountRestorable(*history, *bin, r, &restorable); !s.ok()) {
      HistoryFailed(ctx, s);
      return;
    }
    if (json) {
      RunJson(ctx.out, r, restorable);
      continue;
    }
    std::string dirs;
    for (const std::string& d : r.dirs) dirs += (dirs.empty() ? "" : ", ") + Printable(d);
    // The notes belong to the TRASHED column: they come before its closing tab, so a row keeps
    // five columns whatever its state. Only the first that fits of emptied, undone and partly
    // undone is shown. A finished run with 5 entries, 2 restored and none emptied, which RunUndone
    // does not count as undone, reads "5 (partly undone)"; "(interrupted)" can stand before any of
    // them.
    ctx.out << r.id << '\t' << LocalTime(r.started) << '\t' << r.entries
            << (r.finished ? "" : " " + Say("(interrupted)"))
            << (r.emptied > 0    ? " " + Say("(emptied)")
                : RunUndone(r)   ? " " + Say("(undone)")
                : r.restored > 0 ? " " + Say("(partly undone)")
                                 : std::string())
            << '\t' << restorable << '\t' << dirs << '\n';
  }
}

// A runId of 0 stands for "the last run that can be undone" and is replaced by a real number
// before UndoRun is called. Naming a run that does not exist is a usage error, while having
// nothing left to undo is a failed command.
void Undo(CommandContext& ctx, long long runId, bool json) {
  if (!TrashHistory::Exists(TrashHistory::DefaultPath())) {
    Fail(ctx, runId == 0 ? kExitFailed : kExitUsage,
         runId == 0 ? Say("no run left to undo")
                    : Say("there is no run {} in the history", {std::to_string(runId)}));
    return;
  }
  auto history = OpenHistory(ctx);
  if (!history) return;
  if (runId == 0) {
    long long lastUndone = 0;
    bool emptied = false;
    // Writes the chosen run into runId itself. When it stays 0, lastUndone and emptied tell which
    // of the three messages below applies.
    if (Status s = LastUndoableRun(*history, &runId, &lastUndone, &emptied); !s.ok()) {
      HistoryFailed(ctx, s);
      return;
    }
    if (runId == 0) {
      if (lastUndone != 0 && emptied) {
        ctx.err << "tamsor-cli: "
                << Say("the last run ({}) was emptied from the trash: nothing of it can be put "
                       "back",
                       {std::to_string(lastUndone)})
                << '\n';
      } else if (lastUndone != 0) {
        ctx.err << "tamsor-cli: "
                << Say("the last run ({}) is undone already; nothing was done (to undo an "
                       "earlier run, name it: see tamsor-cli history)",
                       {std::to_string(lastUndone)})
                << '\n';
      } else {
        ctx.err << "tamsor-cli: " << Say("no run left to undo") << '\n';
      }
      ctx.exitCode = kExitFailed;
      return;
    }
  }
  RowFormat format;
  format.json = json;
  // The format lists no directories, so the sink keeps no subtotals, and its progress, run and
  // otherTrashes pointers stay null. It prints the rows as UndoRun delivers them; the summary is
  // written further down, from stats.
  CliSink sink(ctx.out, ctx.err, std::move(format));
  UndoStats stats;
  auto opened = OpenTrashBin(ctx.fs);
  if (!opened.ok()) {
    Fail(ctx, kExitFailed, opened.status().message());
    return;
  }
  const std::unique_ptr<TrashBin> bin = std::move(opened).value();
  if (Status s = UndoRun(*history, *bin, runId, sink, &stats, ctx.fs); !s.ok()) {
    // ENOENT is the answer for a run number the history does not hold, which is the caller's
    // mistake and so a usage error. Any other error means that the history could not be used.
    if (s.errnum() == ENOENT) {
      Fail(ctx, kExitUsage, Say("there is no run {} in the history", {std::to_string(runId)}));
    } else {
      // Named, in the user's words: the history is what could not be used.
      HistoryFailed(ctx, s);
    }
    return;
  }
  if (json) {
    ctx.out << "{\"summary\":{\"run\":" << runId << ",\"restored\":" << stats.restored
            << ",\"failed\":" << stats.failed << ",\"gone\":" << stats.gone << "}}\n";
  } else {
    ctx.out << '\n' << Utf16ToUtf8(FormatUndoSummary(stats)) << '\n';
  }
  // One entry that failed or is gone is enough to fail the command, even when the others were
  // restored: 9 restored and 1 gone still gives kExitFailed.
  ctx.exitCode = stats.failed > 0 || stats.gone > 0 ? kExitFailed : kExitOk;
}

}  // namespace

// Only registers the commands; the callbacks run later, while CLI11 parses the command line. The
// option values therefore live in shared pointers that the callbacks hold, and ctx, captured by
// reference, must outlive the parsing.
void AddHistoryCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* history =
      app.add_subcommand("history", "List the runs that moved files into the trash (newest first)");
  auto historyJson = std::make_shared<bool>(false);
  history->add_flag("--json", *historyJson, "One JSON object a run");
  history->callback([&ctx, historyJson] { ListHistory(ctx, *historyJson); });

  struct UndoOptions {
    std::string run;
    bool json = false;
  };
  auto o = std::make_shared<UndoOptions>();
  CLI::App* undo = app.add_subcommand(
      "undo", "Put back what a run moved into the trash (default: the last run)");
  undo->add_option("RUN", o->run, "The run's number, as `history` lists it")->type_name("");
  undo->add_flag("--json", o->json, "One JSON object per row, then a summary object");
  undo->callback([&ctx, o] {
    // Stays 0 when RUN is left out, which Undo takes as the last run. Text that RunNumber refuses
    // ends the command before anything is touched.
    long long run = 0;
    if (!o->run.empty() && !RunNumber(ctx, o->run, &run)) return;
    Undo(ctx, run, o->json);
  });
}

}  // namespace tamsor
