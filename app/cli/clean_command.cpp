// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli clean [options] [DIR...]
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/row_output.h"
#include "engine/clean_run.h"
#include "engine/deleter.h"
#include "platform/dir_walk.h"
#include "platform/file_io.h"
#include "platform/task_pool.h"
#include "platform/text.h"
#include "report/messages.h"
#include "report/reason_text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/scheme_check.h"
#include "settings/settings.h"

namespace tamsor {

namespace {

struct CleanOptionsCli {
  std::vector<std::string> dirs;
  std::string scheme;
  bool builtin = false;
  bool permanent = false;
  bool trash = false;
  bool json = false;
  bool dryRun = false;
  std::string preset;
  std::vector<std::string> excludes;
  int olderThan = -1;  // -1: as the settings say
  int jobs = -1;       // -1: as the settings say
  bool includeTracked = false;
};

// One line on the terminal, redrawn in place.
void DrawProgress(const CleanRun& run, std::chrono::steady_clock::time_point start, bool counting) {
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char line[160];
  if (counting) {
    std::snprintf(line, sizeof line, "\rcounting: %lld entries", run.Counted());
  } else {
    const long long total = run.Total();
    // The count also takes in each listed directory itself, so it ends past the total.
    const long long done = std::min(run.Progress(), total);
    const int width = 30;
    const int filled =
        total > 0 ? static_cast<int>(std::min<long long>(done * width / total, width)) : width;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(width, ' ');
    std::snprintf(line, sizeof line, "\r[%s] %lld/%lld  %.0f entries/s", bar.c_str(), done, total,
                  secs > 0 ? static_cast<double>(done) / secs : 0.0);
  }
  std::fputs(line, stderr);
  std::fputs("\x1b[K", stderr);
  std::fflush(stderr);
}

void Clean(CommandContext& ctx, const CleanOptionsCli& o) {
  CleanRequest request;
  // A run that takes its scheme, its way of deleting or its directories from the store never
  // goes on with defaults in their place.
  if (const Status store = CheckSettingsStore(); !store.ok()) {
    const bool needsStore = (o.scheme.empty() && !o.builtin && o.preset.empty()) ||
                            (!o.permanent && !o.trash) || o.dirs.empty();
    if (needsStore) {
      ctx.err << "tamsor-cli: "
              << Say("{}; nothing was deleted (move it aside to start from the defaults, or name "
                     "the scheme, --permanent or --trash, and the directories)",
                     {Printable(store.message())})
              << '\n';
      ctx.exitCode = kExitUsage;
      return;
    }
    ctx.err << "tamsor-cli: "
            << Say("warning: {}; the other settings take their defaults",
                   {Printable(store.message())})
            << '\n';
  }
  // The scheme is settled before anything is deleted: one that cannot be used stops the run.
  const RunSettings settings = ReadRunSettings();
  std::string scheme;
  bool stored = false;
  std::string preset = o.preset;
  if (!o.scheme.empty()) {
    scheme = o.scheme;
  } else if (!o.builtin && preset.empty()) {
    scheme = settings.scheme;
    preset = settings.preset;
    stored = true;
  }
  if (!preset.empty() && !BuiltinSchemeByName(preset)) {
    Fail(ctx, kExitUsage,
         Say(stored ? "there is no built-in scheme '{}' (the scheme chosen in the settings)"
                    : "there is no built-in scheme '{}' (see: tamsor-cli scheme list)",
             {Printable(preset)}));
    return;
  }
  if (!scheme.empty()) {
    std::string bytes;
    if (Status s = ReadSchemeFile(scheme, &bytes); !s.ok()) {
      ctx.err << "tamsor-cli: "
              << Say(stored ? "cannot use the scheme {}: {} (the scheme chosen in the settings; "
                              "pass --scheme FILE or --builtin)"
                            : "cannot use the scheme {}: {}",
                     {Printable(scheme), s.message()})
              << '\n';
      ctx.exitCode = kExitUsage;
      return;
    }
  }
  request.scheme = scheme;
  request.preset = preset;
  request.excludes = o.excludes;
  request.olderThanDays = o.olderThan >= 0 ? o.olderThan : settings.olderThanDays;
  request.scopeRules = settings.scopeRules;
  request.includeTracked = o.includeTracked || settings.includeTracked;
  request.mode = o.permanent                        ? DeleteMode::kPermanent
                 : o.trash || settings.recycle != 0 ? DeleteMode::kTrash
                                                    : DeleteMode::kPermanent;
  request.dryRun = o.dryRun;
  request.measureBytes = o.json;
  request.jobs = o.jobs >= 0 ? o.jobs : settings.jobs;
  request.dirs = o.dirs;
  bool refused = false;
  if (request.dirs.empty()) {
    for (const std::u16string& d :
         ReadList(kLastPathList).value_or(std::vector<std::u16string>())) {
      std::string dir = Utf16ToUtf8(d);
      // Relative to what? The saved list holds absolute paths only.
      if (!IsAbsolutePath(dir)) {
        ctx.err << "tamsor-cli: "
                << Say("the saved list holds a relative path, not cleaned: {}", {Printable(dir)})
                << '\n';
        refused = true;
        continue;
      }
      request.dirs.push_back(std::move(dir));
    }
  }
  if (request.dirs.empty()) {
    Fail(ctx, kExitUsage, Say("no directory to clean: name one, or save a list in the program"));
    return;
  }
  if (const Reason never = CheckExcludes(ctx.fs, request.dirs, request.excludes); !never.empty()) {
    Fail(ctx, kExitUsage, Printable(ReasonText(never)));
    return;
  }
  for (const NestedListing& n : NestedListings(ctx.fs, request.dirs)) {
    ctx.err << "tamsor-cli: "
            << Say(n.same ? "{} is the same folder as {}: cleaned once"
                          : "{} is inside {}, which is listed too: cleaned once, as part of it",
                   {Printable(request.dirs[n.index]), Printable(request.dirs[n.outer])})
            << '\n';
  }

  CleanRun run(ctx.fs);
  const std::unique_ptr<Deleter> deleter = MakeDeleter(request.mode, ctx.fs, request.historyPath);
  CliSink sink(ctx.out, ctx.err, o.json);
  sink.otherTrashes = &run.OtherTrashes();
  const bool showProgress = ::isatty(STDERR_FILENO) == 1;
  request.countTotal = showProgress;  // only the progress line needs the total
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread worker([&] {
    run.ScanAndDelete(request, sink, deleter.get());
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    finished.notify_one();
  });
  const auto start = std::chrono::steady_clock::now();
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
      if (showProgress) DrawProgress(run, start, run.Total() == 0 && run.Progress() == 0);
    }
  }
  worker.join();
  if (showProgress) {
    DrawProgress(run, start, false);  // the final count, then the line is cleared
    std::fputs("\r\x1b[K", stderr);
  }
  if (!run.SchemeProblem().empty()) {
    ctx.exitCode = kExitUsage;
    return;
  }
  // What undo was promised cannot be had: the run is not what was asked.
  const bool undoLost = run.HistoryIncomplete() && run.Stats().succeeded > 0 && !request.dryRun;
  if (undoLost) {
    ctx.err << "tamsor-cli: "
            << Say("undo is not available for this run: what it moved is in the trash, to be "
                   "restored from there")
            << '\n';
  }
  ctx.exitCode = run.Stats().failed > 0 || refused || undoLost ? kExitFailed : kExitOk;
}

}  // namespace

void AddCleanCommand(CLI::App& app, CommandContext& ctx) {
  auto o = std::make_shared<CleanOptionsCli>();
  CLI::App* clean = app.add_subcommand(
      "clean", "Delete what the scheme names below each DIR (default: the saved directory list)");
  clean->add_option("DIR", o->dirs, "Directories to clean");
  CLI::Option* scheme = clean->add_option("--scheme", o->scheme, "Use this scheme file");
  CLI::Option* builtin = clean->add_flag("--builtin", o->builtin, "Use the built-in scheme");
  scheme->excludes(builtin);
  CLI::Option* preset =
      clean->add_option("--preset", o->preset, "Use the built-in scheme NAME (see: scheme list)");
  preset->excludes(scheme)->excludes(builtin);
  // One value a use: a DIR after it is never taken for a second glob.
  clean
      ->add_option("--exclude", o->excludes,
                   "Leave alone what this glob names: with a '/' (or starting './'), a path "
                   "relative to each DIR ('**' for any folders); an absolute path inside a DIR; "
                   "else a name at any depth (repeat the option for more)")
      ->allow_extra_args(false);
  clean
      ->add_option("--older-than", o->olderThan,
                   "Leave alone each folder of a DIR in which anything changed within DAYS days")
      ->check(CLI::NonNegativeNumber);
  clean
      ->add_option(
          "--jobs", o->jobs,
          "Count and remove with N threads at once (0: as many as suit the machine; 1: one)")
      ->check(CLI::Range(0, kMaxJobs));
  CLI::Option* permanent = clean->add_flag("--permanent", o->permanent, "Delete files permanently");
  CLI::Option* trash = clean->add_flag("--trash", o->trash, "Move files into the trash");
  permanent->excludes(trash);
  clean->add_flag("--json", o->json, "One JSON object per row, then a summary object");
  clean->add_flag("--dry-run", o->dryRun, "Delete nothing; show what would go");
  clean->add_flag("--include-tracked", o->includeTracked,
                  "Delete files that git tracks too (by default they stay)");
  clean->callback([&ctx, o] { Clean(ctx, *o); });
}

}  // namespace tamsor
