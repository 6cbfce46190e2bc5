// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dir_walk.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "platform/task_pool.h"
#include "scheme/rule_set.h"

namespace tamsor {

// Folders this near the top of a tree measured, removed or counted on a pool are split among
// its threads; below, each thread walks its part alone.
inline constexpr int kSplitDepth = 3;

// A folder holding a file of this name is never entered, and never removed as a whole.
inline constexpr char kKeepMarker[] = ".tamsorkeep";

// Whether the folder `name` of the open directory holds a kKeepMarker.
bool HoldsKeepMarker(FileSystem& fs, int dirfd, const char* name);

// What deleting an entry frees: the space a regular file or a link has allocated, when this is
// its last name; nothing when it has others.
long long FreedBytes(const FileStat& st);

// A file with several names, met while measuring.
struct LinkedFile {
  long long names = 0;  // all it has
  long long met = 0;    // those met inside the folder
  long long bytes = 0;  // what it has allocated
};

// What a folder holds, at every depth, found through handles without following links.
struct FolderMeasure {
  long long files = 0;             // everything but folders (links included)
  long long folders = 0;           // below it, not counting itself
  long long bytes = 0;             // what deleting it all frees
  long long usage = 0;             // the space it all takes, as du counts it (not the top folder)
  long long newestNs = LLONG_MIN;  // the latest modification time of it or anything in it
  bool keepMarker = false;         // a kKeepMarker somewhere inside
  std::string kept;                // the path of the first entry inside that `keep` named
  Status status;                   // not ok: some of it could not be read
  // Files with other names, by device and inode, until the measure is settled: each counts
  // once, and frees its space only when all its names are inside.
  std::map<std::pair<unsigned long long, unsigned long long>, LinkedFile> linked;
};
// Whether an entry inside a measured folder is to stay (an exclusion, a keep rule).
using KeepTest = std::function<bool(const WalkEntry& entry, bool isFolder)>;
// With a pool (not null) and no keep test, the folders near its top are measured side by side;
// the measure is the same.
FolderMeasure MeasureFolder(FileSystem& fs, int parentFd, const std::string& parentPath,
                            const char* name, const std::atomic<bool>* stop, const KeepTest* keep,
                            TaskPool* pool);

// Deletes the folder `name` of the open directory `parentFd` with all it holds, permanently,
// deepest first, every entry reached through handles; a link is removed as a link. Ok when the
// folder itself went; else the first failure (what could be removed is gone). With a pool
// (not null), the folders near its top are removed side by side on the pool's threads; what
// goes is the same.
Status RemoveFolderTree(FileSystem& fs, int parentFd, const std::string& parentPath,
                        const char* name, TaskPool* pool);

}  // namespace tamsor
