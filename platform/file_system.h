// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>

#ifdef _WIN32
#include "platform/posix_win.h"
#else
#include <dirent.h>
#endif

namespace tamsor {

#ifndef _WIN32
// What StatAt reports and ReadDir returns; on Windows, types of the same shape (posix_win.h).
using FileStat = struct stat;
using DirEntry = dirent64;

// A directory being read, entries straight from getdents64: no C library stream with its
// extra checks on every open.
struct DirStream {
  int fd = -1;
  std::size_t pos = 0;
  std::size_t len = 0;
  alignas(dirent64) char buf[32768];
};
#endif

// Every file-system call the cleaning code makes. Calls work relative to open directory handles
// and never follow a symbolic link in the last component. Failures return -1 (or nullptr) with
// errno set, as the system calls do. The programs make the system's one (MakeSystemFileSystem)
// and pass it down; tests derive from FileSystemWrapper to fail chosen calls.
// On Windows the same calls work on NT handles opened relative to their directory's handle,
// a reparse point (symbolic link, junction) counting as a link (file_system_win.cpp).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC): a link or anything
  // but a directory fails.
  virtual int OpenDirectoryAt(int dirfd, const char* name) = 0;
  // A stream over the open directory fd, which it owns from then on (also when the call fails:
  // fd is closed then).
  virtual DirStream* OpenDirStream(int fd) = 0;
  // The next entry ("." and ".." included); nullptr at the end with errno 0, or on an error
  // with errno set.
  virtual const DirEntry* ReadDir(DirStream* dir) = 0;
  // Closes the stream and its fd.
  virtual int CloseDir(DirStream* dir) = 0;
  virtual int Close(int fd) = 0;
  // A second handle to the same open directory (fcntl F_DUPFD_CLOEXEC).
  virtual int Duplicate(int fd) = 0;
  // fstatat with AT_SYMLINK_NOFOLLOW; a link reports itself. Name "" stats dirfd itself.
  virtual int StatAt(int dirfd, const char* name, FileStat* st) = 0;
  virtual int UnlinkAt(int dirfd, const char* name, int flags) = 0;
  // openat(dirfd, name, flags | O_CLOEXEC, mode): the trash's info files.
  virtual int OpenFileAt(int dirfd, const char* name, int flags, mode_t mode) = 0;
  // write(2): may write less than asked.
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  // read(2): may read less than asked; 0 at the end.
  virtual ssize_t Read(int fd, void* data, std::size_t size) = 0;
  // renameat2; RENAME_NOREPLACE in `flags` fails with EEXIST instead of replacing.
  virtual int RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                       unsigned flags) = 0;
  virtual int MakeDirAt(int dirfd, const char* name, mode_t mode) = 0;
};

// Forwards every call to another file system: fakes derive from it and override the calls
// they change.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : m_target(target) {}
  FileSystem& target() const { return m_target; }

  int OpenDirectoryAt(int dirfd, const char* name) override {
    return m_target.OpenDirectoryAt(dirfd, name);
  }
  DirStream* OpenDirStream(int fd) override { return m_target.OpenDirStream(fd); }
  const DirEntry* ReadDir(DirStream* dir) override { return m_target.ReadDir(dir); }
  int CloseDir(DirStream* dir) override { return m_target.CloseDir(dir); }
  int Close(int fd) override { return m_target.Close(fd); }
  int Duplicate(int fd) override { return m_target.Duplicate(fd); }
  int StatAt(int dirfd, const char* name, FileStat* st) override {
    return m_target.StatAt(dirfd, name, st);
  }
  int UnlinkAt(int dirfd, const char* name, int flags) override {
    return m_target.UnlinkAt(dirfd, name, flags);
  }
  int OpenFileAt(int dirfd, const char* name, int flags, mode_t mode) override {
    return m_target.OpenFileAt(dirfd, name, flags, mode);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return m_target.Write(fd, data, size);
  }
  ssize_t Read(int fd, void* data, std::size_t size) override {
    return m_target.Read(fd, data, size);
  }
  int RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
               unsigned flags) override {
    return m_target.RenameAt(olddirfd, oldname, newdirfd, newname, flags);
  }
  int MakeDirAt(int dirfd, const char* name, mode_t mode) override {
    return m_target.MakeDirAt(dirfd, name, mode);
  }

 private:
  FileSystem& m_target;
};

// The real file system of this machine: POSIX calls here, NT handles on Windows.
std::unique_ptr<FileSystem> MakeSystemFileSystem();

// "." or "..": the entries every directory lists and no walk visits.
inline bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
}

// The absolute path of an existing entry with every link resolved (realpath); empty when it
// cannot be had.
std::string RealPath(const std::string& path);

#ifdef _WIN32
// The path of the open directory `fd` as Windows spells it now (C:\proj\Debug); empty
// when it cannot be had.
std::string DirectoryPath(int fd);
// Whether `name` in the open directory `dirfd` opens as that very entry, not as what a link
// of that name leads to.
bool NamesItself(int dirfd, const char* name);
#endif

}  // namespace tamsor
