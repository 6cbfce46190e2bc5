// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/undo.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>
#include <vector>

#include "platform/dir_walk.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace tamsor {

Status CountRestorable(TrashHistory& history, TrashBin& bin, const HistoryRun& run,
                       long long* count) {
  *count = 0;
  std::vector<HistoryEntry> entries;
  if (Status s = history.Entries(run.id, &entries); !s.ok()) return s;
  for (const HistoryEntry& e : entries) {
    if (!e.restored && !e.emptied && bin.Holds(e.entry)) ++*count;
  }
  return Status::Ok();
}

bool RunUndone(const HistoryRun& run) {
  // A killed run may have moved more than it recorded: it is not undone until undo looked.
  return run.finished && run.restored + run.emptied >= run.entries;
}

Status LastUndoableRun(TrashHistory& history, long long* runId, long long* lastUndone,
                       bool* emptied) {
  *runId = 0;
  if (lastUndone) *lastUndone = 0;
  if (emptied) *emptied = false;
  std::vector<HistoryRun> runs;
  if (Status s = history.Runs(&runs); !s.ok()) return s;
  if (runs.empty()) return Status::Ok();
  if (!RunUndone(runs.front())) {
    *runId = runs.front().id;
  } else if (lastUndone) {
    *lastUndone = runs.front().id;
    if (emptied) *emptied = runs.front().emptied > 0 && runs.front().restored == 0;
  }
  return Status::Ok();
}

namespace {

// Whether the absolute path lies below one of the directories, by their spelling: no "." or
// ".." part, nothing but '/' between.
[[maybe_unused]] bool InsideListed(const std::string& path, const std::vector<std::string>& dirs) {
  if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos ||
      path.ends_with("/..") || path.ends_with("/.")) {
    return false;
  }
  for (std::string dir : dirs) {
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == kPathSeparator)) dir.pop_back();
    if (dir.empty() || !IsAbsolutePath(dir)) continue;
    if (path.size() > dir.size() + 1 && path.starts_with(dir) &&
        (path[dir.size()] == '/' || path[dir.size()] == kPathSeparator || dir == "/")) {
      return true;
    }
  }
  return false;
}

// What was put back is recorded in batches of this many as the undo goes, so an undo killed
// part-way leaves at most one batch put back but unrecorded.
constexpr std::size_t kRecordBatch = 256;

LogRow UndoRow(const std::string& path, bool isDirectory, Outcome outcome, Reason reason = {}) {
  LogRow row;
  row.kind = isDirectory ? kLogFolder : kLogFile;
  row.path = path;
  row.outcome = outcome;
  row.reason = std::move(reason);
  return row;
}

}  // namespace

namespace {

Status PutBack(TrashHistory& history, TrashBin& bin, long long runId, CleanSink& sink,
               UndoStats* stats, FileSystem& fs, UndoControl* control) {
  *stats = UndoStats();
  HistoryRun run;
  bool found = false;
  if (Status s = history.Run(runId, &run, &found); !s.ok()) return s;
  if (!found) return Status::Error(ENOENT);
  std::vector<HistoryEntry> entries;
  if (Status s = history.Entries(runId, &entries); !s.ok()) return s;
  // Found after a killed run: an info file may be all there is, the entry never having moved.
  std::set<std::pair<std::string, std::string>> foundByTag;

  if (!run.finished) {
    std::set<std::pair<std::string, std::string>> known;
    for (const HistoryEntry& e : entries) known.insert({e.entry.trashDir, e.entry.name});
    std::vector<std::string> trashDirs;
    if (Status s = history.TrashDirs(runId, &trashDirs); !s.ok()) return s;
    std::vector<TrashedEntry> unrecorded;
    for (const std::string& dir : trashDirs) {
      bin.FindTagged(dir, run.tag, [&](const TrashedEntry& e) {
        if (known.count({e.trashDir, e.name})) return;
        // What the history never recorded goes back only inside what the run was cleaning:
        // the info file's word alone could send it anywhere.
        if (!InsideListed(e.originalPath, run.dirs)) {
          ++stats->failed;
          sink.AddLogRow(
              UndoRow(e.originalPath, false, kOutcomeFailed,
                      Reason::Of(ReasonCode::kOutsideRunDirs, e.trashDir + "/files/" + e.name)));
          return;
        }
        unrecorded.push_back(e);
      });
      // Killed between creating an info file and writing it: nothing to put back, only litter.
      bin.RemoveLitter(dir, run.started);
    }
    for (const TrashedEntry& e : unrecorded) foundByTag.insert({e.trashDir, e.name});
    if (!unrecorded.empty()) {
      if (Status s = history.AddEntries(runId, unrecorded); !s.ok()) return s;
      if (Status s = history.Entries(runId, &entries); !s.ok()) return s;
    }
  }

  std::vector<const HistoryEntry*> pending;
  for (const HistoryEntry& e : entries) {
    if (!e.restored && !e.emptied) pending.push_back(&e);
  }
  if (control) control->total.store(static_cast<long long>(pending.size()));
  const std::size_t together = std::max<std::size_t>(1, bin.RestoreTogether());
  for (std::size_t from = 0; from < pending.size() && !stats->stopped; from += kRecordBatch) {
    const std::size_t to = std::min(pending.size(), from + kRecordBatch);
    std::vector<long long> batch;
    for (std::size_t i = from; i < to; ++i) batch.push_back(pending[i]->id);
    if (Status s = history.MarkEntries(batch, EntryState::kRestoring); !s.ok()) return s;
    std::vector<long long> done;
    std::vector<long long> left;
    for (std::size_t part = from; part < to; part += together) {
      const std::size_t partEnd = std::min(to, part + together);
      if (stats->stopped || (control && control->stop.load())) {
        stats->stopped = true;
        for (std::size_t i = part; i < partEnd; ++i) left.push_back(pending[i]->id);
        continue;
      }
      std::vector<TrashedEntry> wanted;
      for (std::size_t i = part; i < partEnd; ++i) wanted.push_back(pending[i]->entry);
      const std::vector<RestoreResult> results = bin.RestoreAll(wanted, run.tag);
      for (std::size_t i = part; i < partEnd; ++i) {
        const HistoryEntry& e = *pending[i];
        if (control) control->done.fetch_add(1, std::memory_order_relaxed);
        const RestoreResult& result = results[i - part];
        if (result.outcome == RestoreOutcome::kNotInTrash) {
          done.push_back(e.id);  // nothing left to put back
          if (foundByTag.count({e.entry.trashDir, e.entry.name})) continue;
          FileStat there;
          // Put back already, by an undo killed after the move or by another program: nothing
          // is missing.
          if (fs.StatAt(AT_FDCWD, e.entry.originalPath.c_str(), &there).ok()) {
            sink.AddLogRow(UndoRow(e.entry.originalPath, S_ISDIR(there.st_mode), kOutcomeSkipped,
                                   Reason::Of(ReasonCode::kAlreadyBack)));
            continue;
          }
          ++stats->gone;
          sink.AddLogRow(UndoRow(e.entry.originalPath, false, kOutcomeFailed,
                                 Reason::Of(ReasonCode::kNoLongerInTrash)));
          continue;
        }
        LogRow row = UndoRow(e.entry.originalPath, result.isDirectory, kOutcomeRestored);
        if (result.outcome == RestoreOutcome::kRestored) {
          ++stats->restored;
          done.push_back(e.id);
        } else {
          ++stats->failed;
          row.outcome = kOutcomeFailed;
          row.reason = Reason::From(result.why);
          left.push_back(e.id);
        }
        sink.AddLogRow(row);
      }
    }
    if (Status s = history.MarkEntries(done, EntryState::kRestored); !s.ok()) return s;
    if (Status s = history.MarkEntries(left, EntryState::kInTrash); !s.ok()) return s;
  }
  if (!run.finished) history.FinishRun(runId);
  return Status::Ok();
}

}  // namespace

Status UndoRun(TrashHistory& history, TrashBin& bin, long long runId, CleanSink& sink,
               UndoStats* stats, FileSystem& fs, UndoControl* control) {
  Status s = PutBack(history, bin, runId, sink, stats, fs, control);
  // A cache other trash programs read: nothing the user is told of.
  bin.FinishRemovals();
  return s;
}

}  // namespace tamsor
