// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The file-system seam on Linux: the system calls themselves.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/file_system.h"

namespace tamsor {

// The file system of a POSIX system: each call is the system call of the same name.
class PosixFileSystem final : public FileSystem {
 public:
  int OpenDirectoryAt(int dirfd, const char* name) override;
  DirStream* OpenDirStream(int fd) override;
  const DirEntry* ReadDir(DirStream* dir) override;
  int CloseDir(DirStream* dir) override;
  int Close(int fd) override;
  int Duplicate(int fd) override;
  int StatAt(int dirfd, const char* name, FileStat* st) override;
  int UnlinkAt(int dirfd, const char* name, int flags) override;
  int OpenFileAt(int dirfd, const char* name, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  ssize_t Read(int fd, void* data, std::size_t size) override;
  int RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
               unsigned flags) override;
  int MakeDirAt(int dirfd, const char* name, mode_t mode) override;
};

int PosixFileSystem::OpenDirectoryAt(int dirfd, const char* name) {
  return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

DirStream* PosixFileSystem::OpenDirStream(int fd) {
  auto* dir = new (std::nothrow) DirStream;
  if (!dir) {
    ::close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  dir->fd = fd;
  return dir;
}

const DirEntry* PosixFileSystem::ReadDir(DirStream* dir) {
  if (dir->pos >= dir->len) {
    const ssize_t n = ::getdents64(dir->fd, dir->buf, sizeof dir->buf);
    if (n <= 0) {
      if (n == 0) errno = 0;
      return nullptr;
    }
    dir->len = static_cast<std::size_t>(n);
    dir->pos = 0;
  }
  const auto* entry = reinterpret_cast<const dirent64*>(dir->buf + dir->pos);
  dir->pos += entry->d_reclen;
  return entry;
}

int PosixFileSystem::CloseDir(DirStream* dir) {
  const int result = ::close(dir->fd);
  delete dir;
  return result;
}

int PosixFileSystem::Close(int fd) {
  return ::close(fd);
}

int PosixFileSystem::Duplicate(int fd) {
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int PosixFileSystem::StatAt(int dirfd, const char* name, FileStat* st) {
  return ::fstatat(dirfd, name, st, AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0));
}

int PosixFileSystem::UnlinkAt(int dirfd, const char* name, int flags) {
  return ::unlinkat(dirfd, name, flags);
}

int PosixFileSystem::OpenFileAt(int dirfd, const char* name, int flags, mode_t mode) {
  return ::openat(dirfd, name, flags | O_CLOEXEC, mode);
}

ssize_t PosixFileSystem::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

ssize_t PosixFileSystem::Read(int fd, void* data, std::size_t size) {
  return ::read(fd, data, size);
}

int PosixFileSystem::RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                              unsigned flags) {
  return ::renameat2(olddirfd, oldname, newdirfd, newname, flags);
}

int PosixFileSystem::MakeDirAt(int dirfd, const char* name, mode_t mode) {
  return ::mkdirat(dirfd, name, mode);
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result(real);
  std::free(real);
  return result;
}

std::unique_ptr<FileSystem> MakeSystemFileSystem() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace tamsor
