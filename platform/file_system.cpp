// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/file_system.h"

namespace tamsor {

Status ForEachEntry(FileSystem& fs, int dirfd, const std::function<bool(const DirEntry&)>& each) {
  // Opened again, not duplicated: a duplicate would share the caller's reading position.
  Handle listing;
  if (Status s = fs.OpenDirectoryAt(dirfd, ".", &listing); !s.ok()) return s;
  const std::unique_ptr<DirStream> stream = fs.OpenDirStream(std::move(listing));
  DirEntry d;
  for (;;) {
    if (Status s = fs.ReadDir(*stream, &d); !s.ok() || !d.name) return s;
    if (IsDotOrDotDot(d.name)) continue;
    if (!each(d)) return {};
  }
}

bool IsFolderEntry(FileSystem& fs, int dirfd, const DirEntry& entry) {
  if (entry.type == EntryType::kDirectory) return true;
  if (entry.type != EntryType::kUnknown) return false;
  FileStat st{};
  return fs.StatAt(dirfd, entry.name, &st).ok() && S_ISDIR(st.st_mode);
}

}  // namespace tamsor
