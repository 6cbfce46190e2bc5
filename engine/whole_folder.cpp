// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/whole_folder.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/dir_walk.h"
#include "platform/text.h"
#include "scheme/glob.h"

namespace tamsor {

namespace {

// Measures a folder tree or deletes it, working through directory handles. Both public entry
// points choose between one walk on the calling thread, whose callbacks fill a Measurer or drive a
// Remover, and a recursive split that hands subfolders to a task pool. The split lists a folder
// first, queues its subfolders, waits for their tasks and only then combines results or removes
// the emptied folder. Measuring tasks write to separate slots, while removing tasks share one
// locked first failure. A folder's handle must stay open until its tasks end, since they open
// their subfolders relative to it.
long long Nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// What one file that is no folder adds to the measure: a file with other names is settled once
// all of the folder has been met.
void AddFile(FolderMeasure& m, const FileStat& st) {
  if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
    LinkedFile& file = m.linked[{static_cast<unsigned long long>(st.st_dev),
                                 static_cast<unsigned long long>(st.st_ino)}];
    file.names = static_cast<long long>(st.st_nlink);
    file.bytes = static_cast<long long>(st.st_blocks) * 512;
    ++file.met;
    return;
  }
  m.bytes += FreedBytes(st);
  m.usage += static_cast<long long>(st.st_blocks) * 512;
}

// Each file with several names counts once, as du counts it, and frees its space when every
// name of it was met.
void SettleLinked(FolderMeasure& m) {
  for (const auto& [id, file] : m.linked) {
    m.usage += file.bytes;
    if (file.met >= file.names) m.bytes += file.bytes;
  }
  m.linked.clear();
}

class Measurer : public DirWalkVisitor {
 public:
  Measurer(FileSystem& fs, FolderMeasure& m, const std::atomic<bool>* stop, const KeepTest* keep)
      : m_fs(fs), m_m(m), m_stop(stop), m_keep(keep) {}
  void OnFile(const WalkEntry& e) override {
    ++m_m.files;
    if (std::strcmp(e.name, kKeepMarker) == 0) m_m.keepMarker = true;
    if (m_keep && m_m.kept.empty() && (*m_keep)(e, false)) m_m.kept = JoinPath(e.dirPath, e.name);
    FileStat st{};
    if (!m_fs.StatAt(e.dirfd, e.name, &st).ok()) return;
    Newest(st);
    AddFile(m_m, st);
  }
  bool OnEnter(const WalkEntry& e) override {
    ++m_m.folders;
    if (m_keep && m_m.kept.empty() && (*m_keep)(e, true)) m_m.kept = JoinPath(e.dirPath, e.name);
    FileStat st{};
    if (m_fs.StatAt(e.dirfd, e.name, &st).ok()) {
      Newest(st);
      m_m.usage += static_cast<long long>(st.st_blocks) * 512;
    }
    return true;
  }
  void OnError(const std::string&, int errnum) override {
    if (m_m.status.ok()) m_m.status = Status::Error(errnum);
  }
  bool ShouldStop() override { return m_stop && m_stop->load(std::memory_order_relaxed); }

 private:
  void Newest(const FileStat& st) {
    const long long t = Nanoseconds(st.st_mtim);
    if (t > m_m.newestNs) m_m.newestNs = t;
  }
  FileSystem& m_fs;
  FolderMeasure& m_m;
  const std::atomic<bool>* m_stop;
  const KeepTest* m_keep;
};

class Remover : public DirWalkVisitor {
 public:
  explicit Remover(FileSystem& fs) : m_fs(fs) {}
  void OnFile(const WalkEntry& e) override { Fail(m_fs.UnlinkAt(e.dirfd, e.name, 0)); }
  void OnLeave(const WalkEntry& e) override {
    const Status removed =
        e.dirfd >= 0 ? m_fs.UnlinkAt(e.dirfd, e.name, AT_REMOVEDIR) : Status::Error(EBADF);
    rootGone = removed.ok();
    Fail(removed);
  }
  void OnError(const std::string&, int errnum) override { Fail(Status::Error(errnum)); }
  bool rootGone = false;  // of the last folder left: the top one, at the end
  Status first;

 private:
  // An ok status leaves `first` ok, so callers can pass every result without checking it.
  void Fail(const Status& s) {
    if (first.ok()) first = s;
  }
  FileSystem& m_fs;
};

}  // namespace

bool HoldsKeepMarker(FileSystem& fs, int dirfd, const char* name) {
  return FolderHoldsAt(fs, dirfd, name, kKeepMarker);
}

// Counts allocated blocks of 512 bytes, not the file's length: a sparse 1 MiB file with 8 blocks
// gives 4096, and 0 if it has a second name. Folders give 0, so their blocks show up in `usage`
// but not in `bytes`.
long long FreedBytes(const FileStat& st) {
  // A file with other names keeps its data; a sparse one frees only what it holds.
  if (!(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) || st.st_nlink > 1) return 0;
  return static_cast<long long>(st.st_blocks) * 512;
}

namespace {

FolderMeasure MeasureSerially(FileSystem& fs, int parentFd, const std::string& parentPath,
                              const char* name, const std::atomic<bool>* stop,
                              const KeepTest* keep) {
  FolderMeasure m;
  Measurer measurer(fs, m, stop, keep);
  const Status s = WalkDirectoryAt(parentFd, parentPath, name, measurer, false, fs);
  // A missing name, a non-folder or a stop ends the walk without an OnError call, so the walk's
  // own result has to fill the status.
  if (!s.ok() && m.status.ok()) m.status = s;
  return m;
}

// Adds what a subfolder holds, itself included, to what its parent holds.
void AddPart(FolderMeasure& m, const FolderMeasure& part) {
  m.files += part.files;
  m.folders += part.folders + 1;
  m.bytes += part.bytes;
  m.usage += part.usage;
  m.newestNs = std::max(m.newestNs, part.newestNs);
  m.keepMarker = m.keepMarker || part.keepMarker;
  if (m.status.ok()) m.status = part.status;
  for (const auto& [id, file] : part.linked) {
    LinkedFile& mine = m.linked[id];
    mine.names = file.names;
    mine.bytes = file.bytes;
    mine.met += file.met;
  }
}

// The folder's contents measured with its subfolders side by side; their parts are added in
// the order the folder lists them, so the first failure named is the same every time.
FolderMeasure MeasureSideBySide(FileSystem& fs, int parentFd, const std::string& parentPath,
                                const char* name, const std::atomic<bool>* stop, TaskPool& pool,
                                int depth) {
  if (depth >= kSplitDepth) return MeasureSerially(fs, parentFd, parentPath, name, stop, nullptr);
  FolderMeasure m;
  Handle dir;
  if (Status s = fs.OpenDirectoryAt(parentFd, name, &dir); !s.ok()) {
    m.status = s;
    return m;
  }
  const std::string path = JoinPath(parentPath, name);
  std::vector<std::string> folders;
  bool stopped = false;
  const int fd = dir.get();  // the same while the entries are read
  Status read = ForEachEntryOf(fs, dir, [&](const DirEntry& d) {
    if (stop && stop->load(std::memory_order_relaxed)) {
      stopped = true;
      return false;
    }
    FileStat st{};
    const bool seen = fs.StatAt(fd, d.name, &st).ok();
    if (seen) m.newestNs = std::max(m.newestNs, Nanoseconds(st.st_mtim));
    // What the listing says decides, as in a walk; a look only where it cannot say.
    if (d.type == EntryType::kDirectory ||
        (d.type == EntryType::kUnknown && seen && S_ISDIR(st.st_mode))) {
      if (seen) m.usage += static_cast<long long>(st.st_blocks) * 512;
      folders.emplace_back(d.name);
      return true;
    }
    ++m.files;
    if (std::strcmp(d.name, kKeepMarker) == 0) m.keepMarker = true;
    if (seen) AddFile(m, st);
    return true;
  });
  if (stopped) read = Status::Error(EINTR);
  std::vector<FolderMeasure> parts(folders.size());
  {
    TaskPool::Group group(pool);
    for (std::size_t i = 0; i < folders.size(); ++i) {
      group.Run([&, i] {
        parts[i] =
            MeasureSideBySide(fs, dir.get(), path, folders[i].c_str(), stop, pool, depth + 1);
      });
    }
  }
  for (const FolderMeasure& part : parts) AddPart(m, part);
  if (m.status.ok() && !read.ok()) m.status = read;
  return m;
}

}  // namespace

FolderMeasure MeasureFolder(FileSystem& fs, int parentFd, const std::string& parentPath,
                            const char* name, const std::atomic<bool>* stop, const KeepTest* keep,
                            TaskPool* pool) {
  FileStat st{};
  const long long own = fs.StatAt(parentFd, name, &st).ok() ? Nanoseconds(st.st_mtim) : LLONG_MIN;
  // A keep test belongs to the walk that asks: it is only ever called from one thread.
  FolderMeasure m = pool && pool->threads() > 0 && !keep
                        ? MeasureSideBySide(fs, parentFd, parentPath, name, stop, *pool, 0)
                        : MeasureSerially(fs, parentFd, parentPath, name, stop, keep);
  m.newestNs = std::max(m.newestNs, own);
  SettleLinked(m);
  return m;
}

namespace {

Status RemoveSerially(FileSystem& fs, int parentFd, const std::string& parentPath,
                      const char* name) {
  Remover remover(fs);
  const Status walked = WalkDirectoryAt(parentFd, parentPath, name, remover, true, fs);
  if (remover.rootGone) return Status::Ok();
  // When the name is missing or not a folder, no callback runs and `first` stays ok; the walk's
  // result then gives the reason.
  if (!remover.first.ok()) return remover.first;
  return walked.ok() ? Status::Error(EIO) : walked;
}

// The first failure of tasks that run side by side.
class FirstFailure {
 public:
  // Tasks finish in varying order, so which failure is kept can differ between runs.
  void Add(const Status& s) {
    if (s.ok()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_first.ok()) m_first = s;
  }
  Status Get() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_first;
  }

 private:
  std::mutex m_mutex;
  Status m_first;
};

Status RemoveSideBySide(FileSystem& fs, int parentFd, const std::string& parentPath,
                        const char* name, TaskPool& pool, int depth) {
  if (depth >= kSplitDepth) return RemoveSerially(fs, parentFd, parentPath, name);
  Handle dir;
  if (Status s = fs.OpenDirectoryAt(parentFd, name, &dir); !s.ok()) return s;
  const std::string path = JoinPath(parentPath, name);
  // The entries first, then the folders among them removed in parallel.
  std::vector<std::string> folders;
  FirstFailure failure;
  const int fd = dir.get();  // the same while the entries are read
  failure.Add(ForEachEntryOf(fs, dir, [&](const DirEntry& d) {
    if (IsFolderEntry(fs, fd, d)) {
      folders.emplace_back(d.name);
    } else {
      failure.Add(fs.UnlinkAt(fd, d.name, 0));
    }
    // Goes on after a failed unlink, so one stubborn entry does not keep the others from being
    // removed.
    return true;
  }));
  {
    // All subfolder tasks must end before the folder itself is removed below, as only an empty
    // directory can go.
    TaskPool::Group group(pool);
    for (const std::string& folder : folders) {
      group.Run([&, folder] {
        failure.Add(RemoveSideBySide(fs, dir.get(), path, folder.c_str(), pool, depth + 1));
      });
    }
  }
  // This result decides: if the folder went, earlier failures no longer matter. If not, the first
  // of them is the better answer, such as EACCES on a file rather than the ENOTEMPTY it causes
  // here.
  Status removed = fs.UnlinkAt(parentFd, name, AT_REMOVEDIR);
  if (removed.ok()) return removed;
  Status first = failure.Get();
  return first.ok() ? removed : first;
}

}  // namespace

Status RemoveFolderTree(FileSystem& fs, int parentFd, const std::string& parentPath,
                        const char* name, TaskPool* pool) {
  if (!pool || pool->threads() == 0) return RemoveSerially(fs, parentFd, parentPath, name);
  return RemoveSideBySide(fs, parentFd, parentPath, name, *pool, 0);
}

}  // namespace tamsor
