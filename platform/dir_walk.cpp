// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/dir_walk.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/file_system.h"

namespace tamsor {

namespace {

struct Pending {
  std::string name;
  bool isDirectory;
};

struct Level {
  std::string name;  // name within the parent
  std::size_t pathLen = 0;
  std::uint64_t dev = 0;  // known once the level is closed early
  std::uint64_t ino = 0;
  bool identified = false;
  int fd = -1;               // owned by `dir` while it is open
  DirStream* dir = nullptr;  // the stream, until the level is evicted
  bool evicted = false;      // entries come from `pending` from then on
  std::vector<Pending> pending;
  std::size_t next = 0;
};

class Walker {
 public:
  Walker(DirWalkVisitor& v, FileSystem& fs) : m_v(v), m_fs(fs), m_limit(DirWalkOpenLimit()) {}
  ~Walker() {
    for (Level& l : m_levels) CloseLevel(l);
    if (m_parentFd >= 0) m_fs.Close(m_parentFd);
  }

  int Run(const std::string& root, bool leaveRoot);
  // Walks `base` inside the open directory `parentFd` (which the walker takes over).
  // `rootPath` is the path its entries are reported under.
  int RunFrom(int parentFd, const std::string& parent, const std::string& base,
              const std::string& rootPath, bool leaveRoot);

 private:
  bool EntryIsDirectory(int dirfd, const char* name, unsigned char type) {
    if (type == DT_DIR) return true;
    if (type != DT_UNKNOWN) return false;
    FileStat st{};
    return m_fs.StatAt(dirfd, name, &st) == 0 && S_ISDIR(st.st_mode);
  }

  void CloseLevel(Level& l) {
    if (l.dir) {
      m_fs.CloseDir(l.dir);
    } else if (l.fd >= 0) {
      m_fs.Close(l.fd);
    }
    l.dir = nullptr;
    l.fd = -1;
  }

  int OpenCount() const {
    return static_cast<int>(
        std::count_if(m_levels.begin(), m_levels.end(), [](const Level& l) { return l.fd >= 0; }));
  }

  // Frees a handle for the next level down by closing the shallowest open one; its unread
  // entries are kept to be walked when the walk comes back to it.
  bool EvictOne() {
    for (std::size_t i = 0; i + 1 < m_levels.size(); ++i) {
      Level& l = m_levels[i];
      if (l.fd < 0) continue;
      // What to recognise it by when it is opened again.
      FileStat st{};
      if (!l.identified && m_fs.StatAt(l.fd, "", &st) == 0) {
        l.dev = st.st_dev;
        l.ino = st.st_ino;
        l.identified = true;
      }
      if (l.dir && !l.evicted) {
        while (const DirEntry* d = m_fs.ReadDir(l.dir)) {
          if (IsDotOrDotDot(d->d_name)) continue;
          l.pending.push_back({d->d_name, EntryIsDirectory(l.fd, d->d_name, d->d_type)});
        }
        if (errno != 0) Report(PathOf(i), errno);
        l.evicted = true;
      }
      CloseLevel(l);
      return true;
    }
    return false;
  }

  // Reopens level i (closed by EvictOne) through ".." of level i + 1, which is open. Fails
  // unless it is the same directory as before.
  bool Reopen(std::size_t i) {
    Level& l = m_levels[i];
    const int fd = m_fs.OpenDirectoryAt(m_levels[i + 1].fd, "..");
    if (fd < 0) {
      Report(PathOf(i), errno);
      return false;
    }
    FileStat st{};
    if (!l.identified || m_fs.StatAt(fd, "", &st) != 0 || st.st_dev != l.dev ||
        st.st_ino != l.ino) {
      m_fs.Close(fd);
      Report(PathOf(i), ESTALE);
      return false;
    }
    l.fd = fd;
    return true;
  }

  std::string PathOf(std::size_t i) const { return m_path.substr(0, m_levels[i].pathLen); }

  void Report(const std::string& path, int err) {
    if (m_firstError == 0) m_firstError = err;
    m_v.OnError(path, err);
  }

  // The next entry of the deepest level into name/isDir; false at its end.
  bool NextEntry(Level& l, std::string& name, bool& isDir) {
    if (l.evicted) {
      if (l.next >= l.pending.size()) return false;
      name.swap(l.pending[l.next].name);
      isDir = l.pending[l.next].isDirectory;
      ++l.next;
      return true;
    }
    for (;;) {
      const DirEntry* d = m_fs.ReadDir(l.dir);
      if (!d) {
        if (errno != 0) Report(m_path, errno);
        return false;
      }
      if (IsDotOrDotDot(d->d_name)) continue;
      name.assign(d->d_name);
      isDir = EntryIsDirectory(l.fd, d->d_name, d->d_type);
      return true;
    }
  }

  // Opens the directory `name` in dirfd and pushes it as the deepest level, its path being
  // m_path; false when it cannot be
  // opened as a directory (a link, something replaced meanwhile, no access).
  bool Descend(int dirfd, const std::string& name) {
    while (OpenCount() >= m_limit && EvictOne()) {
    }
    const int fd = m_fs.OpenDirectoryAt(dirfd, name.c_str());
    if (fd < 0) return false;
    DirStream* dir = m_fs.OpenDirStream(fd);
    if (!dir) return false;
    Level l;
    l.name = name;
    l.fd = fd;
    l.dir = dir;
    l.pathLen = m_path.size();
    m_levels.push_back(std::move(l));
    return true;
  }

  DirWalkVisitor& m_v;
  FileSystem& m_fs;
  const int m_limit;
  std::vector<Level> m_levels;
  std::string m_path;
  int m_parentFd = -1;
  int m_firstError = 0;
};

int Walker::Run(const std::string& rootIn, bool leaveRoot) {
  std::string root = rootIn;
  StripTrailingSeparators(root);
  if (root.empty()) return ENOENT;
  const std::size_t slash = LastSeparator(root);
  std::string parent(ParentPart(root, slash));
  std::string base = slash == std::string::npos ? root : root.substr(slash + 1);
  if (base.empty()) base = ".";  // the root directory itself

  const int parentFd = m_fs.OpenDirectoryAt(AT_FDCWD, parent.c_str());
  if (parentFd < 0) return errno;
  return RunFrom(parentFd, parent, base, root, leaveRoot);
}

int Walker::RunFrom(int rootParentFd, const std::string& parent, const std::string& base,
                    const std::string& rootPath, bool leaveRoot) {
  m_parentFd = rootParentFd;
  FileStat st{};
  if (m_fs.StatAt(m_parentFd, base.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;

  m_path = rootPath;
  if (!Descend(m_parentFd, base)) {
    const int e = errno;
    Report(rootPath, e);
    if (leaveRoot) m_v.OnLeave({m_parentFd, base.c_str(), parent, true});
    return e;
  }

  std::string name;
  bool isDir = false;
  while (!m_levels.empty()) {
    if (m_v.ShouldStop()) return m_firstError ? m_firstError : EINTR;
    Level& l = m_levels.back();
    if (NextEntry(l, name, isDir)) {
      const WalkEntry entry{l.fd, name.c_str(), m_path, isDir};
      if (!isDir) {
        m_v.OnFile(entry);
        continue;
      }
      if (!m_v.OnEnter(entry)) continue;
      const std::size_t before = m_path.size();
      if (!IsPathSeparator(m_path.back())) m_path += kPathSeparator;
      m_path += name;
      if (Descend(l.fd, name)) continue;
      Report(m_path, errno);
      m_path.resize(before);
      m_v.OnLeave({m_levels.back().fd, name.c_str(), m_path, true});
      continue;
    }

    // The deepest directory is done: make sure its parent is open, close it, then leave it.
    const std::size_t i = m_levels.size() - 1;
    int parentFd = m_parentFd;
    if (i > 0) {
      if (m_levels[i - 1].fd < 0 && !Reopen(i - 1)) {
        // The way back is gone: nothing above can be walked safely any more.
        return m_firstError;
      }
      parentFd = m_levels[i - 1].fd;
    }
    std::string leftName = std::move(m_levels[i].name);
    CloseLevel(m_levels[i]);
    m_levels.pop_back();
    if (i > 0) {
      m_path.resize(m_levels[i - 1].pathLen);
      m_v.OnLeave({parentFd, leftName.c_str(), m_path, true});
    } else if (leaveRoot) {
      m_v.OnLeave({parentFd, base.c_str(), parent, true});
    }
  }
  return m_firstError;
}

}  // namespace

std::string JoinPath(const std::string& dirPath, const char* name) {
  std::string p = dirPath;
  if (p.empty() || !IsPathSeparator(p.back())) p += kPathSeparator;
  p += name;
  return p;
}

namespace {

// The length of the root a path starts with: "/" or, on Windows, "C:\\" (0: none).
std::size_t RootLength(std::string_view path) {
#ifdef _WIN32
  if (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2])) return 3;
#endif
  return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) {
#ifdef _WIN32
  // "\\foo" is relative to the current drive; "\\\\host\\share" is not.
  return RootLength(path) == 3 ||
         (path.size() > 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]));
#else
  return RootLength(path) == 1;
#endif
}

void StripTrailingSeparators(std::string& path) {
  const std::size_t keep = std::max<std::size_t>(RootLength(path), 1);
  while (path.size() > keep && IsPathSeparator(path.back())) path.pop_back();
}

std::size_t LastSeparator(std::string_view path) {
#ifdef _WIN32
  return path.find_last_of("\\/");
#else
  return path.rfind('/');
#endif
}

std::string_view ParentPart(std::string_view path, std::size_t sep) {
  if (sep == std::string_view::npos) return ".";
  const std::size_t root = RootLength(path);
  return path.substr(0, sep < root ? root : sep);
}

int DirWalkOpenLimit() {
#ifdef _WIN32
  // Handles are not a scarce resource there.
  return 64;
#else
  rlimit rl{};
  rlim_t soft = 1024;
  if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) soft = rl.rlim_cur;
  // A quarter of what the process may open, leaving room for everything else it does.
  return static_cast<int>(std::clamp<rlim_t>(soft / 4, 4, 64));
#endif
}

Status WalkDirectoryAt(int parentFd, const std::string& parentPath, const char* name,
                       DirWalkVisitor& visitor, bool leaveRoot, FileSystem& fs) {
  const int own = fs.Duplicate(parentFd);
  if (own < 0) return Status::Error(errno);
  Walker walker(visitor, fs);
  const int err = walker.RunFrom(own, parentPath, name, JoinPath(parentPath, name), leaveRoot);
  return err == 0 ? Status::Ok() : Status::Error(err);
}

Status WalkDirectory(const std::string& root, DirWalkVisitor& visitor, bool leaveRoot,
                     FileSystem& fs) {
  Walker walker(visitor, fs);
  const int err = walker.Run(root, leaveRoot);
  return err == 0 ? Status::Ok() : Status::Error(err);
}

}  // namespace tamsor
