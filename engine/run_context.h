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
#include "engine/deleter.h"
#include "engine/run_types.h"
#include "platform/file_system.h"
#include "platform/task_pool.h"

namespace tamsor {

// What one run's walk and its plan runner share: the file system every call goes through, the
// request, where rows go, the counters, the stop flag and progress, the back-end that deletes,
// and in a preview the plan being recorded. Made by CleanRun when a run
// starts and finished when it ends; used on the run's thread only (stop and progress are the
// atomics CleanRun shares with other threads).
// The most directories the removals of one walk hold open at once, beside the walk's own.
inline constexpr int kRemovalHandles = 48;

class RunContext {
 public:
  RunContext(FileSystem& fs, const CleanRequest& request, CleanSink& sink, CleanStats& stats,
             std::atomic<long long>& progress, const std::atomic<bool>& stop, CleanPlan* plan,
             Deleter& deleter);
  // For part of the run's walk on another of its threads: the same file system, request,
  // back-end, progress, stop and threads as `outer`, its own rows and counters; no plan.
  RunContext(RunContext& outer, CleanSink& sink, CleanStats& stats);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  FileSystem& fs;
  const CleanRequest& request;
  CleanSink& sink;
  CleanStats& stats;
  std::atomic<long long>& progress;
  const std::atomic<bool>& stop;
  CleanPlan* const plan;  // set while a preview records what it would delete
  Deleter& deleter;

  bool Stopping() const { return stop.load(std::memory_order_relaxed); }

  // Removes the entry `name` of the open directory `dirfd` (whose path is `dirPath`) through
  // the run's back-end (Deleter::Delete), the one way every deletion of a run goes.
  Status Remove(int dirfd, const std::string& dirPath, const char* name, Removal how,
                const FileStat* expected = nullptr, long long treeUsage = -1) {
    return deleter.Delete(dirfd, dirPath, name, how, expected,
                          how == Removal::kTree ? Pool() : nullptr, treeUsage);
  }

  // The threads that remove and measure folders that go whole; null when the run has one.
  TaskPool* Pool();
  // Whether another folder may be walked on the run's threads now, each to be ended by
  // EndBranch: from the listed directory's walk, for at most four folders a thread at once;
  // from a folder walked there, only while a thread has nothing to do.
  bool BeginBranch();
  void EndBranch();
  // A listed directory where each call waits on a round trip: unless the request says how many,
  // the run's threads, once made, are kSlowFileSystemJobs.
  void ExpectSlowFileSystem() { m_slow = true; }
  // Adds an entry the preview would delete to the plan, with the text of the rule that named
  // it; a folder removed whole with the files it holds.
  void AddToPlan(std::string_view path, RowKind kind, std::u16string_view rule, long long bytes,
                 const FileStat& st, long long contained = -1);

  // Ends the back-end's work for the run (Deleter::End).
  void Finish() { deleter.End(); }

 private:
  std::unordered_map<std::u16string, std::uint32_t> m_ruleIndex;  // into plan->rules
  std::u16string m_ruleKey;  // the rule being looked up, reused for every entry
  std::unique_ptr<PlanWriter> m_planWriter;
  RunContext* const m_outer = nullptr;  // the run's own context, for one of part of its walk
  std::unique_ptr<TaskPool> m_pool;     // made when first asked for
  std::atomic<int> m_branches{0};       // folders being walked on the run's threads
  int m_branchLimit = 0;
  bool m_poolSized = false;
  bool m_planFull = false;
  bool m_slow = false;
};

}  // namespace tamsor
