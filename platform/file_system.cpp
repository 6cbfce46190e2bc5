// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/file_system.h"

namespace tamsor {

namespace {

// Lists open directories through a FileSystem and tells folders from other entries. Both listing
// functions wrap a handle in a stream and share one loop, which ends at the last entry, at a
// failure, or with success when the callback returns false. One opens a handle of its own; the
// other lends the caller's to the stream.
Status ReadEntries(FileSystem& fs, DirStream& stream,
                   const std::function<bool(const DirEntry&)>& each) {
  DirEntry d;
  for (;;) {
    if (Status s = fs.ReadDir(stream, &d); !s.ok() || !d.name) return s;
    if (IsDotOrDotDot(d.name)) continue;
    if (!each(d)) return {};
  }
}

}  // namespace

Status ForEachEntry(FileSystem& fs, int dirfd, const std::function<bool(const DirEntry&)>& each) {
  // Opened again, not duplicated: a duplicate would share the caller's reading position.
  Handle listing;
  if (Status s = fs.OpenDirectoryAt(dirfd, ".", &listing); !s.ok()) return s;
  const std::unique_ptr<DirStream> stream = fs.OpenDirStream(std::move(listing));
  return ReadEntries(fs, *stream, each);
}

Status ForEachEntryOf(FileSystem& fs, Handle& dir,
                      const std::function<bool(const DirEntry&)>& each) {
  const std::unique_ptr<DirStream> stream = fs.OpenDirStream(std::move(dir));
  Status s = ReadEntries(fs, *stream, each);
  // Taken back even after a failed read, or the stream would close it when destroyed.
  dir = std::move(stream->dir);
  return s;
}

bool IsFolderEntry(FileSystem& fs, int dirfd, const DirEntry& entry) {
  if (entry.type == EntryType::kDirectory) return true;
  if (entry.type != EntryType::kUnknown) return false;
  FileStat st{};
  // An entry that cannot be examined counts as no folder.
  return fs.StatAt(dirfd, entry.name, &st).ok() && S_ISDIR(st.st_mode);
}

}  // namespace tamsor
