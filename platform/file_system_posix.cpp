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

int FileSystem::OpenDirectoryAt(int dirfd, const char* name) {
  return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

DirStream* FileSystem::OpenDirStream(int fd) {
  auto* dir = new (std::nothrow) DirStream;
  if (!dir) {
    ::close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  dir->fd = fd;
  return dir;
}

const DirEntry* FileSystem::ReadDir(DirStream* dir) {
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

int FileSystem::CloseDir(DirStream* dir) {
  const int result = ::close(dir->fd);
  delete dir;
  return result;
}

int FileSystem::Close(int fd) {
  return ::close(fd);
}

int FileSystem::Duplicate(int fd) {
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int FileSystem::StatAt(int dirfd, const char* name, FileStat* st) {
  return ::fstatat(dirfd, name, st, AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0));
}

int FileSystem::UnlinkAt(int dirfd, const char* name, int flags) {
  return ::unlinkat(dirfd, name, flags);
}

int FileSystem::OpenFileAt(int dirfd, const char* name, int flags, mode_t mode) {
  return ::openat(dirfd, name, flags | O_CLOEXEC, mode);
}

ssize_t FileSystem::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

ssize_t FileSystem::Read(int fd, void* data, std::size_t size) {
  return ::read(fd, data, size);
}

int FileSystem::RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                         unsigned flags) {
  return ::renameat2(olddirfd, oldname, newdirfd, newname, flags);
}

int FileSystem::MakeDirAt(int dirfd, const char* name, mode_t mode) {
  return ::mkdirat(dirfd, name, mode);
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result(real);
  std::free(real);
  return result;
}

}  // namespace tamsor
