// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/trash.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tamsor {

// One run that moved entries into the trash.
struct HistoryRun {
  long long id = 0;
  std::string tag;                // also written into each of its info files
  long long started = 0;          // seconds since the epoch
  std::vector<std::string> dirs;  // the listed directories
  bool finished = false;          // false: the run was killed before it could say it ended
  long long entries = 0;          // entries recorded as moved
  long long restored = 0;         // entries put back by an undo
  long long emptied = 0;          // entries deleted from the trash for good
};

// What became of a recorded move; numbered as the stores keep it.
enum class EntryState { kInTrash = 0, kRestored = 1, kRestoring = 2, kEmptied = 3 };

// One recorded move.
struct HistoryEntry {
  long long id = 0;
  TrashedEntry entry;
  bool restored = false;
  // An undo began putting it back and was killed before it could record how that went.
  bool restoring = false;
  bool emptied = false;  // deleted from the trash for good
};

// What runs moved into the trash, so that they can be undone: an SQLite file (data, not
// settings) at $XDG_DATA_HOME/tamsor/history.sqlite3; on Windows, where the build has no
// SQLite, a journal of lines at %LOCALAPPDATA%\Tamsor\history.txt, each call's lines written
// at once. Every call is its own transaction, so a
// process killed at any point leaves the record of everything written before. Paths are kept
// as the file system's bytes. Not thread-safe; separate objects (and processes) may share a file.
class TrashHistory {
 public:
  ~TrashHistory();
  TrashHistory(const TrashHistory&) = delete;
  TrashHistory& operator=(const TrashHistory&) = delete;

  static std::string DefaultPath();
  // Whether a history file is there: reading one that is not needs no file made.
  static bool Exists(const std::string& path);
  // Opens the file, creating it and its folder (0700) when missing; the status when it cannot
  // be opened or is not a history. Every failure's errno says its kind (see SqliteStatus:
  // ENOSPC, EROFS, EACCES, EBUSY, EIO for a damaged file).
  static Result<std::unique_ptr<TrashHistory>> Open(const std::string& path);

  Status BeginRun(const std::vector<std::string>& dirs, long long started, const std::string& tag,
                  long long* runId);
  // Records a trash folder the run is about to use: the place to look for its entries when
  // the run never finished.
  Status AddTrashDir(long long runId, const std::string& trashDir);
  Status AddEntries(long long runId, const std::vector<TrashedEntry>& entries);
  // Marks the run finished; a run that moved nothing is forgotten.
  Status FinishRun(long long runId);
  // Sets the entries' state. An undo marks what it is about to put back kRestoring before it
  // moves anything, then each entry kRestored or back kInTrash: after a kill, the next undo
  // knows that those marked kRestoring and no longer in the trash were put back, not lost.
  Status MarkEntries(const std::vector<long long>& entryIds, EntryState state);

  // Newest first.
  Status Runs(std::vector<HistoryRun>* runs);
  // false in *found when there is no such run.
  Status Run(long long runId, HistoryRun* run, bool* found);
  Status Entries(long long runId, std::vector<HistoryEntry>* entries);
  Status TrashDirs(long long runId, std::vector<std::string>* dirs);

 private:
#ifdef _WIN32
  // A journal of lines, appended to and read back whole (trash_history_win.cpp).
  struct Journal;
  explicit TrashHistory(std::string path) : m_path(std::move(path)) {}
  Status Append(const std::string& lines);
  Status Load(Journal* journal);
  std::string m_path;
  std::map<long long, long long> m_nextEntry;  // per run this object began: its next entry
#else
  explicit TrashHistory(sqlite3* db) : m_db(db) {}
  Status Exec(const char* sql);
  // Runs `sql` once for each of `count` items, bound by `bind`, in one transaction: all or
  // nothing.
  Status EachInTransaction(const char* sql, std::size_t count,
                           const std::function<void(sqlite3_stmt*, std::size_t)>& bind);
  // The connection's last failure.
  Status Fail();
  sqlite3* m_db;
#endif
};

}  // namespace tamsor
