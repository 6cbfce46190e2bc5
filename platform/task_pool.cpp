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

bool TaskPool::RunOne(std::unique_lock<std::mutex>& lock, Group* group) {
  if (group && group->m_queued == 0) return false;
  auto it = m_tasks.begin();
  while (it != m_tasks.end() && group && it->group != group) ++it;
  if (it == m_tasks.end()) return false;
  Task task = std::move(*it);
  m_tasks.erase(it);
  --task.group->m_queued;
  lock.unlock();
  task.run();
  lock.lock();
  if (--task.group->m_pending == 0 && task.group->m_waiting) task.group->m_done.notify_one();
  return true;
}

void TaskPool::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (!m_ending && m_tasks.empty()) {
      m_idle.fetch_add(1, std::memory_order_relaxed);
      m_queued.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
      m_idle.fetch_sub(1, std::memory_order_relaxed);
    }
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
    m_pool.m_tasks.push_back({std::move(task), this});
    ++m_pending;
    ++m_queued;
  }
  m_pool.m_queued.notify_one();
}

void TaskPool::Group::Wait() {
  std::unique_lock<std::mutex> lock(m_pool.m_mutex);
  while (m_pending > 0) {
    // Help rather than idle: the tasks this group waits for may be the ones queued.
    if (m_pool.RunOne(lock, this)) continue;
    m_waiting = true;
    m_done.wait(lock);
    m_waiting = false;
  }
}

int DefaultJobs() {
  // hardware_concurrency may return 0: that gives 2, raised to 4; 6 cores give 12; 8 or more give
  // 16.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp(cores * 2, 4u, 16u));
}

}  // namespace tamsor
