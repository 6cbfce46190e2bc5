// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/support/fs_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace tamsor::test {

// Builds, lists and measures directory trees on the real disk, and wraps the real file system so
// that chosen calls fail or run an action first. A test arms a fault or a one-shot action by name.
// The overridden calls then run a matching action, look for a matching fault, and otherwise
// forward to the wrapped file system. Failing reads take three calls: the open notes the
// descriptor, the stream made from it is remembered by address, and reads on that stream are
// counted up to the limit.
FileSystem& SystemFileSystem() {
  static const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
  return *fs;
}

void MakeTree(const std::string& root, const std::vector<std::string>& entries) {
  for (const std::string& e : entries) {
    // For "l -> target" the link is "l" and the target starts four characters after the arrow's
    // leading space. The target is stored as written, so a relative one resolves from the link's
    // own folder and need not exist. An entry must not be empty, since back() below needs a
    // character.
    if (const auto arrow = e.find(" -> "); arrow != std::string::npos) {
      const fs::path link = fs::path(root) / e.substr(0, arrow);
      fs::create_directories(link.parent_path());
      fs::create_symlink(e.substr(arrow + 4), link);
    } else if (e.back() == '/') {
      fs::create_directories(fs::path(root) / e);
    } else {
      const fs::path file = fs::path(root) / e;
      fs::create_directories(file.parent_path());
      // The content includes the entry's name, so files with different names differ in bytes.
      WriteFile(file.string(), "content of " + e);
    }
  }
}

void MakeDeepChain(const std::string& root, const std::string& name, int depth,
                   const std::string& fileInEach, const std::string& fileAtBottom) {
  // Each level is made and opened relative to the handle of the one above, which is then closed.
  // At most two folder handles are open at a time, whatever the depth.
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + root);
  auto touch = [](int dir, const std::string& file) {
    if (!file.empty()) ::close(::openat(dir, file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  };
  for (int i = 0; i < depth; ++i) {
    ::mkdirat(fd, name.c_str(), 0755);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    // The parent handle is already closed here, so throwing leaks nothing. This check also covers
    // a failed mkdirat; a folder that already exists is simply entered.
    if (next < 0) throw std::runtime_error("cannot make the chain below " + root);
    fd = next;
    touch(fd, fileInEach);
  }
  // With depth 0 this is still root's handle, so the file lands in root itself.
  touch(fd, fileAtBottom);
  ::close(fd);
}

// The limits are read first so that the hard limit is written back unchanged; a lowered hard limit
// could not be raised again without privilege. Nested objects must go in reverse order of
// creation, as each restores the value it found.
FileLimit::FileLimit(unsigned long soft) {
  rlimit rl{};
  ::getrlimit(RLIMIT_NOFILE, &rl);
  m_saved = rl.rlim_cur;
  rl.rlim_cur = soft;
  ::setrlimit(RLIMIT_NOFILE, &rl);
}

FileLimit::~FileLimit() {
  rlimit rl{};
  ::getrlimit(RLIMIT_NOFILE, &rl);
  rl.rlim_cur = m_saved;
  ::setrlimit(RLIMIT_NOFILE, &rl);
}

long long DiskUsage(const std::string& path) {
  struct stat st {};
  // A path that cannot be examined counts as 0. lstat makes a link count as itself, so the
  // recursion cannot leave the tree or loop through one.
  if (::lstat(path.c_str(), &st) != 0) return 0;
  // st_blocks counts units of 512 bytes on Linux, whatever the file system's block size: 8 blocks
  // are 4096 bytes.
  long long bytes = static_cast<long long>(st.st_blocks) * 512;
  if (S_ISDIR(st.st_mode)) {
    for (const auto& e : std::filesystem::directory_iterator(path)) bytes += DiskUsage(e.path());
  }
  return bytes;
}

std::vector<std::string> ListTree(const std::string& root) {
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    std::string rel = it->path().lexically_relative(root).string();
    // Links are tested first because is_directory() follows them, and a link to a folder would
    // otherwise be listed as a folder.
    if (it->is_symlink()) {
      rel += " -> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      rel += '/';
    }
    out.push_back(rel);
  }
  // Directory order is unspecified, so sorting is what lets tests compare whole lists. The
  // suffixes take part: "a.obj" comes before "a/" because '.' sorts below '/'.
  std::sort(out.begin(), out.end());
  return out;
}

// The first fault registered for a name wins. The pointer points into the vector and holds only
// until another fault is added to it.
const FaultyFileSystem::Fault* FaultyFileSystem::Find(const std::vector<Fault>& faults,
                                                      const std::string& name) {
  for (const Fault& f : faults) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// A path ending in '/' yields an empty name.
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void FaultyFileSystem::FailReadDirAfter(const std::string& name, int after, int err) {
  m_readName = name;
  m_readAfter = after;
  m_readErr = err;
}

void FaultyFileSystem::BeforeOpen(const std::string& name, std::function<void()> action) {
  m_beforeName = name;
  m_before = std::move(action);
}

Status FaultyFileSystem::OpenDirectoryAt(int dirfd, const char* name, Handle* dir) {
  ++openCalls;
  if (m_before && m_beforeName == name) {
    // The action is moved out and its slot cleared before it runs, so it may open the same
    // directory or arm a new action without starting itself again.
    auto action = std::move(m_before);
    m_before = nullptr;
    action();
  }
  if (const Fault* f = Find(m_open, name)) return Status::Error(f->err);
  Status s = FileSystemWrapper::OpenDirectoryAt(dirfd, name, dir);
  // OpenDirStream gets only a handle, so the descriptor number carries the match over to it. The
  // test for an empty m_readName keeps a path ending in '/' from matching when no read fault is
  // set.
  if (s.ok() && !m_readName.empty() && BaseName(name) == m_readName) m_pendingFd = dir->get();
  return s;
}

std::unique_ptr<DirStream> FaultyFileSystem::OpenDirStream(Handle dir) {
  // Taken before the move below empties the handle.
  const int fd = dir.get();
  std::unique_ptr<DirStream> stream = FileSystemWrapper::OpenDirStream(std::move(dir));
  if (fd == m_pendingFd) {
    m_failingDir = stream.get();
    m_readCount = 0;
    // Descriptor numbers are reused after closing, so a stale one would mark an unrelated
    // directory.
    m_pendingFd = -1;
  } else if (stream.get() == m_failingDir) {
    m_failingDir = nullptr;  // the failing one is gone and its memory taken again
  }
  return stream;
}

Status FaultyFileSystem::ReadDir(DirStream& dir, DirEntry* entry) {
  if (&dir != m_failingDir) return FileSystemWrapper::ReadDir(dir, entry);
  for (;;) {
    // Checked before reading: with a limit of 2, two entries are delivered and the third call
    // fails, even if the directory holds just two. A directory with fewer entries than the limit
    // ends normally.
    if (m_readCount >= m_readAfter) return Status::Error(m_readErr);
    Status s = FileSystemWrapper::ReadDir(dir, entry);
    if (!s.ok() || !entry->name) return s;
    // "." and ".." are neither counted nor handed on, so the limit refers to real entries.
    if (IsDotOrDotDot(entry->name)) continue;
    ++m_readCount;
    return s;
  }
}

void FaultyFileSystem::BeforeUnlink(const std::string& name, std::function<void()> action) {
  m_beforeUnlinkName = name;
  m_beforeUnlink = std::move(action);
}

Status FaultyFileSystem::UnlinkAt(int dirfd, const char* name, int flags) {
  std::function<void()> action;
  {
    // Files are unlinked on several threads at once.
    std::lock_guard<std::mutex> lock(m_unlinkMutex);
    if (m_beforeUnlink && m_beforeUnlinkName == BaseName(name)) {
      // Taken under the lock, so just one thread gets the action, but run after the lock is
      // released, so the action may itself unlink files without deadlock.
      action = std::move(m_beforeUnlink);
      m_beforeUnlink = nullptr;
    }
  }
  if (action) action();
  // The fault list is read without the lock, so faults must be registered before the unlinking
  // threads start.
  if (const Fault* f = Find(m_unlink, BaseName(name))) return Status::Error(f->err);
  return FileSystemWrapper::UnlinkAt(dirfd, name, flags);
}

Status FaultyFileSystem::Write(int fd, const void* data, std::size_t size, std::size_t* written) {
  *written = 0;
  if (m_writeErr != 0) return Status::Error(m_writeErr);
  return FileSystemWrapper::Write(fd, data, size, written);
}

void FaultyFileSystem::BeforeRename(const std::string& name, std::function<void()> action) {
  m_beforeRenameName = name;
  m_beforeRename = std::move(action);
}

Status FaultyFileSystem::RenameAt(int olddirfd, const char* oldname, int newdirfd,
                                  const char* newname, unsigned flags) {
  // The source name decides, for the action and the fault alike; the new name is not looked at.
  if (m_beforeRename && m_beforeRenameName == BaseName(oldname)) {
    auto action = std::move(m_beforeRename);
    m_beforeRename = nullptr;
    action();
  }
  if (const Fault* f = Find(m_rename, BaseName(oldname))) return Status::Error(f->err);
  return FileSystemWrapper::RenameAt(olddirfd, oldname, newdirfd, newname, flags);
}

}  // namespace tamsor::test
