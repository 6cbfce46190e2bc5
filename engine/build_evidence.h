// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <vector>

#include "engine/reason.h"
#include "platform/file_system.h"
#include "scheme/rule_set.h"

namespace tamsor {

// An entry a guard is tested for: `name` in the open directory `parentFd` at `parentPath`.
struct GuardSite {
  int parentFd = -1;
  const std::string* parentPath = nullptr;
  const char* name = nullptr;
  // The folders from the listed directory (its own name first) down to the parent, for under:.
  const std::vector<std::u16string>* ancestors = nullptr;
};

// The first of the guard's alternatives that holds for the entry (see rule_set.h); 0 when the
// rule has none; -1 when none holds. A test on something that cannot be read never holds,
// whatever its kind, so that doubt always leaves the entry.
int GuardHolds(FileSystem& fs, const GuardSite& site, const std::vector<Guard>& guards);

// Whether the guard's answer for one file holds for every other file of its folder: nothing
// in it depends on the file's own name.
bool GuardSameForFolder(const std::vector<Guard>& guards, std::u16string_view name);

// Why the folder `name` of the open directory is somebody's project rather than build output:
// kProjectFile with the file's name for a project file of any toolchain (a Makefile only when no
// generator wrote it), kVersionControl for a version-control folder at its top; empty when
// there is none there. A folder that cannot be read gives kEvidenceUnreadable.
Reason ProjectEvidence(FileSystem& fs, int parentFd, const char* name);

// Up to `limit` bytes from the start of the regular file `name` of the open directory (never
// through a link, never waiting on a FIFO); false when it cannot be read. `seen`, when given,
// gets what the opened entry is, whatever it is, once it could be opened (else it is untouched).
bool ReadHead(FileSystem& fs, int dirfd, const char* name, std::size_t limit, std::string* out,
              FileStat* seen = nullptr);

// Whether builds and people both give folders this name (build, out, bin, vendor...), in any
// case: in a git work tree such a folder goes whole only where git ignores it.
bool OutputOrOwnFolderName(const char* name);

// Whether the version-control folder names: never entered, never deleted.
bool IsVersionControlFolder(const char* name);

}  // namespace tamsor
