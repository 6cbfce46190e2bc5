// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli clean [options] [DIR...]
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/row_output.h"
#include "engine/clean_run.h"
#include "engine/deleter.h"
#include "engine/explain.h"
#include "platform/dir_walk.h"
#include "platform/file_io.h"
#include "platform/task_pool.h"
#include "platform/text.h"
#include "report/messages.h"
#include "report/reason_text.h"
#include "report/run_text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/glob.h"
#include "scheme/scheme_check.h"
#include "settings/settings.h"

namespace tamsor {

namespace {

// Carries out the clean command, from its options to its exit status. AddCleanCommand binds the
// options to one shared CleanOptionsCli, and its callback passes them to Clean, which merges them
// with the stored settings into a CleanRequest and checks scheme, numbers, directories and
// excludes. Only then does it either explain a single entry or start a CleanRun, which is
// previewed and confirmed first or scans and deletes in one go. WithProgress puts that work on a
// second thread when there is a line to draw, and signal handlers reach the run through two
// atomics that StopOnInterrupt manages.
struct CleanOptionsCli {
  std::vector<std::string> dirs;
  std::string scheme;
  bool builtin = false;
  bool permanent = false;
  // With neither this nor permanent set, the stored recycle setting decides.
  bool trash = false;
  bool json = false;
  bool dryRun = false;
  bool quiet = false;
  bool yes = false;
  bool bytes = false;
  std::string preset;
  std::vector<std::string> excludes;
  std::string olderThan;  // empty: as the settings say; read here, to say what is wrong in words
  // Kept as text like olderThan; empty means not given, so a typed "0" can still override the
  // setting.
  std::string jobs;
  bool includeTracked = false;
  bool includeUnignored = false;
  std::string explain;  // one entry to say the fate of, by a dry run
};

// Ctrl-C and SIGTERM (Ctrl-C and Ctrl-Break on Windows) stop the run at hand as the stop
// button does: what is under way finishes, its history is written, the summary is printed.
std::atomic<CleanRun*> g_stoppable{nullptr};
// Apart from g_stoppable because it answers another question: Clean reads it after the run to tell
// a stopped run from a finished one. Each new StopOnInterrupt resets it.
std::atomic<bool> g_interrupted{false};

#ifdef _WIN32
// Windows calls this on a thread of its own while the run works, which is why the shared state is
// atomic.
BOOL WINAPI OnConsoleCtrl(DWORD type) {
  // FALSE hands other events, such as closing the console, to the next handler.
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  g_interrupted.store(true);
  if (CleanRun* run = g_stoppable.load()) run->RequestStop();
  // TRUE marks the event as handled; otherwise the default handler would end the process in the
  // middle of the run.
  return TRUE;
}
#else
// Runs as a signal handler, possibly between any two instructions of the program, so it must stay
// limited to work allowed there: no allocation, no locks, no stream output.
extern "C" void OnInterrupt(int) {
  g_interrupted.store(true);
  if (CleanRun* run = g_stoppable.load()) run->RequestStop();
}
#endif

// While it lives, an interrupt stops `run` instead of ending the program.
class StopOnInterrupt {
 public:
  // The flag is reset and the run published before the handlers go in, so the first signal they
  // take already finds a run to stop.
  explicit StopOnInterrupt(CleanRun& run) {
    g_interrupted.store(false);
    g_stoppable.store(&run);
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleCtrl, TRUE);
#else
    // Zeroed, so SA_RESTART is not set: a blocking system call that the signal interrupts may
    // return early with EINTR.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The earlier dispositions are kept for the destructor, so that a signal ignored before the
    // run, for example, is ignored again after it.
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
#endif
  }
  // Puts the old handling back first and then withdraws the pointer. Clean declares its guard
  // after the CleanRun, so the guard is destroyed first and g_stoppable is cleared while the run
  // still exists.
  ~StopOnInterrupt() {
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleCtrl, FALSE);
#else
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
#endif
    g_stoppable.store(nullptr);
  }
  // A copy's destructor would take the handlers out and clear the pointer while the first guard
  // still counted on them.
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;
  // Stays true once an interrupt came, even after the work has ended, so Clean can ask when the
  // run has returned.
  bool interrupted() const {
    return g_interrupted.load();
  }

 private:
#ifndef _WIN32
  struct sigaction m_oldInt {};
  struct sigaction m_oldTerm {};
#endif
};

// The progress line's text.
std::string ProgressText(const CleanRun& run, std::chrono::steady_clock::time_point start,
                         bool counting) {
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Before there is a total no bar can be drawn, so only the number counted so far is shown.
  if (counting) return Say("counting: {} entries", {std::to_string(run.Counted())});
  const long long total = run.Total();
  // The count also takes in each listed directory itself, so it ends past the total.
  const long long done = std::min(run.Progress(), total);
  const int width = 30;
  // Multiplied before it is divided, as done / total alone would be 0 until the end: 45 of 60
  // gives 45 * 30 / 60 = 22 marks and 8 spaces. A total of 0 shows a full bar and avoids a
  // division by zero.
  const int filled =
      total > 0 ? static_cast<int>(std::min<long long>(done * width / total, width)) : width;
  std::string bar(static_cast<std::size_t>(filled), '#');
  // Padding to the full width keeps the numbers after the bar in the same column.
  bar.resize(width, ' ');
  // The average since the start, not the current speed: 45 entries after half a second give 90.
  // The test covers a first draw at which no time has passed yet.
  const long long rate = secs > 0 ? static_cast<long long>(static_cast<double>(done) / secs) : 0;
  return "[" + bar + "] " + std::to_string(done) + "/" + std::to_string(total) + "  " +
         Say("{} entries/s", {std::to_string(rate)});
}

// Runs `work` on a thread of its own while `line` (null: none) shows how far it got; the line
// is gone when it returns.
void WithProgress(const CleanRun& run, ProgressLine* line, const std::function<void()>& work) {
  // A second thread (and the heap it brings) is paid for only when there is a line to draw.
  if (!line) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  // The lambda refers to locals of this function, so the thread has to be joined before they go
  // out of scope.
  std::thread worker([&] {
    work();
    // done changes under the mutex, so the change cannot slip in between the drawing thread's
    // check of it and its going to sleep, which would lose the wake-up.
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    finished.notify_one();
  });
  const auto start = std::chrono::steady_clock::now();
  {
    // Held while drawing and released only inside wait_for. A worker that finishes during a draw
    // waits for that draw to end before it can report.
    std::unique_lock<std::mutex> lock(mutex);
    // Drawn at once, then as it goes.
    do {
      // Counts as counting while both total and progress are 0. The wait ends early when done is
      // set, so a short job does not have to sit out the full 100 milliseconds.
      line->Draw(ProgressText(run, start, run.Total() == 0 && run.Progress() == 0));
    } while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; }));
  }
  // After the join, what work wrote, such as the plan in Clean, can be read here without a lock,
  // and the line is cleared with no more draws to come.
  worker.join();
  line->Clear();
}

// Passes on a preview's warnings only: its rows are the run's to show.
class WarningsOnly : public CleanSink {
 public:
  explicit WarningsOnly(CleanSink& sink) : m_sink(sink) {}
  // Dropped, since a confirmed run reports its rows itself and they would otherwise appear twice.
  void AddLogRow(const LogRow&) override {}
  void OnWarning(const Reason& warning) override { m_sink.OnWarning(warning); }

 private:
  // Borrowed: the wrapped sink must outlive this object.
  CleanSink& m_sink;
};

// The project files found in each listed directory and the folders right inside it (names
// only), each name once.
std::vector<const ProjectFile*> ProjectFilesIn(FileSystem& fs,
                                               const std::vector<std::string>& dirs) {
  // Holds addresses of entries in the ProjectFiles() list, so that list must outlive the result.
  // The address is also what tells duplicates apart.
  std::vector<const ProjectFile*> found;
  std::u16string entry;
  // Looks at one directory. With a subfolder list it also collects the folders to look at next;
  // the second round passes null, which ends the search there. So DIR/app/x is seen and
  // DIR/app/core/x is not.
  const auto look = [&](const std::string& dir, std::vector<std::string>* subfolders) {
    Handle handle;
    // A directory that cannot be opened is passed over without a word, as only a hint depends on
    // it.
    if (!fs.OpenDirectoryByPath(dir.c_str(), &handle).ok()) return;
    const std::unique_ptr<DirStream> stream = fs.OpenDirStream(std::move(handle));
    if (!stream) return;
    DirEntry e;
    while (fs.ReadDir(*stream, &e).ok() && e.name) {
      const std::string_view name(e.name);
      if (name == "." || name == "..") continue;
      // Folders whose names start with a dot are not entered, though their own names are still
      // matched below.
      if (subfolders && e.type == EntryType::kDirectory && !name.starts_with(".")) {
        subfolders->push_back(JoinPath(dir, e.name));
      }
      Utf8ToUtf16(e.name, entry);
      for (const ProjectFile& f : ProjectFiles()) {
        // An entry without a scheme gives nothing to suggest, so it is left out here and the
        // caller can count on a name.
        if (f.scheme.empty() || !GlobMatch(f.glob, entry)) continue;
        if (std::find(found.begin(), found.end(), &f) == found.end()) found.push_back(&f);
      }
    }
  };
  for (const std::string& dir : dirs) {
    std::vector<std::string> subfolders;
    look(dir, &subfolders);
    // Enough to recognise a folder of projects; a deep look would cost what the run did.
    if (subfolders.size() > 200) subfolders.resize(200);
    for (const std::string& sub : subfolders) look(sub, nullptr);
  }
  // The same words whatever order the disk lists.
  std::sort(found.begin(), found.end(),
            [](const ProjectFile* a, const ProjectFile* b) { return a->glob < b->glob; });
  return found;
}

// When a run matched nothing in a tree of another toolchain, one line that names the built-in
// scheme for it.
void SuggestScheme(CommandContext& ctx, const CleanRequest& request) {
  // That scheme already covers the toolchains, so there is no wider one to propose.
  if (request.preset == "all") return;
  // The scheme the run used, when it is a built-in one.
  const std::string_view used =
      request.preset.empty() && request.scheme.empty() ? kClassicScheme : request.preset;
  std::vector<std::string_view> presets;
  std::string names;
  for (const ProjectFile* f : ProjectFilesIn(ctx.fs, request.dirs)) {
    // Files of the scheme just used are no sign of another toolchain. After a run with a scheme
    // file, used is empty and nothing is dropped here, because entries with an empty scheme were
    // already filtered out.
    if (f->scheme == used) continue;
    if (std::find(presets.begin(), presets.end(), f->scheme) == presets.end()) {
      presets.push_back(f->scheme);
    }
    // Globs are listed one by one while schemes are gathered without repeats: two globs of one
    // scheme show both names but suggest that single preset, and two different schemes lead to
    // "all".
    names += (names.empty() ? "" : ", ") + Utf16ToUtf8(f->glob);
  }
  if (presets.empty()) return;
  const std::string scheme = !request.preset.empty()  ? request.preset
                             : request.scheme.empty() ? std::string(kClassicScheme)
                                                      : Printable(request.scheme);
  ctx.err << "tamsor-cli: "
          << Say("nothing matched the scheme {}, but the tree holds project files of other "
                 "toolchains ({}): try --preset {}",
                 {scheme, names, presets.size() == 1 ? std::string(presets[0]) : "all"})
          << '\n';
}

// The path as an absolute one without "." or ".." parts or a trailing separator.
std::string Normal(const std::string& path) {
  std::error_code ec;
  // Works on the text alone, so symbolic links are not resolved: from /home/u, "src/../a/" becomes
  // /home/u/a. The error code keeps a failure from throwing. The loop below stops at one
  // character, which leaves a root "/" intact.
  std::string n = std::filesystem::absolute(path, ec).lexically_normal().string();
  while (n.size() > 1 && IsPathSeparator(n.back())) n.pop_back();
  return n;
}

// Says what a run would do with one entry, and which rule, guard or evidence decided.
void ExplainEntry(CommandContext& ctx, CleanRequest request, const std::string& entry,
                  CleanSink& sink) {
  // Both sides of the comparison are normalised, so "./app/bin" is recognised below a directory
  // listed as "app".
  const std::string target = Normal(entry);
  // Only the listed directory that holds it is looked at, spelled as listed.
  std::string spelled;
  for (const std::string& dir : request.dirs) {
    const std::string listed = Normal(dir);
    // A shared beginning is not enough: the next character must be a separator, or /w/app2/x would
    // count as inside /w/app.
    if (target == listed || (target.starts_with(listed) && target.size() > listed.size() &&
                             IsPathSeparator(target[listed.size()]))) {
      request.dirs = {dir};
      spelled = dir;
      while (spelled.size() > 1 && IsPathSeparator(spelled.back())) spelled.pop_back();
      spelled += target.substr(listed.size());
      break;
    }
  }
  if (spelled.empty()) {
    Fail(ctx, kExitUsage,
         Say("{} is not inside a listed directory: name the directory it is in",
             {Printable(entry)}));
    return;
  }
  // What is not there has no fate to tell: saying it stays would be a guess.
  FileStat seen{};
  // AT_FDCWD makes a relative path count from the current directory, as the listed directories do.
  if (const Status looked = ctx.fs.StatAt(AT_FDCWD, spelled.c_str(), &seen); !looked.ok()) {
    Fail(ctx, kExitUsage,
         Say("nothing to explain at {}: {}",
             {Printable(entry), Printable(ReasonText(Reason::From(looked)))}));
    return;
  }
  // Set whatever the options say. No deleter is made on this path, and only Preview is called.
  request.dryRun = true;
  // No progress line is drawn here, so counting a total would be wasted work.
  request.countTotal = false;
  CleanRun run(ctx.fs);
  WarningsOnly warnings(sink);
  const CleanPlan plan = run.Preview(request, warnings);
  // Tested before the plan is used, so no verdict rests on a scheme that could not be applied.
  // Only the status is set here.
  if (!run.SchemeProblem().empty()) {
    ctx.exitCode = kExitUsage;
    return;
  }
  const Explanation x = Explain(plan, spelled);
  // Paths and rules come from the disk and from scheme files, so they go through Printable before
  // they are shown.
  const std::string shown = Printable(spelled);
  const std::string rule = Printable(Utf16ToUtf8(x.rule));
  switch (x.kind) {
    case Explanation::Kind::kDeleted:
      ctx.out << Say("{}: would be deleted, by the rule {}", {shown, rule});
      break;
    case Explanation::Kind::kRemovedWhole:
      ctx.out << Say("{}: would be removed whole, by the rule {}", {shown, rule});
      break;
    case Explanation::Kind::kInsideWhole:
      ctx.out << Say("{}: would go with {}, removed whole by the rule {}",
                     {shown, Printable(x.folder), rule});
      break;
    case Explanation::Kind::kKept:
      ctx.out << Say("{}: stays: {}", {shown, Printable(ReasonText(x.reason))});
      break;
    case Explanation::Kind::kNoRule:
      // No rule matched the entry itself. An empty folder means that is the whole answer;
      // otherwise a folder above it stays, and the reason given is that folder's, not the entry's.
      if (x.folder.empty()) {
        ctx.out << Say("{}: stays: no rule of the scheme names it", {shown});
      } else {
        ctx.out << Say("{}: stays, as the folder above it, {}, does: {}",
                       {shown, Printable(x.folder), Printable(ReasonText(x.reason))});
      }
      break;
  }
  // Any verdict leaves exitCode as it was, the kExitOk that RunCli starts with.
  ctx.out << '\n';
}

// The order matters: the checks from the settings store down to the excludes each set kExitUsage
// and return, and all come before a deleter exists. Options win over stored settings, which fill
// in what was not given.
void Clean(CommandContext& ctx, const CleanOptionsCli& o) {
  CleanRequest request;
  // A run that takes its scheme, its way of deleting or its directories from the store never
  // goes on with defaults in their place.
  if (const Status store = CheckSettingsStore(); !store.ok()) {
    // True when scheme, way of deleting or directories would have to come from the store.
    // "--builtin --trash DIR" needs none of them and goes on with a warning; "--builtin DIR" lacks
    // the way of deleting and stops, even with --dry-run.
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
  // Only chooses the wording of the errors below, so that a bad scheme from the settings is not
  // blamed on the command line.
  bool stored = false;
  std::string preset = o.preset;
  // A scheme file comes first, then --builtin or --preset, then the settings. With --builtin both
  // strings stay empty, which stands for the classic scheme.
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
    // Only the status counts here. The bytes are dropped, and the request carries the path rather
    // than the content.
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
  // Left empty when the option is absent, so "--older-than 0" overrides a stored 7 while no option
  // at all keeps the 7.
  std::optional<long long> olderThan;
  if (!DaysOption(ctx, o.olderThan, &olderThan)) return;
  std::optional<long long> jobs;
  // Assigns and tests in one step. The test asks whether there is a number, not whether it is
  // nonzero, so "0" is accepted.
  if (!o.jobs.empty() && !(jobs = WholeNumber(o.jobs, 0, kMaxJobs))) {
    Fail(ctx, kExitUsage,
         Say("--jobs: a whole number from 0 (as many as suit the machine) to {}, not '{}'",
             {std::to_string(kMaxJobs), Printable(o.jobs)}));
    return;
  }
  request.scheme = scheme;
  request.preset = preset;
  request.excludes = o.excludes;
  // Fits an int as far as the option goes, since DaysOption admits at most 1000000.
  request.olderThanDays = static_cast<int>(olderThan.value_or(settings.olderThanDays));
  request.scopeRules = settings.scopeRules;
  // The flags can only switch this on: a setting that is already true cannot be turned off from
  // the command line.
  request.includeTracked = o.includeTracked || settings.includeTracked;
  request.includeUnignored = o.includeUnignored || settings.includeUnignored;
  // Options first, then the setting: with recycle at 0, --trash still means the trash. The parser
  // refuses both options together, so their order here decides nothing.
  request.mode = o.permanent                        ? DeleteMode::kPermanent
                 : o.trash || settings.recycle != 0 ? DeleteMode::kTrash
                                                    : DeleteMode::kPermanent;
  request.dryRun = o.dryRun;
  request.measureBytes = true;  // every row and the summary say what was freed
  request.jobs = static_cast<int>(jobs.value_or(settings.jobs));
  request.dirs = o.dirs;
  // Remembers that a saved path was passed over. The other directories are still cleaned, but the
  // status then becomes kExitFailed.
  bool refused = false;
  if (request.dirs.empty()) {
    // Used only when no directory was named. A list that cannot be had counts as empty and ends in
    // the error below.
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
  // Also reached when every saved path was refused as relative.
  if (request.dirs.empty()) {
    Fail(ctx, kExitUsage,
         Say("no directory to clean: name one, or save a list (tamsor-cli settings set-list "
             "LastPathList DIR...)"));
    return;
  }
  // Every listed directory is looked at before anything goes: a wrong one stops the run.
  bool wrong = false;
  for (const std::string& dir : request.dirs) {
    if (const Reason problem = ListedDirectoryProblem(ctx.fs, dir); !problem.empty()) {
      // An empty name is shown as a pair of quotes, so the message still has a visible subject.
      // The loop goes on after a problem, so one attempt reports all of them.
      ctx.err << "tamsor-cli: " << (dir.empty() ? std::string("\"\"") : Printable(dir)) << ": "
              << Printable(ReasonText(problem)) << '\n';
      wrong = true;
    }
  }
  if (wrong) {
    Fail(ctx, kExitUsage, Say("nothing was deleted: name directories that can be cleaned"));
    return;
  }
  if (const Reason outside = ResolveRelativeExcludes(ctx.fs, request.dirs, &request.excludes);
      !outside.empty()) {
    Fail(ctx, kExitUsage, Printable(ReasonText(outside)));
    return;
  }
  // Must follow the call above, which is given the list by pointer and may rewrite it; the
  // patterns checked here are the ones the run gets.
  if (const Reason never = CheckExcludes(ctx.fs, request.dirs, request.excludes); !never.empty()) {
    Fail(ctx, kExitUsage, Printable(ReasonText(never)));
    return;
  }
  // Tells the user and changes nothing. The indexes point into request.dirs, so that list must not
  // be reordered before this loop.
  for (const NestedListing& n : NestedListings(ctx.fs, request.dirs)) {
    ctx.err << "tamsor-cli: "
            << Say(n.same ? "{} is the same folder as {}: cleaned once"
                          : "{} is inside {}, which is listed too: cleaned once, as part of it",
                   {Printable(request.dirs[n.index]), Printable(request.dirs[n.outer])})
            << '\n';
  }

  // Placed after the checks so that the answer rests on the same request a real run would use, and
  // before the deleter and the question, so --permanent asks nothing here.
  if (!o.explain.empty()) {
    CliSink sink(ctx.out, ctx.err, RowFormat{});
    ExplainEntry(ctx, request, o.explain, sink);
    return;
  }

  CleanRun run(ctx.fs);
  // In force until Clean returns, so it covers the preview, the question and the deletion alike.
  const StopOnInterrupt interrupt(run);
  const std::unique_ptr<Deleter> deleter = MakeDeleter(request.mode, ctx.fs, request.historyPath);
  RowFormat format;
  format.json = o.json;
  format.quiet = o.quiet;
  format.exactBytes = o.bytes;
  // A dry run moves nothing, so its rows must not speak of the trash.
  format.intoTrash = request.mode == DeleteMode::kTrash && !request.dryRun;
  format.dirs = WalkedListings(ctx.fs, request.dirs);
  CliSink sink(ctx.out, ctx.err, std::move(format));
  // The sink keeps addresses into the run, so the run is declared first and destroyed last.
  sink.otherTrashes = &run.OtherTrashes();
  sink.run = &run;
  const bool showProgress = ::isatty(STDERR_FILENO) == 1;
  request.countTotal = showProgress;  // only the progress line needs the total
  ProgressLine progressLine(ctx.out);
  ProgressLine* line = showProgress ? &progressLine : nullptr;
  sink.progress = line;
  // Deleting for good from a terminal is asked first, with what the preview found; the run then
  // deletes exactly that. Scripts (no terminal) go on as they always did.
  if (request.mode == DeleteMode::kPermanent && !request.dryRun && !o.yes && ctx.terminal &&
      ctx.in) {
    WarningsOnly warnings(sink);
    CleanPlan plan;
    // The preview fills plan on the worker thread; it is read only after WithProgress has joined
    // that thread.
    WithProgress(run, line, [&] { plan = run.Preview(request, warnings); });
    if (!run.SchemeProblem().empty()) {
      ctx.exitCode = kExitUsage;
      return;
    }
    // An empty plan asks nothing but still goes to RunPlan. Answering no returns with exitCode
    // untouched, so declining is not a failure.
    if (!plan.entries.empty()) {
      const std::string what = Utf16ToUtf8(PlanTotalsText(plan.totals, true));
      if (!AskYesNo(ctx, Say("Delete {} permanently? This cannot be undone.", {what}))) {
        ctx.err << "tamsor-cli: " << Say("nothing was deleted") << '\n';
        return;
      }
    }
    WithProgress(run, line, [&] { run.RunPlan(plan, request, sink, deleter.get()); });
  } else {
    // Taken for the trash, for dry runs, with --yes and without a terminal: no plan has to be held
    // for a question, so scanning and deleting go together.
    WithProgress(run, line, [&] { run.ScanAndDelete(request, sink, deleter.get()); });
  }
  if (!run.SchemeProblem().empty()) {
    ctx.exitCode = kExitUsage;
    return;
  }
  // What undo was promised cannot be had: the run is not what was asked.
  const bool undoLost = run.HistoryIncomplete() && run.Stats().succeeded > 0 && !request.dryRun;
  // Asks for at least one success, because a run that moved nothing has nothing to undo.
  if (undoLost) {
    ctx.err << "tamsor-cli: "
            << Say("undo is not available for this run: what it moved is in the trash, to be "
                   "restored from there")
            << '\n';
  }
  // Comes before the failure count, so a stopped run reports kExitInterrupted even when some
  // entries also failed.
  if (interrupt.interrupted()) {
    // What went into the trash before the stop can be had back.
    const bool undoable = request.mode == DeleteMode::kTrash && !request.dryRun &&
                          run.Stats().succeeded > 0 && !undoLost;
    ctx.err << "tamsor-cli: "
            << (undoable ? Say("stopped; tamsor-cli undo puts back what this run moved to the "
                               "trash")
                         : Say("stopped"))
            << '\n';
    ctx.exitCode = kExitInterrupted;
    return;
  }
  // An interrupted run has returned by now, so two zeros mean that nothing matched. An entry that
  // was matched but skipped is enough to hold the hint back.
  if (run.Stats().total == 0 && run.Stats().skipped == 0) SuggestScheme(ctx, request);
  // The conditions are joined before the choice is made: 10 entries deleted and 1 failed give
  // kExitFailed, as does a refused saved path after an otherwise full success.
  ctx.exitCode = run.Stats().failed > 0 || refused || undoLost ? kExitFailed : kExitOk;
}

// The defaults a run takes now, and examples, for --help.
std::string CleanDefaultsText() {
  const RunSettings settings = ReadRunSettings();
  // Should both be stored, the preset is the one named, the same preference SuggestScheme has.
  const std::string scheme = !settings.preset.empty() ? "the built-in scheme " + settings.preset
                             : !settings.scheme.empty()
                                 ? Printable(settings.scheme)
                                 : "the classic built-in scheme (Visual C++)";
  return "Without options a run uses " + scheme + ", deletes " +
         (settings.recycle != 0 ? std::string("into the trash (undo puts it back)")
                                : std::string("permanently")) +
         ", and applies the rules below a folder rule " +
         (settings.scopeRules ? "only inside that folder" : "anywhere") +
         " (tamsor-cli settings show).\n\n"
         "Examples:\n"
         "  tamsor-cli clean -n ~/src/app        what would go, and its size\n"
         "  tamsor-cli clean --preset all ~/src  every toolchain's output, into the trash\n"
         "  tamsor-cli clean -q --preset rust .  the summary only\n"
         "  tamsor-cli clean --permanent -y DIR  for good, without asking (for scripts)\n"
         "  tamsor-cli undo                      put back what the last run moved\n";
}

}  // namespace

// Accepts plain digits only: "007" gives 7, while "+5", "-1" and " 5" give nothing.
std::optional<long long> WholeNumber(const std::string& text, long long low, long long high) {
  // At 15 digits the largest value is 999999999999999, far below the limit of long long, so the
  // loop needs no overflow check. Leading zeros count towards the length.
  if (text.empty() || text.size() > 15) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool DaysOption(CommandContext& ctx, const std::string& text, std::optional<long long>* days) {
  // Not given counts as success, with *days left empty for the caller's default.
  if (text.empty()) return true;
  *days = WholeNumber(text, 0, 1000000);
  if (*days) return true;
  Fail(ctx, kExitUsage,
       Say("--older-than: a whole number of days, 0 or more, not '{}'", {Printable(text)}));
  return false;
}

bool RunNumber(CommandContext& ctx, const std::string& text, long long* run) {
  // The upper bound is the largest number WholeNumber can read, so in effect only 0 and text that
  // is no number are turned away. On failure *run keeps its value.
  const std::optional<long long> number = WholeNumber(text, 1, 999999999999999);
  if (number) {
    *run = *number;
    return true;
  }
  Fail(ctx, kExitUsage,
       Say("RUN: a run's number as tamsor-cli history lists it, not '{}'", {Printable(text)}));
  return false;
}

bool AskYesNo(CommandContext& ctx, const std::string& question) {
  // Flushed because the read below blocks, and the question has to be visible before it does.
  ctx.err << question << ' ' << Say("[y/N]") << ' ' << std::flush;
  std::string answer;
  // No stream or the end of input counts as no. The line break replaces the one the user did not
  // type, so the next message starts on its own line.
  if (!ctx.in || !std::getline(*ctx.in, answer)) {
    ctx.err << '\n';
    return false;
  }
  // Only the first word counts: "yes please" is a yes, while " y" has an empty first word and is a
  // no. Cutting at \r copes with lines that end in CR LF.
  const std::string word = answer.substr(0, answer.find_first_of(" \t\r"));
  return word == "y" || word == "Y" || word == "yes" || word == "Yes" || word == "YES" ||
         word == "是";
}

void AddCleanCommand(CLI::App& app, CommandContext& ctx) {
  // Shared because the parser fills these fields and runs the callback long after this function
  // has returned. The options refer to the fields directly, and the callback's copy of the pointer
  // keeps them alive.
  auto o = std::make_shared<CleanOptionsCli>();
  CLI::App* clean = app.add_subcommand(
      "clean", "Delete what the scheme names below each DIR (default: the saved directory list)");
  clean->add_option("DIR", o->dirs, "Directories to clean")->type_name("");
  CLI::Option* scheme =
      clean->add_option("--scheme", o->scheme, "Use this scheme file")->type_name("FILE");
  CLI::Option* builtin =
      clean->add_flag("--builtin", o->builtin, "Use the classic built-in scheme (Visual C++)");
  scheme->excludes(builtin);
  CLI::Option* preset =
      clean
          ->add_option(
              "--preset", o->preset,
              "Use the built-in scheme NAME: rust, node, python, all... (see: scheme list)")
          ->type_name("NAME");
  // With the exclusion above, at most one source of the scheme gets past the parser, so Clean does
  // not test for combinations.
  preset->excludes(scheme)->excludes(builtin);
  // One value a use: a DIR after it is never taken for a second glob.
  clean
      ->add_option("--exclude", o->excludes,
                   "Leave alone what this glob names: with a '/' (or starting './'), a path "
                   "relative to each DIR ('**' for any folders); an absolute path inside a DIR; "
                   "else a name at any depth (repeat the option for more)")
      ->type_name("GLOB")
      ->allow_extra_args(false);
  clean
      ->add_option("--explain", o->explain,
                   "Delete nothing; say what a run would do with the entry PATH (inside a DIR) "
                   "and which rule, guard or evidence decides it")
      ->type_name("PATH");
  clean
      ->add_option("--older-than", o->olderThan,
                   "Leave alone each folder of a DIR in which anything changed within DAYS days")
      ->type_name("DAYS");
  clean
      ->add_option(
          "-j,--jobs", o->jobs,
          "Count and remove with N threads at once (0: as many as suit the machine; 1: one)")
      ->type_name("N");
  CLI::Option* permanent =
      clean->add_flag("--permanent", o->permanent,
                      "Delete for good, not into the trash (asked first on a terminal; see --yes)");
  CLI::Option* trash = clean->add_flag("--trash", o->trash, "Move into the trash, to be undone");
  permanent->excludes(trash);
  clean->add_flag("-y,--yes", o->yes, "Do not ask before deleting for good");
  clean->add_flag("-n,--dry-run", o->dryRun, "Delete nothing; show what would go and its size");
  clean->add_flag("-q,--quiet", o->quiet, "Print the summary only, not a row per entry");
  clean->add_flag("--bytes", o->bytes, "Sizes to the byte, not in KiB, MiB...");
  clean->add_flag("--json", o->json, "One JSON object per row, then a summary object");
  clean->add_flag("--include-tracked", o->includeTracked,
                  "Delete files that git tracks too (by default they stay)");
  clean->add_flag("--include-unignored", o->includeUnignored,
                  "In a git work tree, remove folders named build, dist, out, bin, obj, lib, "
                  "vendor or deps whole even where git does not ignore them (by default they are "
                  "walked instead)");
  // Passed as a function so that the settings are read when the help is printed, not at each start
  // of the program.
  clean->footer([] { return CleanDefaultsText(); });
  // Runs inside app.parse, so the result travels through ctx.exitCode. ctx is held by reference
  // and must live until parsing ends.
  clean->callback([&ctx, o] { Clean(ctx, *o); });
}

}  // namespace tamsor
