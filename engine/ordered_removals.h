// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/run_context.h"
#include "engine/run_types.h"
#include "platform/dir_walk.h"
#include "platform/task_pool.h"

namespace tamsor {

// The rows of a walk, passed to the sink in the order the walk made them, while the file
// removals they report run on the run's threads: each unlink waits for the disk, and several
// waiting at once keep its queue busy. Rows and counters are touched on the walk's thread
// only. With no pool, every removal happens where it is given.
//
// A removal given here is a decision already taken; the caller waits (DrainTo) before anything
// whose answer an unfinished removal could change, such as looking at the entries beside one.
// A folder given here goes only after what it held. A run asked to stop drops the removals not
// yet begun, with their rows.
class OrderedRemovals {
 public:
  explicit OrderedRemovals(RunContext& ctx);
  ~OrderedRemovals();
  OrderedRemovals(const OrderedRemovals&) = delete;
  OrderedRemovals& operator=(const OrderedRemovals&) = delete;

  // Whether removals go to other threads: a permanent run with more than one job. Only then
  // may AddRemoval and AddFolderRemoval be called.
  bool Parallel() const { return m_group != nullptr; }
  // A finished row, counted by the caller.
  void Add(LogRow row);
  // A row whose outcome is removing the entry `name` (no directory) of the open directory
  // `dirfd`, which the walk may close afterwards: the removal holds it open through `keep`
  // when that is given, else through a handle of its own. With `measure`, the row's bytes are
  // what the entry takes, looked at by the removal itself right before it (an entry that cannot
  // be looked at is not removed: its row fails). The row is counted when it is passed on.
  // Returns what DrainTo takes to wait for it (0: it is done).
  std::uint64_t AddRemoval(int dirfd, const DirKeeper* keep, const char* name, LogRow row,
                           bool measure);
  // The same for the folder `name`, removed once every removal given since `since` (a Mark
  // taken when the walk went into it) has happened, if it is empty then; no row when it is not.
  std::uint64_t AddFolderRemoval(int dirfd, const DirKeeper* keep, const char* name, LogRow row,
                                 std::uint64_t since);
  // A folder walked on another thread of the run (or on this one, when it waits for it):
  // `walk` is given a sink and counters of its own, and its rows are passed on in the folder's
  // place, after the rows given before it and before those given after it; what they counted
  // is added to the run's. Returns what DrainTo takes to wait for it.
  using BranchWalk = std::function<void(CleanSink&, CleanStats&)>;
  std::uint64_t AddBranch(BranchWalk walk);
  // Where the removals given from now on begin, for AddFolderRemoval.
  std::uint64_t Mark() const;
  // The walk has gone into another directory: the next dirfd is another one.
  void DirectoryChanged() { m_dirChanged = true; }
  // Waits for every removal given, then passes every row on.
  void Drain();
  // The same for the removals up to the one AddRemoval or AddFolderRemoval said.
  void DrainTo(std::uint64_t removal);

 private:
  struct Batch;
  struct Branch;
  class BranchSink;
  void Submit();
  // Passes on what the branch at the head has given so far; true when it is all passed.
  bool PassBranch(Batch& head);
  void PassReady();
  void Pass(Batch& batch);
  Batch& OpenBatch();
  // Makes sure the batch holds `dirfd` open once the walk has changed directory.
  bool TakeHandle(Batch& batch, int dirfd, const DirKeeper* keep);
  // Removes on this thread, with the row passed on in its place.
  void RemoveNow(int dirfd, const char* name, Removal how, LogRow row, bool measure);
  void RunBatch(Batch& batch);
  // Gives the batch's removals to the pool; whichever thread claims it first runs them.
  void Give(const std::shared_ptr<Batch>& batch);
  // Whether the walk waits before giving more: too many batches, or branches, not passed on.
  bool TooMany() const;
  void StartWaiting();
  void WaitForHead();

  RunContext& m_ctx;
  std::unique_ptr<TaskPool::Group> m_group;
  std::mutex m_doneMutex;  // a batch's task says it is done
  std::condition_variable m_doneCv;
  // In walk order; only the last may be open. Shared with the pool's tasks, which may outlive
  // a batch's place here when another thread ran it.
  std::deque<std::shared_ptr<Batch>> m_batches;
  bool m_open = false;  // the last batch still takes rows
  bool m_dirChanged = true;
  std::uint64_t m_nextId = 1;  // of the next batch
  std::size_t m_handles = 0;   // held by batches not yet passed on
  std::size_t m_branches = 0;  // batches not yet passed on that are branches
};

}  // namespace tamsor
