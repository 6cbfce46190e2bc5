// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// What a run is asked to do and what it tells: the request, the rows, the counters and the sink.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/clean_plan.h"
#include "engine/reason.h"

namespace tamsor {

// The counters of one run. After a run total = files + folders = succeeded + failed.
struct CleanStats {
  long long total = 0;
  long long files = 0;
  long long folders = 0;
  long long succeeded = 0;
  long long failed = 0;
  long long bytes = 0;    // freed (or, in a dry run, that would be freed)
  long long skipped = 0;  // rows left alone on purpose; not in total
  // How the run deleted, and whether it only looked: what its words say it did.
  DeleteMode mode = DeleteMode::kTrash;
  bool dryRun = false;

  // Counts one entry whose deletion was tried (or, in a dry run, would be).
  void Count(RowKind kind, bool ok, long long freed) {
    ++total;
    ++(kind == RowKind::kFolder ? folders : files);
    ++(ok ? succeeded : failed);
    if (ok) bytes += freed;
  }
};

// The row of one file or folder.
LogRow EntryRow(std::string path, RowKind kind, Outcome outcome, Reason reason = {});
// The path a row shows, decoded for display: a folder's ends in the separator. Made only
// where it is shown, as most rows of a run from the command line never are.
std::u16string RowText(const LogRow& row);

// Where a run reports to: what happened, as data; each front end words it. Calls come from
// the thread that runs the run, in this order: OnStarted, rows and warnings, OnFinished.
class CleanSink {
 public:
  virtual ~CleanSink() = default;
  // The run has counted what it will look at (0 when it deletes nothing at all).
  virtual void OnStarted(long long /*total*/) {}
  virtual void AddLogRow(const LogRow& row) = 0;
  // The run is over, with its counters; endClose: the request asked the program to close then.
  virtual void OnFinished(const CleanStats& /*stats*/, bool /*endClose*/) {}
  // Something the user should know that is no row: the history of the run cannot be written.
  virtual void OnWarning(const Reason& /*warning*/) {}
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
  // Folders of names people also give their own (build, out...) go whole in a git work tree
  // even where git does not ignore them.
  bool includeUnignored = false;
  DeleteMode mode = DeleteMode::kTrash;
  bool endClose = false;  // passed to OnFinished: the program is to close then
  bool dryRun = false;
  // Whether rows carry the bytes each deletion frees (one more look at every deleted file).
  bool measureBytes = false;
  // Whether the entries are counted first, for a progress total (OnStarted, CleanRun::Total);
  // a run nobody watches skips that second walk and starts at 0.
  bool countTotal = true;
  // Where what goes to the trash is recorded for undo; empty: the default history.
  std::string historyPath;
  // How many threads remove a folder that goes whole, at once; 0: as many as suit the machine
  // (DefaultJobs), 1: this thread alone.
  int jobs = 0;
};

}  // namespace tamsor
