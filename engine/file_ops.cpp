// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dir_walk.h"
#include "platform/file_system.h"
#include "platform/trash.h"

namespace tamsor {

namespace {

int StatPath(const std::string& path, struct stat* st) {
  return CurrentFileSystem().StatAt(AT_FDCWD, path.c_str(), st);
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

class Counter : public DirWalkVisitor {
 public:
  Counter(std::atomic<long long>* pCounted, const std::atomic<bool>* pStop)
      : m_pCounted(pCounted), m_pStop(pStop) {}
  void OnFile(const WalkEntry&) override { Add(); }
  bool OnEnter(const WalkEntry&) override {
    Add();
    return true;
  }
  bool ShouldStop() override { return m_pStop && m_pStop->load(std::memory_order_relaxed); }
  long long count = 0;

 private:
  void Add() {
    ++count;
    if (m_pCounted) m_pCounted->fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<long long>* m_pCounted;
  const std::atomic<bool>* m_pStop;
};

class TreeRemover : public DirWalkVisitor {
 public:
  explicit TreeRemover(int recycle) : m_recycle(recycle) {}
  void OnFile(const WalkEntry& e) override {
    if (m_recycle) {
      TrashedEntry ignored;
      m_trash.MoveAt(e.dirfd, e.dirPath, e.name, &ignored);
    } else {
      CShellFileOp::RemoveFileAt(e.dirfd, e.name, JoinPath(e.dirPath, e.name), 0);
    }
  }
  bool OnEnter(const WalkEntry&) override {
    ++m_depth;
    return true;
  }
  void OnLeave(const WalkEntry& e) override {
    const bool removed = RemoveDirectoryAt(e);
    if (m_depth == 0) {
      rootRemoved = removed ? 1 : 0;
    } else {
      --m_depth;
    }
  }
  int rootRemoved = 0;

 private:
  bool RemoveDirectoryAt(const WalkEntry& e) {
    if (e.dirfd < 0) return false;
    if (m_recycle) {
      TrashedEntry ignored;
      return m_trash.MoveAt(e.dirfd, e.dirPath, e.name, &ignored).ok();
    }
    return CurrentFileSystem().UnlinkAt(e.dirfd, e.name, AT_REMOVEDIR) == 0;
  }
  TrashCan m_trash;
  int m_recycle;
  int m_depth = 0;
};

}  // namespace

std::string ErrorText(int errnum) {
  return std::strerror(errnum);
}

int CShellFileOp::PathExist(const std::string& path) {
  struct stat st {};
  return !path.empty() && StatPath(path, &st) == 0 ? 1 : 0;
}

int CShellFileOp::PathDirState(const std::string& path) {
  struct stat st {};
  if (path.empty() || StatPath(path, &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

int CShellFileOp::RemoveFile(const std::string& path, int nRecycle, std::string* error) {
  return RemoveFileAt(AT_FDCWD, path.c_str(), path, nRecycle, error);
}

int CShellFileOp::RemoveFileAt(int dirfd, const char* name, const std::string& path, int nRecycle,
                               std::string* error, const struct stat* known) {
  FileSystem& fs = CurrentFileSystem();
  if (!name[0]) {
    SetError(error, ErrorText(ENOENT));
    return 0;
  }
  // A plain unlink never removes a directory (it fails with EISDIR), so no look first.
  if (nRecycle == 0) {
    if (fs.UnlinkAt(dirfd, name, 0) == 0) return 1;
    SetError(error, ErrorText(errno));
    return 0;
  }
  struct stat st {};
  if (known) {
    st = *known;
  } else if (fs.StatAt(dirfd, name, &st) != 0) {
    SetError(error, ErrorText(errno));
    return 0;
  }
  if (S_ISDIR(st.st_mode)) {
    SetError(error, ErrorText(EISDIR));
    return 0;
  }
  // The trash moves the entry from its directory's handle, never by its path again.
  const std::string_view whole = dirfd == AT_FDCWD ? std::string_view(name) : path;
  const std::size_t slash = whole.rfind('/');
  const std::string dirPath = slash == std::string_view::npos
                                  ? "."
                                  : (slash == 0 ? "/" : std::string(whole.substr(0, slash)));
  int parentFd = dirfd;
  std::string leaf = name;
  if (dirfd == AT_FDCWD) {
    leaf = std::string(whole.substr(slash == std::string_view::npos ? 0 : slash + 1));
    // Links above the entry are followed, as for any path; the entry itself never is.
    parentFd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
      SetError(error, ErrorText(errno));
      return 0;
    }
  }
  TrashCan trash(fs);
  TrashedEntry moved;
  const Status s = trash.MoveAt(parentFd, dirPath, leaf.c_str(), &moved);
  if (parentFd != dirfd) ::close(parentFd);
  if (s.ok()) return 1;
  SetError(error, s.message());
  return 0;
}

int CShellFileOp::DirIsEmpty(const std::string& path) {
  if (PathDirState(path) != 1) return -1;
  FileSystem& fs = CurrentFileSystem();
  const int fd = fs.OpenDirectoryAt(AT_FDCWD, path.c_str());
  if (fd < 0) return 1;
  DirStream* dir = fs.OpenDirStream(fd);
  if (!dir) return 1;
  int result = 1;
  while (const dirent64* d = fs.ReadDir(dir)) {
    if (IsDotOrDotDot(d->d_name)) continue;
    result = 0;
    break;
  }
  fs.CloseDir(dir);
  return result;
}

std::u16string CShellFileOp::FileExtOf(std::u16string_view path) {
  const std::size_t dot = path.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos ? path : path.substr(dot + 1));
}

int CShellFileOp::RemoveDirTree(const std::string& path, int nRecycle) {
  if (PathDirState(path) != 1) return 0;
  TreeRemover remover(nRecycle);
  WalkDirectory(path, remover, true);
  return remover.rootRemoved;
}

long long CShellFileOp::CountDirEntries(const std::string& path) {
  return CountEntries(path, nullptr, nullptr);
}

long long CountEntries(const std::string& dir, std::atomic<long long>* pCounted,
                       const std::atomic<bool>* pStop, FileSystem& fs) {
  struct stat st {};
  if (fs.StatAt(AT_FDCWD, dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  Counter counter(pCounted, pStop);
  WalkDirectory(dir, counter, false, fs);
  return counter.count;
}

}  // namespace tamsor
