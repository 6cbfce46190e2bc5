// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#ifdef _WIN32
#include "platform/posix_win.h"
#else
#include <dirent.h>
#endif

#include "platform/status.h"

namespace tamsor {

class FileSystem;

// An open file or directory of a FileSystem, closed through it when the handle goes. Move-only.
class Handle {
 public:
  Handle() = default;
  Handle(FileSystem& fs, int fd) : m_fs(&fs), m_fd(fd) {}
  Handle(Handle&& other) noexcept : m_fs(other.m_fs), m_fd(std::exchange(other.m_fd, -1)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      m_fs = other.m_fs;
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }

  int get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  // Gives up the descriptor without closing it.
  int release() { return std::exchange(m_fd, -1); }
  // Closes now; the result of closing, where it matters (a written file).
  Status Close();

 private:
  FileSystem* m_fs = nullptr;
  int m_fd = -1;
};

// What a directory listing says an entry is, before anyone looks at the entry itself.
enum class EntryType : unsigned char { kUnknown, kDirectory, kFile, kLink, kOther };

// One entry of a directory being read.
struct DirEntry {
  const char* name = nullptr;  // null at the end; valid until the next ReadDir of its stream
  EntryType type = EntryType::kUnknown;
};

#ifndef _WIN32
// What StatAt reports; on Windows, a type of the same shape (posix_win.h).
using FileStat = struct stat;

// A directory being read, entries straight from getdents64: no C library stream with its
// extra checks on every open.
struct DirStream {
  Handle dir;
  std::size_t pos = 0;
  std::size_t len = 0;
  bool whole = false;  // buf holds all of the listing (ReadWholeListing)
  alignas(dirent64) char buf[32768];
};
#else
// A directory being read with NtQueryDirectoryFile, a buffer of entries at a time.
struct DirStream {
  Handle dir;
  bool started = false;
  std::size_t pos = 0;   // the next record in buf
  bool more = false;     // buf holds records not yet returned
  char name[1024] = {};  // the entry last returned, in UTF-8 (255 UTF-16 units: at most 765 bytes)
  alignas(8) char buf[65536];
};
#endif

// Every file-system call the cleaning code makes. Calls work relative to open directory handles
// (`dirfd`, a Handle's get(), or AT_FDCWD) and never follow a symbolic link in the last
// component. Each returns a Status holding the errno of a failure. The programs make the
// system's one (MakeSystemFileSystem) and pass it down; tests derive from FileSystemWrapper to
// fail chosen calls.
// On Windows the same calls work on NT handles opened relative to their directory's handle,
// a reparse point (symbolic link, junction) counting as a link (file_system_win.cpp).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), with O_NOATIME
  // where the owner may ask for it: a link or anything but a directory fails.
  virtual Status OpenDirectoryAt(int dirfd, const char* name, Handle* dir) = 0;
  // A second handle to the same open directory (fcntl F_DUPFD_CLOEXEC).
  virtual Status Duplicate(int fd, Handle* copy) = 0;
  // A stream over the open directory, which it owns from then on.
  virtual std::unique_ptr<DirStream> OpenDirStream(Handle dir) = 0;
  // The next entry ("." and ".." included); entry->name null at the end.
  virtual Status ReadDir(DirStream& dir, DirEntry* entry) = 0;
  // Whether ReadWholeListing can ever succeed here: where it cannot, opening a folder early to
  // ask would only cost.
  virtual bool CanReadWholeListing() const { return false; }
  // On a stream not read yet: reads its listing into the stream as far as it fits, ReadDir
  // returning it from there. True when all of it fits (ListingHolds can answer then); false
  // when it does not, or on a failure, which ReadDir meets again.
  virtual bool ReadWholeListing(DirStream& /*dir*/) { return false; }
  // What a listing read whole says of an entry of that name.
  enum class Listed { kAbsent, kPresent, kOtherCase };
  // kOtherCase: absent, but there in other letter case, which a folder that ignores case
  // takes for the same name: only looking the name up tells.
  virtual Listed ListingHolds(const DirStream& /*dir*/, const char* /*name*/) {
    return Listed::kAbsent;
  }
  // Each entry of a listing read whole ("." and ".." included), leaving the stream where it
  // was.
  virtual void ForEachListed(const DirStream& /*dir*/,
                             const std::function<void(const DirEntry&)>& /*each*/) {}
  // What a Handle calls when it goes.
  virtual Status Close(int fd) = 0;
  // fstatat with AT_SYMLINK_NOFOLLOW; a link reports itself. Name "" stats dirfd itself.
  virtual Status StatAt(int dirfd, const char* name, FileStat* st) = 0;
  virtual Status UnlinkAt(int dirfd, const char* name, int flags) = 0;
  // openat(dirfd, name, flags | O_CLOEXEC, mode): the trash's info files.
  virtual Status OpenFileAt(int dirfd, const char* name, int flags, mode_t mode, Handle* file) = 0;
  // write(2): may write less than asked (*written tells how much).
  virtual Status Write(int fd, const void* data, std::size_t size, std::size_t* written) = 0;
  // read(2): may read less than asked; *got 0 at the end.
  virtual Status Read(int fd, void* data, std::size_t size, std::size_t* got) = 0;
  // renameat2; RENAME_NOREPLACE in `flags` fails with EEXIST instead of replacing.
  virtual Status RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                          unsigned flags) = 0;
  virtual Status MakeDirAt(int dirfd, const char* name, mode_t mode) = 0;

  // Opens a directory by its path, following links on the way and at its end: for the user's
  // own folders (a trash reached through a link), never for an entry being cleaned.
  virtual Status OpenDirectoryByPath(const char* path, Handle* dir) = 0;
  // Where the open directory is now, as the system spells it (C:\proj\Debug on Windows).
  virtual Status DirectoryPath(int fd, std::string* path) = 0;
  // The mount the open entry is on; 0 where the system cannot tell mounts apart.
  virtual Status MountId(int fd, std::uint64_t* id) = 0;
  // The absolute path of an existing entry with every link resolved (realpath); empty when it
  // cannot be had.
  virtual std::string RealPath(const std::string& path) = 0;
  // Whether every listing and look at the directory `path` waits on another machine or
  // program (a network share, a FUSE mount): worth reading several ahead at once there.
  virtual bool ListsSlowly(const std::string& /*path*/) { return false; }
};

inline Status Handle::Close() {
  if (m_fd < 0) return {};
  return m_fs->Close(std::exchange(m_fd, -1));
}

// Forwards every call to another file system: fakes derive from it and override the calls
// they change. The handles it gives close through it, so a fake sees those calls too.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : m_target(target) {}
  FileSystem& target() const { return m_target; }

  Status OpenDirectoryAt(int dirfd, const char* name, Handle* dir) override {
    return Own(m_target.OpenDirectoryAt(dirfd, name, dir), dir);
  }
  Status Duplicate(int fd, Handle* copy) override {
    return Own(m_target.Duplicate(fd, copy), copy);
  }
  std::unique_ptr<DirStream> OpenDirStream(Handle dir) override {
    return m_target.OpenDirStream(std::move(dir));
  }
  Status ReadDir(DirStream& dir, DirEntry* entry) override { return m_target.ReadDir(dir, entry); }
  bool CanReadWholeListing() const override { return m_target.CanReadWholeListing(); }
  bool ReadWholeListing(DirStream& dir) override { return m_target.ReadWholeListing(dir); }
  Listed ListingHolds(const DirStream& dir, const char* name) override {
    return m_target.ListingHolds(dir, name);
  }
  void ForEachListed(const DirStream& dir,
                     const std::function<void(const DirEntry&)>& each) override {
    m_target.ForEachListed(dir, each);
  }
  Status Close(int fd) override { return m_target.Close(fd); }
  Status StatAt(int dirfd, const char* name, FileStat* st) override {
    return m_target.StatAt(dirfd, name, st);
  }
  Status UnlinkAt(int dirfd, const char* name, int flags) override {
    return m_target.UnlinkAt(dirfd, name, flags);
  }
  Status OpenFileAt(int dirfd, const char* name, int flags, mode_t mode, Handle* file) override {
    return Own(m_target.OpenFileAt(dirfd, name, flags, mode, file), file);
  }
  Status Write(int fd, const void* data, std::size_t size, std::size_t* written) override {
    return m_target.Write(fd, data, size, written);
  }
  Status Read(int fd, void* data, std::size_t size, std::size_t* got) override {
    return m_target.Read(fd, data, size, got);
  }
  Status RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                  unsigned flags) override {
    return m_target.RenameAt(olddirfd, oldname, newdirfd, newname, flags);
  }
  Status MakeDirAt(int dirfd, const char* name, mode_t mode) override {
    return m_target.MakeDirAt(dirfd, name, mode);
  }
  Status OpenDirectoryByPath(const char* path, Handle* dir) override {
    return Own(m_target.OpenDirectoryByPath(path, dir), dir);
  }
  Status DirectoryPath(int fd, std::string* path) override {
    return m_target.DirectoryPath(fd, path);
  }
  Status MountId(int fd, std::uint64_t* id) override { return m_target.MountId(fd, id); }
  std::string RealPath(const std::string& path) override { return m_target.RealPath(path); }
  bool ListsSlowly(const std::string& path) override { return m_target.ListsSlowly(path); }

 private:
  Status Own(Status s, Handle* h) {
    if (s.ok()) *h = Handle(*this, h->release());
    return s;
  }
  FileSystem& m_target;
};

// Calls `each` with every entry of the open directory `dirfd` but "." and "..", in the order the
// file system lists them, until it returns false; the failure of reading, if any. The entries
// are read through a handle of their own (dirfd opened again): the caller may go on reading
// dirfd or work in it meanwhile.
Status ForEachEntry(FileSystem& fs, int dirfd, const std::function<bool(const DirEntry&)>& each);
// The same, reading through the open directory `dir` itself, which nobody else reads: no second
// handle. It is the same open directory afterwards.
Status ForEachEntryOf(FileSystem& fs, Handle& dir,
                      const std::function<bool(const DirEntry&)>& each);

// Whether the entry of the open directory `dirfd` is a folder: as its listing says, with a look
// only where the listing cannot say. A link never is one.
bool IsFolderEntry(FileSystem& fs, int dirfd, const DirEntry& entry);

// The real file system of this machine: POSIX calls here, NT handles on Windows.
std::unique_ptr<FileSystem> MakeSystemFileSystem();

// "." or "..": the entries every directory lists and no walk visits.
inline bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
}

#ifdef _WIN32
// Whether `name` in the open directory `dirfd` opens as that very entry, not as what a link
// of that name leads to.
bool NamesItself(int dirfd, const char* name);
#endif

}  // namespace tamsor
