// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/clean_plan.h"
#include "engine/run_context.h"
#include "engine/run_types.h"
#include "platform/trash.h"
#include "platform/trash_history.h"
#include "scheme/rule_set.h"

namespace tamsor {

// Why one of the exclusions can never match anything below any of the listed directories
// (kExcludeEmpty, kExcludeDotDot, kExcludeOutside, with the exclusion); empty when each can.
// An exclusion is a glob relative to each listed directory, may start with "./", or is an
// absolute path (a glob after the directory's part) inside one of them.
Reason CheckExcludes(FileSystem& fs, const std::vector<std::string>& dirs,
                     const std::vector<std::string>& excludes);

// A relative exclusion is taken from each listed directory. A path (one with a '/', or
// starting "./") whose folders name nothing in
// any of them, but name what is there from the current folder, was meant from here: it is made
// the absolute exclusion it means (`--exclude ./web/app5` run in ~/src, listing ~/src). One that
// names, from here, something outside every listed directory is kExcludeOutside. The others
// stay as they are.
Reason ResolveRelativeExcludes(FileSystem& fs, const std::vector<std::string>& dirs,
                               std::vector<std::string>* excludes);

// A listing that a run leaves out: the folder `index` of a list is `outer`'s, or lies inside
// it, by real path (links resolved).
struct NestedListing {
  std::size_t index;
  std::size_t outer;
  bool same;  // the same folder, not one inside it
};

// The listings of `dirs` that lie inside another listing, or name the same folder as an
// earlier one, in list order; each with the outermost listing that holds it (which is never
// left out itself). A listing whose real path cannot be found is neither.
std::vector<NestedListing> NestedListings(FileSystem& fs, const std::vector<std::string>& dirs);
// Why a listed path cannot be cleaned (missing, a file, a link, inside a trash); empty when it
// can. `st` gets what was seen of it.
Reason ListedDirectoryProblem(FileSystem& fs, const std::string& path, FileStat* st = nullptr);
// `dirs` without the NestedListings: what a run walks, each folder once.
std::vector<std::string> WalkedListings(FileSystem& fs, const std::vector<std::string>& dirs);

// One cleaning run. ScanAndDelete runs on one thread; Progress, Counted, Busy and RequestStop
// may be called from any other thread meanwhile.
class CleanRun {
 public:
  // Every file-system call of the run goes through `fs`.
  explicit CleanRun(FileSystem& fs) : m_fs(fs) {}
  ~CleanRun();
  CleanRun(const CleanRun&) = delete;
  CleanRun& operator=(const CleanRun&) = delete;

  // Loads the scheme once, counts, then cleans every directory of the request in order with it,
  // reporting to the sink; a directory that WalkedListings leaves out is not walked again.
  // Entries go through `deleter` (its mode() the request's), or, when none of that mode is
  // given, through the back-end MakeDeleter makes for the request's mode. The
  // request must not change until the call returns. When the scheme cannot be used, nothing is
  // deleted: the sink gets a warning and the run finishes at once (see SchemeProblem).
  void ScanAndDelete(const CleanRequest& request, CleanSink& sink, Deleter* deleter = nullptr);
  // A dry run that returns everything it would delete, with the totals per listed directory
  // and per rule. Its rows go to the sink as a dry run's do.
  CleanPlan Preview(CleanRequest request, CleanSink& sink);
  // Deletes the plan's entries and nothing else, the way the plan says (trash or permanently),
  // each through directory handles opened from its listed directory without following links.
  // An entry that is gone, or is no longer what the preview saw (replaced, or a folder that is
  // no longer empty), is left with a 跳过 row saying why. The request gives the directories for
  // the history and where the history is; its scheme and mode are not used. `deleter` as for
  // ScanAndDelete, for the plan's mode.
  void RunPlan(const CleanPlan& plan, CleanRequest request, CleanSink& sink,
               Deleter* deleter = nullptr);

  // Asks a run to end: it finishes the entry at hand, then reports its summary.
  void RequestStop() { m_stop.store(true); }
  bool StopRequested() const { return m_stop.load(); }
  long long Progress() const { return m_progress.load(std::memory_order_relaxed); }
  long long Counted() const { return m_counted.load(std::memory_order_relaxed); }
  long long Total() const { return m_total.load(std::memory_order_relaxed); }
  bool Busy() const { return m_busy.load(); }
  // The counters of the last run (read them once ScanAndDelete has returned).
  const CleanStats& Stats() const { return m_stats; }
  // The history's id of the last run, when it moved anything into the trash; else 0.
  long long HistoryRunId() const { return m_historyRunId; }
  // Whether the last run used the trash and could not record all it moved there, so that
  // undo cannot put all of it back (a warning said so).
  bool HistoryIncomplete() const { return m_historyFailed; }
  // The trash folders other than the home trash that the last run moved entries into.
  const std::vector<std::string>& OtherTrashes() const { return m_otherTrashes; }

  // Why the last run deleted nothing at all because its scheme could not be used; ok otherwise.
  const Reason& SchemeProblem() const { return m_schemeProblem; }

 private:
  void BeginRun(const CleanRequest& request);
  // Null when `given` deletes as `mode` says; else a back-end of that mode, which `given` then
  // points to.
  std::unique_ptr<Deleter> DeleterFor(DeleteMode mode, const CleanRequest& request,
                                      Deleter*& given);
  void EndRun(RunContext& ctx);
  void ExpectSlowFileSystems(RunContext& ctx, const std::vector<std::string>& dirs);
  // ScanAndDelete, recording into `plan` when one is given.
  void Walk(const CleanRequest& request, CleanSink& sink, Deleter* deleter, CleanPlan* plan);
  // Reads the request's scheme once and compiles its rules with the request's exclusions; the
  // reason when that file is missing, unreadable or not a scheme (empty when it is one).
  Reason LoadScheme(const CleanRequest& request);
  // Cleans one listed directory with the compiled rules.
  void CleanDirectory(RunContext& ctx, const std::string& dir);

  FileSystem& m_fs;
  CleanStats m_stats;
  Reason m_schemeProblem;
  long long m_historyRunId = 0;
  bool m_historyFailed = false;
  std::vector<std::string> m_otherTrashes;
  RuleSet m_ruleSet;
  std::vector<std::string> m_absoluteExcludes;  // applied in the listed directory they are in
  bool m_endClose = false;
  std::atomic<long long> m_progress{0};
  std::atomic<long long> m_counted{0};
  std::atomic<long long> m_total{0};
  std::atomic<bool> m_busy{false};
  std::atomic<bool> m_stop{false};
};

}  // namespace tamsor
