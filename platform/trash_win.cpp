// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The Recycle Bin. The shell takes paths, not handles: the entry's path is made from its
// directory's handle, checked to lead to the very entry the walk found, and handed over at once.
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "platform/dir_walk.h"
#include "platform/text.h"
#include "platform/trash.h"
#include "platform/win_util.h"

namespace tamsor {

namespace {

// The folders Windows keeps its Recycle Bins in, one per drive.
bool IsRecycleBinName(std::string_view name) {
  for (std::string_view bin : {"$recycle.bin", "recycler", "recycled"}) {
    if (name.size() != bin.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
      same = c == bin[i];
    }
    if (same) return true;
  }
  return false;
}

bool SameEntry(const FileStat& a, const FileStat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

}  // namespace

TrashCan::TrashCan(FileSystem& fs, std::string runTag) : m_fs(fs), m_tag(std::move(runTag)) {}

TrashCan::~TrashCan() = default;

Status TrashCan::MoveAt(int dirfd, const std::string& /*dirPath*/, const char* name,
                        TrashedEntry* out) {
  FileStat found{};
  if (m_fs.StatAt(dirfd, name, &found) != 0) return Status::Error(errno);
  // Where the directory is now, from its handle: not the path the walk was told.
  const std::string dir = DirectoryPath(dirfd);
  if (dir.empty()) return Status::Error(ENOENT, "cannot tell where its folder is now");
  const std::string path = JoinPath(dir, name);
  FileStat there{};
  if (!NamesItself(dirfd, name) || m_fs.StatAt(AT_FDCWD, path.c_str(), &there) != 0 ||
      !SameEntry(found, there)) {
    return Status::Error(ESTALE, "its path no longer leads to it: left alone");
  }
  std::wstring from = WidePath(path);
  // The shell's own limit; longer paths cannot go to the Recycle Bin.
  if (from.size() >= MAX_PATH) {
    return Status::Error(ENAMETOOLONG, "the path is too long for the Recycle Bin");
  }
  from.push_back(L'\0');  // the list of paths ends in two NULs
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_WANTNUKEWARNING: where there is no Recycle Bin the shell would delete for good; it
  // asks first instead.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI |
              FOF_WANTNUKEWARNING;
  const int result = SHFileOperationW(&op);
  if (result != 0 || op.fAnyOperationsAborted) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(result));
    return Status::Error(result == 0 ? ECANCELED : EIO,
                         result == 0 ? std::string("not moved: the operation was cancelled")
                                     : std::string("the Recycle Bin did not take it (shell error ") +
                                           code + ")");
  }
  FileStat after{};
  if (m_fs.StatAt(dirfd, name, &after) == 0 && SameEntry(found, after)) {
    return Status::Error(EIO, "the Recycle Bin reported it taken, but it is still there");
  }
  out->originalPath = path;
  out->trashDir.clear();
  out->name.clear();
  return Status::Ok();
}

bool TrashCan::PathInTrash(const std::string& realPath) {
  std::size_t start = 0;
  while (start <= realPath.size()) {
    std::size_t end = realPath.find_first_of("\\/", start);
    if (end == std::string::npos) end = realPath.size();
    if (IsRecycleBinName(std::string_view(realPath).substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

bool TrashCan::IsTrashFolderAt(FileSystem& /*fs*/, int /*dirfd*/, const char* name) {
  return IsRecycleBinName(name);
}

std::string NewRunTag() {
  std::random_device random;
  std::string tag;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    tag += part;
  }
  return tag;
}

}  // namespace tamsor
