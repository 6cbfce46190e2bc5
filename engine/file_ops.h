// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tamsor {

// The file operations of a cleaning run. Paths are the file system's bytes. The last component
// of a path is never followed when it is a symbolic link: a link is an entry of its own, never a
// directory, and deleting it deletes the link. Nothing here shows a message or throws.
class CShellFileOp {
 public:
  // Non-zero when the path exists (a dangling link exists too).
  static int PathExist(const std::string& path);
  // -1 when the path does not exist, 1 for a directory, 0 for anything else.
  static int PathDirState(const std::string& path);
  // Deletes a non-directory: permanently (recycle 0) or into the trash. 1 when it went away.
  static int RemoveFile(const std::string& path, int nRecycle, std::string* error = nullptr);
  // The same for the entry `name` of an open directory; `path` is its full path (for the trash
  // and for messages). `known`, when given, is what stat said of the entry just before.
  static int RemoveFileAt(int dirfd, const char* name, const std::string& path, int nRecycle,
                          std::string* error = nullptr, const struct stat* known = nullptr);
  // 1 for an empty directory or one that cannot be read, 0 when it holds an entry, -1 when the
  // path does not exist or is not a directory.
  static int DirIsEmpty(const std::string& path);
  // The text after the last '.', the whole text without one (no path separators are looked at).
  static std::u16string FileExtOf(std::u16string_view path);
  // Deletes everything below the directory it can, then the directory itself: permanently or
  // into the trash. 1 when the directory itself went away.
  static int RemoveDirTree(const std::string& path, int nRecycle);
  // Files plus directories below the directory, at every depth; 0 for anything but a directory.
  static long long CountDirEntries(const std::string& path);
};

// Entries below a directory, as CountDirEntries counts them, adding each to *pCounted (when
// given) as it goes and ending early once *pStop (when given) turns true.
long long CountEntries(const std::string& dir, std::atomic<long long>* pCounted,
                       const std::atomic<bool>* pStop, FileSystem& fs = CurrentFileSystem());

// errno as text, for failed rows and messages.
std::string ErrorText(int errnum);

}  // namespace tamsor
