// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/task_pool.h"

#include <algorithm>
#include <utility>

namespace tamsor {

// Runs queued tasks on a fixed set of threads, with the queue, the end flag and the groups' counts
// under m_mutex. Group::Run queues a task, Work or a waiting Group takes it through RunOne, and
// its end wakes the waiters through m_done. With no threads, Run calls the task directly.
TaskPool::TaskPool(int threads) {
  for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ending = true;
  }
  m_queued.notify_all();
  for (std::thread& t : m_threads) t.join();
}

bool TaskPool::RunOne(std::unique_lock<std::mutex>& lock, const std::size_t* pending) {
  auto it = m_tasks.begin();
  while (it != m_tasks.end() && pending && it->pending != pending) ++it;
  if (it == m_tasks.end()) return false;
  Task task = std::move(*it);
  m_tasks.erase(it);
  lock.unlock();
  task.run();
  lock.lock();
  --*task.pending;
  m_done.notify_all();
  return true;
}

void TaskPool::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_queued.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
    // Queued tasks are finished before a thread ends, so the destructor drops none.
    if (m_ending && m_tasks.empty()) return;
    RunOne(lock, nullptr);
  }
}

void TaskPool::Group::Run(std::function<void()> task) {
  if (m_pool.m_threads.empty()) {
    task();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_pool.m_mutex);
    m_pool.m_tasks.push_back({std::move(task), &m_pending});
    ++m_pending;
  }
  m_pool.m_queued.notify_one();
}

void TaskPool::Group::Wait() {
  std::unique_lock<std::mutex> lock(m_pool.m_mutex);
  // When none of its tasks is queued, the rest are running elsewhere; the lock is held until the
  // wait, so no wake-up is lost.
  while (m_pending > 0) {
    // Help rather than idle: the tasks this group waits for may be the ones queued.
    if (!m_pool.RunOne(lock, &m_pending)) m_pool.m_done.wait(lock);
  }
}

int DefaultJobs() {
  // hardware_concurrency may return 0: that gives 2, raised to 4; 6 cores give 12; 8 or more give
  // 16.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp(cores * 2, 4u, 16u));
}

}  // namespace tamsor
