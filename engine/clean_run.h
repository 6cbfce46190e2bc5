// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/clean_plan.h"
#include "scheme/rule_set.h"
#include "scheme/rule_tree.h"
#include "platform/trash.h"
#include "platform/trash_history.h"

namespace tamsor {

class Cleaner;

// The counters of one run. After a run total = files + folders = succeeded + failed.
struct CleanStats {
  long long total = 0;
  long long files = 0;
  long long folders = 0;
  long long succeeded = 0;
  long long failed = 0;
  long long bytes = 0;  // freed (or, in a dry run, that would be freed)
  long long skipped = 0;  // rows left alone on purpose; not in total

  // Counts one entry whose deletion was tried (or, in a dry run, would be).
  void Count(RowKind kind, bool ok, long long freed) {
    ++total;
    ++(kind == RowKind::kFolder ? folders : files);
    ++(ok ? succeeded : failed);
    if (ok) bytes += freed;
  }
};


// One row of the result log.
struct LogRow {
  std::u16string text;  // the path (a folder's ends in '/'), or the summary text
  RowKind kind = kLogSummary;
  Outcome outcome = kOutcomeSucceeded;
  long long bytes = 0;  // what the deletion freed: a file's size when it was its last link
  std::string path;      // the path as the file system spells it (empty for summary rows)
  long long contained = -1;  // a folder removed whole: the files it held; else -1
  std::string error;     // why a deletion failed, or why an entry was skipped
  // A folder removed whole: the rule and the guard that let it go ("target, beside:Cargo.toml").
  std::string why;
};

// The row of one file or folder (a folder's text ends in '/').
LogRow EntryRow(std::string path, RowKind kind, Outcome outcome, std::string error = {});

// The program's words for a row's columns.
std::u16string_view KindText(RowKind kind);        // "文件" / "文件夹"
// The kind column of a row: KindText, and for a folder removed whole the files it held.
std::u16string RowKindText(RowKind kind, long long contained);
std::u16string_view OutcomeText(Outcome outcome);  // "成功" / "失败" / "预览" / "跳过"
std::u16string FormatSummary(const CleanStats& stats);

// Where a run reports to. Calls come from the thread that runs ScanAndDelete, in this order:
// SetButtonsEnabled(false), SetProgressRange, StartProgressTimer, rows, StopProgressTimer,
// SetButtonsEnabled(true), the two summary rows, OnFinished.
class CleanSink {
 public:
  virtual ~CleanSink() = default;
  virtual void SetButtonsEnabled(bool /*enabled*/) {}
  virtual void SetProgressRange(long long /*total*/) {}
  virtual void StartProgressTimer() {}
  // Also sets the progress position back to 0.
  virtual void StopProgressTimer() {}
  virtual void AddLogRow(const LogRow& row) = 0;
  // endClose: the request asked the program to close once the run is over.
  virtual void OnFinished(const CleanStats& /*stats*/, bool /*endClose*/) {}
  // Something the user should know that is no row: the history of the run cannot be written.
  virtual void OnWarning(const std::string& /*text*/) {}
};

// What a run works on, fixed when it starts.
struct CleanRequest {
  std::vector<std::string> dirs;  // the listed directories, in list order
  std::string scheme;             // a scheme file; empty: the built-in scheme
  std::string preset;             // a built-in scheme by name; when set, `scheme` is not used
  // A scheme as its file would hold it (a scheme being edited); when set, neither `scheme` nor
  // `preset` is used.
  std::string schemeText;
  // Paths to leave alone, as globs relative to each listed directory (see PathGlobMatch).
  std::vector<std::string> excludes;
  int olderThanDays = 0;  // > 0: a listed directory's child changed since is left alone
  // Rules below a folder rule apply only inside that folder, whatever the scheme says.
  bool scopeRules = false;
  // Whether files that git tracks may be deleted too; by default they stay.
  bool includeTracked = false;
  int recycle = 1;                // 0 permanently, else into the trash
  bool endClose = false;          // passed to OnFinished: the program is to close then
  bool dryRun = false;
  // Whether rows carry the bytes each deletion frees (one more look at every deleted file).
  bool measureBytes = false;
  // Where what goes to the trash is recorded for undo; empty: the default history.
  std::string historyPath;
};

// Why one of the exclusions can never match anything below any of the listed directories: an
// empty one, one with a ".." part, or an absolute path inside none of them; ok when each can.
// An exclusion is a glob relative to each listed directory, may start with "./", or is an
// absolute path (a glob after the directory's part) inside one of them.
Status CheckExcludes(const std::vector<std::string>& dirs, const std::vector<std::string>& excludes);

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
  // reporting to the sink. The request is copied first, so the caller's list may change
  // meanwhile. When the scheme cannot be used, nothing is deleted: the sink gets a warning and
  // the run finishes at once (see SchemeStatus). Always 1.
  int ScanAndDelete(CleanRequest request, CleanSink& sink);
  // A dry run that also records in *plan (emptied first) everything it would delete, with the
  // totals per listed directory and per rule. Its rows go to the sink as a dry run's do.
  int Preview(CleanRequest request, CleanSink& sink, CleanPlan* plan);
  // Deletes the plan's entries and nothing else, the way the plan says (trash or permanently),
  // each through directory handles opened from its listed directory without following links.
  // An entry that is gone, or is no longer what the preview saw (replaced, or a folder that is
  // no longer empty), is left with a 跳过 row saying why. The request gives the directories for
  // the history and where the history is; its scheme and recycle are not used.
  int RunPlan(const CleanPlan& plan, CleanRequest request, CleanSink& sink);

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

  // A fresh snapshot of the request's scheme, replacing the previous one. nullptr with *status
  // set when that file is missing, unreadable or not a scheme.
  const RuleNode* LoadRuleSnapshot(const CleanRequest& request, Status* status);
  // Why the last run deleted nothing at all because its scheme could not be used; ok otherwise.
  const Status& SchemeStatus() const { return m_schemeStatus; }
  // Cleans one directory with the current snapshot.
  void CleanDirectory(const RuleSet& rules, const std::string& dir, int recycle,
                      const CleanRequest& request, CleanSink& sink);

 private:
  friend class Cleaner;
  friend class PlanRunner;
  void BeginRun(const CleanRequest& request, CleanSink& sink);
  void EndRun(CleanSink& sink);
  // Adds an entry the preview would delete to m_plan, with the text of the rule that named it;
  // a folder removed whole with the files it holds.
  void AddToPlan(std::string path, RowKind kind, std::u16string_view rule, long long bytes,
                 const FileStat& st, long long contained = -1);
  // The trash of this run, set up (with its history) before the first entry moves.
  TrashCan& Trash(const CleanRequest& request, CleanSink& sink);
  void Record(const TrashedEntry& entry, CleanSink& sink);
  void FlushHistory(CleanSink& sink);

  FileSystem& m_fs;
  CleanStats m_stats;
  Status m_schemeStatus;
  std::unique_ptr<TrashCan> m_trash;
  std::unique_ptr<TrashHistory> m_history;
  std::vector<TrashedEntry> m_pending;  // moved, not yet in the history
  long long m_historyRunId = 0;
  bool m_historyFailed = false;
  std::vector<std::string> m_otherTrashes;
  RuleTreePtr m_rules;
  RuleSet m_ruleSet;
  std::vector<std::string> m_absoluteExcludes;  // applied in the listed directory they are in
  CleanPlan* m_plan = nullptr;  // set while a preview records
  bool m_endClose = false;
  std::unordered_map<std::u16string, std::uint32_t> m_ruleIndex;  // into m_plan->rules
  std::u16string m_ruleKey;  // the rule being looked up, reused for every entry
  std::atomic<long long> m_progress{0};
  std::atomic<long long> m_counted{0};
  std::atomic<long long> m_total{0};
  std::atomic<bool> m_busy{false};
  std::atomic<bool> m_stop{false};
};

}  // namespace tamsor
