// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace tamsor {

// Every file-system call the cleaning code makes. Calls work relative to open directory handles
// and never follow a symbolic link in the last component. Failures return -1 (or nullptr) with
// errno set, as the system calls do. Tests install a subclass that fails chosen calls.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC): a link or anything
  // but a directory fails.
  virtual int OpenDirectoryAt(int dirfd, const char* name);
  // fdopendir: the stream owns fd from then on, also when the call fails (fd is closed).
  virtual DIR* OpenDirStream(int fd);
  // readdir: nullptr at the end with errno 0, or on an error with errno set.
  virtual dirent* ReadDir(DIR* dir);
  virtual int CloseDir(DIR* dir);
  virtual int Close(int fd);
  // fstatat with AT_SYMLINK_NOFOLLOW; a link reports itself. Name "" stats dirfd itself.
  virtual int StatAt(int dirfd, const char* name, struct stat* st);
  virtual int UnlinkAt(int dirfd, const char* name, int flags);
  // Moves the file or directory at the absolute path into the user's trash (freedesktop.org
  // trash through GIO). 0 on success; -1 with errno and a message in `error` otherwise, and
  // then nothing was moved.
  virtual int Trash(const std::string& path, std::string* error);
};

// The file system in use: the real one unless a test installed another.
FileSystem& CurrentFileSystem();

// Installs `fs` for the lifetime of this object (tests only; not thread-safe against a walk).
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem* fs);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* m_previous;
};

}  // namespace tamsor
