// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The freedesktop.org trash (version 1.0), in parts by job: finding and opening a trash folder
// (trash_place.cpp), its info files (trash_info.cpp), moving entries in (trash_move.cpp) and
// putting them back (trash_restore.cpp). Every call on the file system goes through `fs`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"
#include "platform/trash.h"

namespace tamsor {

inline constexpr std::string_view kInfoSuffix = ".trashinfo";

// The home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
std::string HomeTrashPath();

// TrashCan::PathInTrash with the home trash's real path (empty: not known) given.
bool PathInTrashOf(std::string_view realPath, const std::string& homeReal);

// Percent-encodes a path for an info file's Path= (everything but letters, digits, `-_.~/`).
std::string EncodeTrashPath(const std::string& path);
// Undoes EncodeTrashPath; false on a malformed escape.
bool DecodeTrashPath(const std::string& encoded, std::string* out);

// The text of an info file: the entry came from `shownPath` (absolute, or relative to the top
// of its file system) at `date`; `runTag` (when not empty) is added as a key of our own that
// other programs ignore.
std::string InfoText(const std::string& shownPath, const std::string& date,
                     const std::string& runTag);
// Whether `info` is an info file's text that carries `runTag` (any, when empty).
bool HasTag(const std::string& info, const std::string& runTag);
// Deletes a trashed entry for good, file then record, where its record carries `runTag`;
// *wasDirectory (when given) says whether it was a folder.
Status PurgeEntry(FileSystem& fs, const TrashedEntry& entry, const std::string& runTag,
                  bool* wasDirectory = nullptr);
// The space a trashed entry takes.
long long TrashedSize(FileSystem& fs, const TrashedEntry& entry);
// The original path an info file names, resolved against the trash folder's top directory.
bool OriginalPathOf(const std::string& info, const std::string& trashDir, std::string* out);
// The regular file `name` of dirfd (never through a link), up to `limit` bytes.
Status ReadSmallFile(FileSystem& fs, int dirfd, const char* name, std::size_t limit,
                     std::string* text);

// Writes all of `data` to the open file.
Status WriteAll(FileSystem& fs, int fd, const std::string& data);

// The trash folder's cache of the space its folders take ($trash/directorysizes, one line each:
// disk usage in bytes, the info file's modification time, the percent-encoded name in files/):
// each of `set` (names in files/ with their disk usage) gets its line, each of `drop` loses its
// line, every other line stays as it was. The new text is written to a file of its own that
// then takes the cache's place, so a reader never sees half of it.
Status UpdateDirectorySizes(FileSystem& fs, const std::string& trashDir,
                            const std::vector<std::pair<std::string, long long>>& set,
                            const std::vector<std::string>& drop);

// Which file system an open entry is on: its device, and its mount where the kernel tells.
struct MountKey {
  std::uint64_t mnt = 0;  // 0 where the kernel cannot tell
  std::uint64_t dev = 0;
  bool operator<(const MountKey& o) const { return mnt != o.mnt ? mnt < o.mnt : dev < o.dev; }
};
Status MountKeyOf(FileSystem& fs, int fd, MountKey* key);
bool SameFileSystem(const MountKey& a, const MountKey& b);

// One trash folder, opened: entries go into `files` with their info files in `info`.
struct TrashFolder {
  std::string path;
  std::string topdir;  // empty for the home trash, whose Path= is absolute
  MountKey key;
  Handle files;
  Handle info;
  Status unusable;  // why nothing can be moved here
  bool announced = false;
  // Per bucket of name hashes: the last number given, and the hash of the last name whose own
  // spelling was taken (its next copy goes straight to a number: no lookup that must fail).
  std::vector<std::uint32_t> counters;
  std::vector<std::uint32_t> taken;
};

// Opens the home trash, making its folders where they are missing.
Status OpenHomeTrash(FileSystem& fs, TrashFolder* folder);
// Opens (making it on first use) the trash at the top of the file system `key`, which `realDir`
// is on: $topdir/.Trash/$uid below a real, sticky .Trash, or else $topdir/.Trash-$uid. Sets
// folder->unusable when there is none to be had.
void OpenTopdirTrash(FileSystem& fs, const MountKey& key, const std::string& realDir,
                     TrashFolder* folder);

// Puts one trashed entry back to its original path, creating missing parent folders. Never
// replaces anything: an occupied original path fails and the entry stays in the trash. The
// entry counts as still in the trash only while its info file is there and (when `runTag` is
// not empty) carries that tag, so an entry another program trashed later under the same name
// is never taken for it. `isDirectory` (when given) tells what was put back.
RestoreOutcome RestoreEntry(FileSystem& fs, const TrashedEntry& entry, const std::string& runTag,
                            Status* why, bool* isDirectory = nullptr);

// Removes the info files of a trash folder that are empty, describe nothing in files/, and were
// made at `since` (seconds since the epoch) or later: what a run killed between creating an
// info file and writing it leaves. Returns how many went.
int RemoveEmptyInfoFiles(FileSystem& fs, const std::string& trashDir, long long since);

// The entries of a trash folder whose info files carry `runTag`, with their original paths.
Status FindTaggedEntries(FileSystem& fs, const std::string& trashDir, const std::string& runTag,
                         const std::function<void(const TrashedEntry&)>& found);

}  // namespace tamsor
