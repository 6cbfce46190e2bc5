// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/file_ops.h"

#include <cerrno>
#include <cstring>

#include "platform/dir_walk.h"
#include "platform/file_system.h"

namespace tamsor {

namespace {

class Counter : public DirWalkVisitor {
 public:
  Counter(std::atomic<long long>* counted, const std::atomic<bool>* stop)
      : m_counted(counted), m_stop(stop) {}
  void OnFile(const WalkEntry&) override { Add(); }
  bool OnEnter(const WalkEntry&) override {
    Add();
    return true;
  }
  bool ShouldStop() override { return m_stop && m_stop->load(std::memory_order_relaxed); }
  long long count = 0;

 private:
  void Add() {
    ++count;
    if (m_counted) m_counted->fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<long long>* m_counted;
  const std::atomic<bool>* m_stop;
};

}  // namespace

long long CountEntries(const std::string& dir, std::atomic<long long>* counted,
                       const std::atomic<bool>* stop, FileSystem& fs) {
  FileStat st{};
  if (!fs.StatAt(AT_FDCWD, dir.c_str(), &st).ok() || !S_ISDIR(st.st_mode)) return 0;
  Counter counter(counted, stop);
  WalkDirectory(dir, counter, false, fs);
  return counter.count;
}

}  // namespace tamsor
