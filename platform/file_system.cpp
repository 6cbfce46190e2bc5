// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/file_system.h"

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tamsor {

namespace {

FileSystem g_real;
std::atomic<FileSystem*> g_current{&g_real};

}  // namespace

int FileSystem::OpenDirectoryAt(int dirfd, const char* name) {
  return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

DIR* FileSystem::OpenDirStream(int fd) {
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return dir;
}

dirent* FileSystem::ReadDir(DIR* dir) {
  errno = 0;
  return ::readdir(dir);
}

int FileSystem::CloseDir(DIR* dir) { return ::closedir(dir); }

int FileSystem::Close(int fd) { return ::close(fd); }

int FileSystem::StatAt(int dirfd, const char* name, struct stat* st) {
  return ::fstatat(dirfd, name, st, AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0));
}

int FileSystem::UnlinkAt(int dirfd, const char* name, int flags) {
  return ::unlinkat(dirfd, name, flags);
}

int FileSystem::Trash(const std::string& path, std::string* error) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* gerror = nullptr;
  const gboolean ok = g_file_trash(file, nullptr, &gerror);
  g_object_unref(file);
  if (ok) return 0;
  int e = EIO;
  if (gerror) {
    if (gerror->domain == G_IO_ERROR) {
      switch (gerror->code) {
        case G_IO_ERROR_NOT_FOUND: e = ENOENT; break;
        case G_IO_ERROR_PERMISSION_DENIED: e = EACCES; break;
        case G_IO_ERROR_NOT_SUPPORTED: e = ENOTSUP; break;
        default: break;
      }
    }
    if (error) *error = gerror->message;
    g_error_free(gerror);
  }
  errno = e;
  return -1;
}

FileSystem& CurrentFileSystem() { return *g_current.load(); }

ScopedFileSystem::ScopedFileSystem(FileSystem* fs) : m_previous(g_current.exchange(fs)) {}

ScopedFileSystem::~ScopedFileSystem() { g_current.store(m_previous); }

}  // namespace tamsor
