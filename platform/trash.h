// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace tamsor {

// Where one trashed entry went.
struct TrashedEntry {
  std::string originalPath;  // absolute, the file system's bytes
  std::string trashDir;      // the trash folder that holds files/ and info/
  std::string name;          // its name in files/; info/NAME.trashinfo describes it
};

// On Windows: the Recycle Bin, through the shell (trash_win.cpp); an entry is handed to it by
// path only after that path is checked to name the very entry found through the handle.
//
// Elsewhere, the user's trash in the freedesktop.org layout (version 1.0): the home trash
// ($XDG_DATA_HOME/Trash) for entries on its file system, $topdir/.Trash/$uid (only below a real,
// sticky .Trash) or else $topdir/.Trash-$uid for entries on other mounts. An entry is never
// copied: where no trash on its own file system can be used, moving it fails.
//
// One object serves one run: it keeps the trash folders it opened and, per folder, the numbers
// it last gave to names, so that choosing a free name costs the same for the thousandth
// `vc60.idb` as for the first. Not thread-safe.
class TrashCan {
 public:
  // `runTag` (letters and digits; empty: none) goes into every info file as `X-Tamsor-Run=`,
  // a key other implementations ignore, so that the entries of a run can be found again even
  // where its history was never written.
  explicit TrashCan(FileSystem& fs, std::string runTag = {});
  ~TrashCan();
  TrashCan(const TrashCan&) = delete;
  TrashCan& operator=(const TrashCan&) = delete;

  // Moves the entry `name` of the open directory `dirfd` into the trash: its info file is
  // created (O_EXCL), written and closed without error first, then the entry is renamed from
  // `dirfd` into files/, never looked up again by path. `dirPath` is the directory's path as
  // the caller knows it; together with dirfd it tells when the directory changes (its real
  // place is asked of the kernel once per directory). On success fills *out; on failure
  // nothing moved and no info file is left behind. With `expected`, what moved must be that
  // very entry (device, inode, folder or not): anything else is moved back where it was
  // (never replacing) and the call fails with ESTALE; should it not go back, it stays in the
  // trash and *out says where.
  // `usage`: for a folder, the space it takes as du counts it, where the caller has measured
  // it (-1: not measured; WriteDirectorySizes then measures it in the trash). `knownFile`: the
  // caller met the entry as no folder, so what moved is not looked at to tell.
  Status MoveAt(int dirfd, const std::string& dirPath, const char* name, TrashedEntry* out,
                const FileStat* expected = nullptr, long long usage = -1, bool knownFile = false);

  // Records the space each folder moved in since the last call takes, in its trash folder's
  // cache of folder sizes, for other trash programs to read; the first failure, with the other
  // trash folders written all the same.
  Status WriteDirectorySizes();

  // Called with the path of each trash folder before the first entry moves into it, and
  // whether it is the home trash.
  std::function<void(const std::string& trashDir, bool home)> onFirstUse;

  const std::string& runTag() const { return m_tag; }

  // True when the absolute path (symbolic links resolved) is a trash folder or lies inside
  // one: the home trash, or a folder named `.Trash` or `.Trash-<digits>`.
  static bool PathInTrash(FileSystem& fs, const std::string& realPath);
  // True for a directory entry `name` of dirfd that is a trash folder: named `.Trash` or
  // `.Trash-<digits>`, or the home trash itself. Looks at the entry only when its name is one
  // the home trash may have.
  static bool IsTrashFolderAt(FileSystem& fs, int dirfd, const char* name);

 private:
  struct State;  // what the system's trash keeps between moves
  FileSystem& m_fs;
  std::string m_tag;
  std::unique_ptr<State> m_state;
};

// A random tag for a run (32 hex digits).
std::string NewRunTag();

// The trash that entries below the directory `dir` would go to when it is not the home trash
// (a trash at the top of the file system they are on, made there on first use); empty when
// it is the home trash (or the Recycle Bin), or cannot be told. Creates nothing.
std::string OtherTrashFor(FileSystem& fs, const std::string& dir);

enum class RestoreOutcome { kRestored, kNotInTrash, kFailed };

struct RestoreResult {
  RestoreOutcome outcome = RestoreOutcome::kFailed;
  Status why;
  bool isDirectory = false;
};

// The trash as undo sees it: what is still there, putting it back and, where the trash keeps
// run tags, what a killed run moved without recording it.
class TrashBin {
 public:
  virtual ~TrashBin() = default;
  // Whether the entry is still in the trash to be put back.
  virtual bool Holds(const TrashedEntry& entry) = 0;
  // Puts the entry back to its original path, creating missing parent folders. Never replaces
  // anything: an occupied original path fails and the entry stays in the trash. Where the trash
  // keeps run tags, an entry whose record carries another tag (`runTag` not empty) counts as not
  // in the trash. `isDirectory` (when given) tells what was put back.
  virtual RestoreOutcome Restore(const TrashedEntry& entry, const std::string& runTag, Status* why,
                                 bool* isDirectory) = 0;
  // How many entries RestoreAll should be given at once: more than one only where putting many
  // back together costs less than one by one (an undo can stop only between such groups).
  virtual std::size_t RestoreTogether() const { return 1; }
  // Restore for each entry, in order; a trash that puts many back at once more cheaply than one
  // by one does so.
  virtual std::vector<RestoreResult> RestoreAll(const std::vector<TrashedEntry>& entries,
                                                const std::string& runTag) {
    std::vector<RestoreResult> results(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      results[i].outcome = Restore(entries[i], runTag, &results[i].why, &results[i].isDirectory);
    }
    return results;
  }
  // The entries of `trashDir` whose records carry `runTag`; none where the trash keeps no tags.
  virtual Status FindTagged(const std::string& trashDir, const std::string& runTag,
                            const std::function<void(const TrashedEntry&)>& found) = 0;
  // Removes what a run killed in the middle of a move left in `trashDir` from `since` (seconds
  // since the epoch) on.
  virtual void RemoveLitter(const std::string& trashDir, long long since) = 0;
  // Deletes the entry from the trash for good, where its record carries `runTag` (another's
  // entry is never touched: EPERM); ENOENT when it is no longer there; ENOTSUP where this trash
  // leaves emptying to its own window.
  virtual Status Purge(const TrashedEntry& entry, const std::string& runTag) = 0;
  // After entries left the trash (purged, or put back): what the trash keeps about them is
  // brought up to date (the first failure is returned; the entries are gone all the same).
  virtual Status FinishRemovals() { return {}; }
  // The space the entry takes in the trash, in bytes (0 where that cannot be read).
  virtual long long SizeOf(const TrashedEntry& entry) = 0;
};

// This system's trash for undo: the freedesktop.org trash read through `fs`, or the Recycle
// Bin; the status when it cannot be read.
Result<std::unique_ptr<TrashBin>> OpenTrashBin(FileSystem& fs);

}  // namespace tamsor
