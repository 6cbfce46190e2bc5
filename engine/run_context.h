// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/clean_plan.h"
#include "engine/run_types.h"
#include "platform/file_system.h"
#include "platform/task_pool.h"
#include "platform/trash.h"
#include "platform/trash_history.h"

namespace tamsor {

// What a removal takes away: one entry that is not a directory, an empty folder, or a folder
// with everything in it.
enum class Removal { kEntry, kEmptyFolder, kTree };

// Whether removing an empty folder failed because something is in it (POSIX lets rmdir say
// so either way).
inline bool FolderNotEmpty(const Status& s) {
  return s.errnum() == ENOTEMPTY || s.errnum() == EEXIST;
}

// What one run's walk and its plan runner share: the file system every call goes through, the
// request, where rows go, the counters, the stop flag and progress, the trash with the history
// that makes it undoable, and in a preview the plan being recorded. Made by CleanRun when a run
// starts and finished when it ends; used on the run's thread only (stop and progress are the
// atomics CleanRun shares with other threads).
class RunContext {
 public:
  RunContext(FileSystem& fs, const CleanRequest& request, CleanSink& sink, CleanStats& stats,
             std::atomic<long long>& progress, const std::atomic<bool>& stop, CleanPlan* plan);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  FileSystem& fs;
  const CleanRequest& request;
  CleanSink& sink;
  CleanStats& stats;
  std::atomic<long long>& progress;
  const std::atomic<bool>& stop;
  CleanPlan* const plan;  // set while a preview records what it would delete

  bool Stopping() const { return stop.load(std::memory_order_relaxed); }

  // Removes the entry `name` of the open directory `dirfd` (whose path is `dirPath`), the one
  // way every deletion of a run goes: an empty folder for good (failing with ENOTEMPTY when
  // something is in it); a file or a whole tree into the trash when the request says so,
  // recorded for undo, else for good. With `expected`, what moves into the trash must be that
  // very entry (see TrashCan::MoveAt).
  Status Remove(int dirfd, const std::string& dirPath, const char* name, Removal how,
                const FileStat* expected = nullptr);

  // The trash of this run, set up with its history before the first entry moves.
  TrashCan& Trash();
  // The threads that remove and measure folders that go whole; null when the run has one.
  TaskPool* Pool();
  // Keeps what moved into the trash for undo (written in batches).
  void Record(const TrashedEntry& entry);
  // Adds an entry the preview would delete to the plan, with the text of the rule that named
  // it; a folder removed whole with the files it holds.
  void AddToPlan(std::string_view path, RowKind kind, std::u16string_view rule, long long bytes,
                 const FileStat& st, long long contained = -1);

  // Writes what is left of the history and closes it. Afterwards: the history's id of the run
  // (0 when it moved nothing into the trash or its history could not be written), whether the
  // history misses entries, and the trash folders other than the home trash that were used.
  void Finish();
  long long historyRunId() const { return m_historyRunId; }
  bool historyFailed() const { return m_historyFailed; }
  const std::vector<std::string>& otherTrashes() const { return m_otherTrashes; }

 private:
  void FlushHistory();

  std::unique_ptr<TrashCan> m_trash;
  std::unique_ptr<TrashHistory> m_history;
  std::vector<TrashedEntry> m_pending;  // moved, not yet in the history
  long long m_historyRunId = 0;
  bool m_historyFailed = false;
  std::vector<std::string> m_otherTrashes;
  std::unordered_map<std::u16string, std::uint32_t> m_ruleIndex;  // into plan->rules
  std::u16string m_ruleKey;  // the rule being looked up, reused for every entry
  std::unique_ptr<PlanWriter> m_planWriter;
  std::unique_ptr<TaskPool> m_pool;  // made for the first folder removed whole
  bool m_planFull = false;
};

}  // namespace tamsor
