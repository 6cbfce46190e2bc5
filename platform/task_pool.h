// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tamsor {

// A few threads that run tasks, for work that waits on the disk more than it computes
// (removing many entries: each unlink waits for the file system). Tasks are grouped; a thread
// that waits for its group runs the group's queued tasks meanwhile, so groups may wait inside
// tasks, and a thread holds no more nested tasks than groups are nested.
class TaskPool {
 public:
  // `threads` beside the ones that wait for groups; 0 runs every task where it is given.
  explicit TaskPool(int threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  int threads() const { return static_cast<int>(m_threads.size()); }
  // How many threads wait for a task now (a moment later it may differ).
  int Idle() const { return m_idle.load(std::memory_order_relaxed); }

  // Tasks given together, waited for together.
  class Group {
   public:
    explicit Group(TaskPool& pool) : m_pool(pool) {}
    ~Group() { Wait(); }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    void Run(std::function<void()> task);
    // Returns once every task of the group has run.
    void Wait();

   private:
    friend class TaskPool;
    TaskPool& m_pool;
    // Guarded by the pool's mutex: tasks given and not finished, of them those not begun, and
    // whether a thread waits for the group (woken by its own signal, not by every task's).
    std::size_t m_pending = 0;
    std::size_t m_queued = 0;
    bool m_waiting = false;
    std::condition_variable m_done;
  };

 private:
  struct Task {
    std::function<void()> run;
    Group* group;
  };
  void Work();
  // Runs one queued task (of `group`, when not null) with the lock held on entry and on
  // return; false when there is none.
  bool RunOne(std::unique_lock<std::mutex>& lock, Group* group);

  std::mutex m_mutex;
  std::condition_variable m_queued;  // a task was queued, or the pool is ending
  std::deque<Task> m_tasks;
  std::atomic<int> m_idle{0};
  bool m_ending = false;
  std::vector<std::thread> m_threads;
};

// The most threads a run is given.
inline constexpr int kMaxJobs = 64;

// How many threads remove entries at once when nothing says otherwise: enough to keep the
// disk's queue busy while each waits, a few more than the cores.
int DefaultJobs();

// The same where each call waits on a round trip to another machine: enough calls in flight to
// hide a share's latency, whatever the cores.
inline constexpr int kSlowFileSystemJobs = 16;

}  // namespace tamsor
