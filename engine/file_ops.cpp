// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/file_ops.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/whole_folder.h"
#include "platform/dir_walk.h"
#include "platform/file_system.h"

namespace tamsor {

namespace {

// Splits off the holding folder's path, since WalkDirectoryAt takes that and the entry's name
// apart.
std::string ParentOf(const std::string& path) {
  return std::string(ParentPart(path, LastSeparator(path)));
}

// Each walk or task has its own Counter, so `count` needs no lock; only `m_counted` is shared
// between threads, hence atomic.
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

// The entries below the folder `name` of the open directory, the folders near the top counted
// side by side; reached the way a walk reaches them.
long long CountSideBySide(FileSystem& fs, int parentFd, const std::string& path, const char* name,
                          std::atomic<long long>* counted, const std::atomic<bool>* stop,
                          TaskPool& pool, int depth) {
  // From this depth on, one task walks the whole rest of the subtree itself, which bounds how many
  // tasks are made.
  if (depth >= kSplitDepth) {
    Counter counter(counted, stop);
    WalkDirectoryAt(parentFd, ParentOf(path), name, counter, false, fs);
    return counter.count;
  }
  Handle dir;
  // The folder itself was already counted by the level above, so failing to open it loses only its
  // contents.
  if (!fs.OpenDirectoryAt(parentFd, name, &dir).ok()) return 0;
  Counter counter(counted, stop);
  std::vector<std::string> folders;
  const int fd = dir.get();  // the same while the entries are read
  ForEachEntryOf(fs, dir, [&](const DirEntry& d) {
    if (counter.ShouldStop()) return false;
    // Folders are counted here too, and the recursion adds only what lies below them: two files
    // and a folder holding three files give 3 here plus 3 from its part, 6 in all.
    counter.OnFile({fd, d.name, path, false});
    if (IsFolderEntry(fs, fd, d)) folders.emplace_back(d.name);
    return true;
  });
  // Sized before any task starts, so each writes its own slot and nothing is reallocated under
  // them.
  std::vector<long long> parts(folders.size());
  {
    // The tasks use `dir`, `folders` and `parts` by reference, so the group must end before the
    // parts are summed.
    TaskPool::Group group(pool);
    for (std::size_t i = 0; i < folders.size(); ++i) {
      group.Run([&, i] {
        parts[i] = CountSideBySide(fs, dir.get(), JoinPath(path, folders[i].c_str()),
                                   folders[i].c_str(), counted, stop, pool, depth + 1);
      });
    }
  }
  for (const long long part : parts) counter.count += part;
  return counter.count;
}

}  // namespace

long long CountEntries(const std::string& dir, std::atomic<long long>* counted,
                       const std::atomic<bool>* stop, FileSystem& fs, TaskPool* pool) {
  FileStat st{};
  if (!fs.StatAt(AT_FDCWD, dir.c_str(), &st).ok() || !S_ISDIR(st.st_mode)) return 0;
  if (!pool || pool->threads() == 0) {
    Counter counter(counted, stop);
    WalkDirectory(dir, counter, false, fs);
    return counter.count;
  }
  // Holds the parent's handle open for the whole count.
  WalkRoot root;
  if (!OpenWalkRoot(fs, dir, &root).ok()) return 0;
  return CountSideBySide(fs, root.parent.get(), root.path, root.base.c_str(), counted, stop, *pool,
                         0);
}

}  // namespace tamsor
