// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/dir_walk.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/file_system.h"
#include "platform/task_pool.h"

namespace tamsor {

namespace {

// Every name the folder `name` of the open directory holds, read through a handle of its own.
void ForEachNameAt(FileSystem& fs, int dirfd, const char* name,
                   const std::function<void(const char*)>& each) {
  Handle dir;
  if (!fs.OpenDirectoryAt(dirfd, name, &dir).ok()) return;
  ForEachEntryOf(fs, dir, [&each](const DirEntry& d) {
    each(d.name);
    return true;
  });
}

// What DirWalkOpenLimit gives at the least.
constexpr std::size_t kLeastOpenLimit = 4;
// The most listings read ahead at once: each holds a directory open.
constexpr int kMaxReadAhead = 32;
// What ConcurrentWalkLimit gives at the most.
constexpr int kMaxConcurrentWalks = 1024;

struct Pending {
  std::string name;
  bool isDirectory;
};

// A subfolder's listing read on a reader thread while the walk is still before it, where each
// listing waits on a round trip.
struct ReadAhead {
  std::string name;
  int parentFd = -1;
  DirKeeper parent;  // holds parentFd open while the read may run
  std::atomic<bool> claimed{false};
  bool done = false;  // guarded by Walker::m_aheadMutex
  Status opened;
  std::unique_ptr<DirStream> stream;
};

struct Level {
  std::string name;  // name within the parent
  std::size_t pathLen = 0;
  std::uint64_t dev = 0;  // known once the level is closed early
  std::uint64_t ino = 0;
  bool identified = false;
  std::shared_ptr<DirStream> stream;  // until the level is evicted
  std::shared_ptr<Handle> reopened;   // the directory opened again after it was evicted
  DirKeeper keep;                     // whichever of the two is open
  bool evicted = false;               // entries come from `pending` from then on
  std::vector<Pending> pending;
  std::size_t next = 0;
  // Its subfolders as its listing names them, to be read ahead; how many of them have been
  // given to the readers, and how many the walk has reached.
  std::vector<std::string> folders;
  std::size_t issued = 0;
  std::size_t reached = 0;
  std::deque<std::shared_ptr<ReadAhead>> ahead;  // given and not yet reached, in order

  int fd() const { return stream ? stream->dir.get() : reopened ? reopened->get() : -1; }
  // Closed unless a keeper holds it still.
  void Close() {
    stream.reset();
    reopened.reset();
    keep.reset();
  }
};

class Walker {
 public:
  Walker(DirWalkVisitor& v, FileSystem& fs, TaskPool* readers = nullptr) : m_v(v), m_fs(fs) {
    if (readers && readers->threads() > 0 && fs.CanReadWholeListing()) {
      m_readers = std::make_unique<TaskPool::Group>(*readers);
      m_aheadLimit = std::min(kMaxReadAhead, readers->threads() * 2);
    }
  }
  ~Walker() {
    // No read may still run on the walk's file system or keepers once they go.
    for (Level& l : m_levels) DropAhead(l);
    m_readers.reset();
    if (m_borrowed) m_parent.release();
  }
  int Run(const std::string& root, bool leaveRoot);
  // Walks `base` inside the open directory `parentFd` (which the walker takes over, unless
  // Borrow() was called first: then it stays the caller's).
  // `rootPath` is the path its entries are reported under.
  void Borrow() { m_borrowed = true; }
  int RunFrom(Handle parent, const std::string& parentPath, const std::string& base,
              const std::string& rootPath, bool leaveRoot);
  // Walks the folder `name` of the open directory `parentFd` (the caller's, held open by
  // `keep`) as a walk of its parent meets a folder: offered to OnEnter first, left after.
  int RunFolder(int parentFd, const DirKeeper& keep, const std::string& parentPath,
                const std::string& name);

 private:
  int OpenCount() const {
    return static_cast<int>(std::count_if(m_levels.begin(), m_levels.end(),
                                          [](const Level& l) { return l.fd() >= 0; }));
  }

  // Frees a handle for the next level down by closing the shallowest open one; its unread
  // entries are kept to be walked when the walk comes back to it.
  bool EvictOne() {
    for (std::size_t i = 0; i + 1 < m_levels.size(); ++i) {
      Level& l = m_levels[i];
      if (l.fd() < 0) continue;
      // What to recognise it by when it is opened again.
      FileStat st{};
      if (!l.identified && m_fs.StatAt(l.fd(), "", &st).ok()) {
        l.dev = st.st_dev;
        l.ino = st.st_ino;
        l.identified = true;
      }
      if (l.stream && !l.evicted) {
        DirEntry d;
        Status read;
        while ((read = m_fs.ReadDir(*l.stream, &d)).ok() && d.name) {
          if (IsDotOrDotDot(d.name)) continue;
          l.pending.push_back({d.name, IsFolderEntry(m_fs, l.fd(), d)});
        }
        if (!read.ok()) Report(PathOf(i), read.errnum());
        l.evicted = true;
      }
      l.Close();
      return true;
    }
    return false;
  }

  // Reopens level i (closed by EvictOne) through ".." of level i + 1, which is open. Fails
  // unless it is the same directory as before.
  bool Reopen(std::size_t i) {
    Level& l = m_levels[i];
    Handle dir;
    if (Status opened = m_fs.OpenDirectoryAt(m_levels[i + 1].fd(), "..", &dir); !opened.ok()) {
      Report(PathOf(i), opened.errnum());
      return false;
    }
    FileStat st{};
    if (!l.identified || !m_fs.StatAt(dir.get(), "", &st).ok() || st.st_dev != l.dev ||
        st.st_ino != l.ino) {
      Report(PathOf(i), ESTALE);
      return false;
    }
    l.reopened = std::make_shared<Handle>(std::move(dir));
    l.keep = l.reopened;
    return true;
  }

  // The walk from its top level, once that is open; leaves the top as `base` in `parent`.
  int Loop(const std::string& base, const std::string& parent, bool leaveRoot,
           const DirKeeper* parentKeep);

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
      DirEntry d;
      if (Status read = m_fs.ReadDir(*l.stream, &d); !read.ok() || !d.name) {
        if (!read.ok()) Report(m_path, read.errnum());
        return false;
      }
      if (IsDotOrDotDot(d.name)) continue;
      name.assign(d.name);
      isDir = IsFolderEntry(m_fs, l.fd(), d);
      return true;
    }
  }

  // Closes the shallowest open levels while as many are open as may be.
  void MakeRoom() {
    // The limit is read only by walks deep enough to meet it: a folder measured whole is
    // walked on its own, thousands of times a run.
    if (m_levels.size() >= kLeastOpenLimit && m_limit == 0) m_limit = DirWalkOpenLimit();
    while (m_limit != 0 && OpenCount() >= m_limit && EvictOne()) {
    }
  }

  // Opens the directory `name` in dirfd, first closing a shallower one when as many are open
  // as may be; the failure when it cannot be opened as a directory (a link, something
  // replaced meanwhile, no access).
  Status Open(int dirfd, const std::string& name, std::unique_ptr<DirStream>* stream) {
    MakeRoom();
    Handle dir;
    if (Status opened = m_fs.OpenDirectoryAt(dirfd, name.c_str(), &dir); !opened.ok()) {
      return opened;
    }
    *stream = m_fs.OpenDirStream(std::move(dir));
    return {};
  }

  // A directory about to be offered to OnEnter: opened and its listing read only if the
  // visitor asks what it holds, then kept for the walk into it.
  class Ahead final : public FolderContents {
   public:
    Ahead(Walker& w, int dirfd, const std::string& name) : m_w(w), m_dirfd(dirfd), m_name(name) {}
    bool Holds(const char* inner) override {
      FileSystem& fs = m_w.m_fs;
      if (!m_tried && fs.CanReadWholeListing()) {
        m_tried = true;
        opened = m_w.Open(m_dirfd, m_name, &stream);
        m_whole = opened.ok() && fs.ReadWholeListing(*stream);
      }
      if (m_whole) {
        const FileSystem::Listed listed = fs.ListingHolds(*stream, inner);
        if (listed != FileSystem::Listed::kOtherCase) return listed == FileSystem::Listed::kPresent;
      }
      return FolderHoldsAt(fs, m_dirfd, m_name.c_str(), inner);
    }
    void ForEachName(const std::function<void(const char*)>& each) override {
      FileSystem& fs = m_w.m_fs;
      if (!m_tried && fs.CanReadWholeListing()) {
        m_tried = true;
        opened = m_w.Open(m_dirfd, m_name, &stream);
        m_whole = opened.ok() && fs.ReadWholeListing(*stream);
      }
      if (!m_whole) {
        ForEachNameAt(fs, m_dirfd, m_name.c_str(), each);
        return;
      }
      fs.ForEachListed(*stream, [&each](const DirEntry& d) {
        if (std::strcmp(d.name, ".") != 0 && std::strcmp(d.name, "..") != 0) each(d.name);
      });
    }
    bool tried() const { return m_tried; }
    // Takes the listing a reader read ahead, in place of opening it here.
    void Adopt(ReadAhead& r) {
      m_tried = true;
      opened = r.opened;
      stream = std::move(r.stream);
      m_whole = opened.ok() && stream && m_w.m_fs.ReadWholeListing(*stream);
    }

    Status opened;
    std::unique_ptr<DirStream> stream;

   private:
    Walker& m_w;
    const int m_dirfd;
    const std::string& m_name;
    bool m_tried = false;
    bool m_whole = false;
  };

  // Opens the directory `name` in dirfd (unless `ahead` did) and pushes it as the deepest
  // level, its path being m_path.
  Status Descend(int dirfd, const std::string& name, Ahead* ahead = nullptr) {
    std::unique_ptr<DirStream> stream;
    if (ahead && ahead->tried()) {
      if (!ahead->opened.ok()) return ahead->opened;
      MakeRoom();  // it was opened ahead, past the limit
      stream = std::move(ahead->stream);
    } else if (Status opened = Open(dirfd, name, &stream); !opened.ok()) {
      return opened;
    }
    Level l;
    l.name = name;
    l.stream = std::move(stream);
    l.keep = l.stream;
    l.pathLen = m_path.size();
    if (m_readers && m_fs.ReadWholeListing(*l.stream)) {
      m_fs.ForEachListed(*l.stream, [&](const DirEntry& d) {
        if (d.type == EntryType::kDirectory && !IsDotOrDotDot(d.name))
          l.folders.emplace_back(d.name);
      });
    }
    m_levels.push_back(std::move(l));
    GiveReaders();
    return {};
  }

  // Keeps up to m_aheadLimit listings read ahead: the deepest level's next subfolders first,
  // as the walk meets them first.
  void GiveReaders() {
    if (!m_readers) return;
    for (auto l = m_levels.rbegin(); l != m_levels.rend() && m_aheadOut < m_aheadLimit; ++l) {
      const DirKeeper& keep = l->keep;
      if (!keep) continue;
      while (l->issued < l->folders.size() && m_aheadOut < m_aheadLimit) {
        auto r = std::make_shared<ReadAhead>();
        r->name = l->folders[l->issued++];
        r->parentFd = l->fd();
        r->parent = keep;
        l->ahead.push_back(r);
        ++m_aheadOut;
        m_readers->Run([this, r] {
          if (!r->claimed.exchange(true)) Read(*r);
        });
      }
    }
  }

  void Read(ReadAhead& r) {
    Handle dir;
    r.opened = m_fs.OpenDirectoryAt(r.parentFd, r.name.c_str(), &dir);
    if (r.opened.ok()) {
      r.stream = m_fs.OpenDirStream(std::move(dir));
      m_fs.ReadWholeListing(*r.stream);
    }
    r.parent.reset();  // the parent may be closed now, as the walk's own limit wants
    {
      const std::lock_guard<std::mutex> lock(m_aheadMutex);
      r.done = true;
    }
    m_aheadDone.notify_all();
  }

  // The listing read ahead for the subfolder `name` of level l, which the walk has reached;
  // null when none was read (or it is not the one the listing named next).
  std::shared_ptr<ReadAhead> TakeAhead(Level& l, const std::string& name) {
    if (!m_readers || l.reached >= l.folders.size() || l.folders[l.reached] != name) {
      return nullptr;
    }
    ++l.reached;
    l.issued = std::max(l.issued, l.reached);
    if (l.ahead.empty() || l.ahead.front()->name != name) return nullptr;
    std::shared_ptr<ReadAhead> r = std::move(l.ahead.front());
    l.ahead.pop_front();
    --m_aheadOut;
    if (!r->claimed.exchange(true)) {
      Read(*r);  // not begun yet: read here rather than wait behind the others
    } else {
      std::unique_lock<std::mutex> lock(m_aheadMutex);
      m_aheadDone.wait(lock, [&] { return r->done; });
    }
    GiveReaders();
    return r;
  }

  // Reads not begun for a level that is done are not begun at all.
  void DropAhead(Level& l) {
    for (const auto& r : l.ahead) {
      if (!r->claimed.exchange(true)) r->parent.reset();
    }
    m_aheadOut -= static_cast<int>(l.ahead.size());
    l.ahead.clear();
  }

  DirWalkVisitor& m_v;
  FileSystem& m_fs;
  int m_limit = 0;          // 0: not read yet
  Handle m_parent;          // of the top directory
  bool m_borrowed = false;  // m_parent is the caller's, not to be closed
  std::vector<Level> m_levels;
  std::string m_path;
  int m_firstError = 0;
  std::mutex m_aheadMutex;
  std::condition_variable m_aheadDone;  // a read ahead is done
  int m_aheadOut = 0;                   // reads given and not yet reached or dropped
  int m_aheadLimit = 0;
  // Last, so that it waits for every read before anything a read uses goes.
  std::unique_ptr<TaskPool::Group> m_readers;
};

int Walker::Run(const std::string& dir, bool leaveRoot) {
  WalkRoot root;
  if (Status opened = OpenWalkRoot(m_fs, dir, &root); !opened.ok()) return opened.errnum();
  return RunFrom(std::move(root.parent), root.parentPath, root.base, root.path, leaveRoot);
}

int Walker::RunFrom(Handle parentDir, const std::string& parent, const std::string& base,
                    const std::string& rootPath, bool leaveRoot) {
  m_parent = std::move(parentDir);
  m_path = rootPath;
  if (Status opened = Descend(m_parent.get(), base); !opened.ok()) {
    // What is not there, or not a folder, is not walked: the result alone says so. (Looked at
    // only now: a folder measured whole is walked on its own, thousands of times a run.)
    FileStat st{};
    if (Status s = m_fs.StatAt(m_parent.get(), base.c_str(), &st); !s.ok()) return s.errnum();
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    Report(rootPath, opened.errnum());
    if (leaveRoot) m_v.OnLeave({m_parent.get(), base.c_str(), parent, true});
    return opened.errnum();
  }
  return Loop(base, parent, leaveRoot, nullptr);
}

int Walker::RunFolder(int parentFd, const DirKeeper& keep, const std::string& parentPath,
                      const std::string& name) {
  m_parent = Handle(m_fs, parentFd);
  m_borrowed = true;
  m_path = parentPath;
  Ahead ahead(*this, parentFd, name);
  if (!m_v.OnEnter({parentFd, name.c_str(), m_path, true, &ahead, &keep})) return 0;
  m_path = JoinPath(parentPath, name.c_str());
  if (const Status opened = Descend(parentFd, name, &ahead); !opened.ok()) {
    Report(m_path, opened.errnum());
    m_v.OnLeave({parentFd, name.c_str(), parentPath, true, nullptr, &keep});
    return m_firstError;
  }
  return Loop(name, parentPath, true, &keep);
}

int Walker::Loop(const std::string& base, const std::string& parent, bool leaveRoot,
                 const DirKeeper* parentKeep) {
  std::string name;
  bool isDir = false;
  while (!m_levels.empty()) {
    if (m_v.ShouldStop()) return m_firstError ? m_firstError : EINTR;
    Level& l = m_levels.back();
    if (NextEntry(l, name, isDir)) {
      if (!isDir) {
        m_v.OnFile({l.fd(), name.c_str(), m_path, false, nullptr, &l.keep});
        continue;
      }
      const int dirfd = l.fd();
      Ahead ahead(*this, dirfd, name);
      if (std::shared_ptr<ReadAhead> r = TakeAhead(l, name)) ahead.Adopt(*r);
      if (!m_v.OnEnter({dirfd, name.c_str(), m_path, true, &ahead, &l.keep})) continue;
      const std::size_t before = m_path.size();
      if (!IsPathSeparator(m_path.back())) m_path += kPathSeparator;
      m_path += name;
      const Status opened = Descend(dirfd, name, &ahead);
      if (opened.ok()) continue;
      Report(m_path, opened.errnum());
      m_path.resize(before);
      m_v.OnLeave(
          {m_levels.back().fd(), name.c_str(), m_path, true, nullptr, &m_levels.back().keep});
      continue;
    }

    // The deepest directory is done: make sure its parent is open, close it, then leave it.
    const std::size_t i = m_levels.size() - 1;
    int parentFd = m_parent.get();
    const DirKeeper* levelKeep = parentKeep;
    if (i > 0) {
      if (m_levels[i - 1].fd() < 0 && !Reopen(i - 1)) {
        // The way back is gone: nothing above can be walked safely any more.
        return m_firstError;
      }
      parentFd = m_levels[i - 1].fd();
      levelKeep = &m_levels[i - 1].keep;
    }
    std::string leftName = std::move(m_levels[i].name);
    DropAhead(m_levels[i]);
    m_levels.pop_back();
    if (i > 0) {
      m_path.resize(m_levels[i - 1].pathLen);
      m_v.OnLeave({parentFd, leftName.c_str(), m_path, true, nullptr, levelKeep});
    } else if (leaveRoot) {
      m_v.OnLeave({parentFd, base.c_str(), parent, true, nullptr, levelKeep});
    }
  }
  return m_firstError;
}

}  // namespace

bool FolderHoldsAt(FileSystem& fs, int dirfd, const char* folder, const char* name) {
  FileStat st{};
  return fs.StatAt(dirfd, (std::string(folder) + '/' + name).c_str(), &st).ok();
}

void ForEachNameIn(FileSystem& fs, const WalkEntry& e,
                   const std::function<void(const char*)>& each) {
  if (e.contents) {
    e.contents->ForEachName(each);
  } else {
    ForEachNameAt(fs, e.dirfd, e.name, each);
  }
}

bool FolderHolds(FileSystem& fs, const WalkEntry& e, const char* name) {
  return e.contents ? e.contents->Holds(name) : FolderHoldsAt(fs, e.dirfd, e.name, name);
}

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

Status OpenWalkRoot(FileSystem& fs, const std::string& dir, WalkRoot* out) {
  out->path = dir;
  StripTrailingSeparators(out->path);
  if (out->path.empty()) return Status::Error(ENOENT);
  const std::size_t slash = LastSeparator(out->path);
  out->parentPath = std::string(ParentPart(out->path, slash));
  out->base = slash == std::string::npos ? out->path : out->path.substr(slash + 1);
  if (out->base.empty()) out->base = ".";  // the root directory itself
  return fs.OpenDirectoryAt(AT_FDCWD, out->parentPath.c_str(), &out->parent);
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
  return static_cast<int>(std::clamp<rlim_t>(soft / 4, kLeastOpenLimit, 64));
#endif
}

int ConcurrentWalkLimit(int extra) {
#ifdef _WIN32
  (void)extra;
  return kMaxConcurrentWalks;
#else
  rlimit rl{};
  rlim_t soft = 1024;
  if (::getrlimit(RLIMIT_NOFILE, &rl) == 0) soft = rl.rlim_cur;
  if (soft == RLIM_INFINITY) return kMaxConcurrentWalks;
  const rlim_t each = static_cast<rlim_t>(DirWalkOpenLimit() + std::max(extra, 0));
  return static_cast<int>(std::clamp<rlim_t>(soft / 2 / each, 1, kMaxConcurrentWalks));
#endif
}

void RaiseOpenFileLimit() {
#ifndef _WIN32
  rlimit rl{};
  if (::getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur >= rl.rlim_max) return;
  rl.rlim_cur = rl.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &rl);
#endif
}

Status WalkDirectoryAt(int parentFd, const std::string& parentPath, const char* name,
                       DirWalkVisitor& visitor, bool leaveRoot, FileSystem& fs) {
  Walker walker(visitor, fs);
  walker.Borrow();
  const int err =
      walker.RunFrom(Handle(fs, parentFd), parentPath, name, JoinPath(parentPath, name), leaveRoot);
  return err == 0 ? Status::Ok() : Status::Error(err);
}

Status WalkFolderAt(int parentFd, const DirKeeper& keep, const std::string& parentPath,
                    const char* name, DirWalkVisitor& visitor, FileSystem& fs) {
  Walker walker(visitor, fs);
  const int err = walker.RunFolder(parentFd, keep, parentPath, name);
  return err == 0 ? Status::Ok() : Status::Error(err);
}

Status WalkDirectory(const std::string& root, DirWalkVisitor& visitor, bool leaveRoot,
                     FileSystem& fs, TaskPool* readers) {
  Walker walker(visitor, fs, readers);
  const int err = walker.Run(root, leaveRoot);
  return err == 0 ? Status::Ok() : Status::Error(err);
}

}  // namespace tamsor
