// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/trash_history.h"

#include "platform/sqlite_status.h"
#include "platform/trash_freedesktop.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace tamsor {

namespace {

// Keeps a record of trash runs in an SQLite database, so that a later undo can look up what was
// moved and where it went. A run gets its row and id from BeginRun; trash folders and entries are
// then stored under that id, and FinishRun either marks the row or deletes it. Reads rebuild the
// structs by column position, so each SELECT and the code that reads it must change together. The
// methods share one connection and its last-error state, so Fail has to come before any other call
// on that connection.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS runs("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " tag TEXT NOT NULL,"
    " started INTEGER NOT NULL,"
    " dirs BLOB NOT NULL,"
    " finished INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS trash_dirs("
    " run INTEGER NOT NULL,"
    " path BLOB NOT NULL,"
    " UNIQUE(run, path));"
    "CREATE TABLE IF NOT EXISTS entries("
    " id INTEGER PRIMARY KEY,"
    " run INTEGER NOT NULL,"
    " original BLOB NOT NULL,"
    " trash_dir BLOB NOT NULL,"
    " name BLOB NOT NULL,"
    " restored INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS entries_run ON entries(run);";

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// The result is null when the SQL cannot be prepared; callers test for that and turn it into a
// status with Fail.
Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return Stmt(s);
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as the result of JoinDirs
// may be passed. An empty string still has a non-null data(), so it is stored as a zero-length
// blob and not as NULL, which the NOT NULL columns would reject.
void BindBlob(sqlite3_stmt* s, int i, const std::string& bytes) {
  sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

std::string ColumnBlob(sqlite3_stmt* s, int i) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
  // SQLite gives a null pointer for a zero-length blob as well as for NULL; both come back as an
  // empty string.
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Directory lists are kept as one blob, each path ended by a NUL (no path holds one).
std::string JoinDirs(const std::vector<std::string>& dirs) {
  std::string out;
  for (const std::string& d : dirs) {
    out += d;
    out += '\0';
  }
  return out;
}

// Reverses JoinDirs: the six bytes "/a", NUL, "/b", NUL give "/a" and "/b", and the loop stops
// when pos reaches 6. An empty blob gives an empty list.
std::vector<std::string> SplitDirs(const std::string& blob) {
  std::vector<std::string> dirs;
  std::size_t pos = 0;
  while (pos < blob.size()) {
    const std::size_t end = blob.find('\0', pos);
    dirs.push_back(blob.substr(pos, end - pos));
    // Without a closing NUL the rest of the blob is the last path. Going on would wrap npos + 1
    // round to 0 and start over.
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return dirs;
}

}  // namespace

TrashHistory::~TrashHistory() {
  // sqlite3_close refuses to close while statements are open. Each Stmt is local to the method
  // that prepares it, so it is finalized before this runs.
  sqlite3_close(m_db);
}

std::string TrashHistory::DefaultPath() {
  const std::string trash = HomeTrashPath();  // $XDG_DATA_HOME/Trash
  // Swaps the last path component: "/home/u/.local/share/Trash" gives
  // "/home/u/.local/share/tamsor/history.sqlite3".
  return trash.substr(0, trash.rfind('/')) + "/tamsor/history.sqlite3";
}

bool TrashHistory::Exists(const std::string& path) {
  struct stat st {};
  // Any stat failure counts as absent, including a folder on the way that may not be searched.
  return ::stat(path.c_str(), &st) == 0;
}

Result<std::unique_ptr<TrashHistory>> TrashHistory::Open(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    // The data folder and ours, private to the user.
    const std::string dir = path.substr(0, slash);
    std::size_t pos = 0;
    // Makes each parent from the top down: for "/a/b/c" this loop makes "/a" and "/a/b", and the
    // call after it makes the whole path. Searching from pos + 1 skips the leading slash. Results
    // are ignored because the folders usually exist already; a real failure shows when the store
    // is opened.
    while ((pos = dir.find('/', pos + 1)) != std::string::npos)
      ::mkdir(dir.substr(0, pos).c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
  }
  Status opened;
  sqlite3* db = OpenSqliteStore(path, &opened);
  if (!db) return opened;
  // The object owns the connection from here, so a failing schema closes it on return.
  std::unique_ptr<TrashHistory> history(new TrashHistory(db));
  if (Status s = history->Exec(kSchema); !s.ok()) return s;
  return history;
}

Status TrashHistory::Exec(const char* sql) {
  return SqliteStatus(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db);
}

// Must be called straight after the failing call, since the next call on the connection replaces
// its error code. A caller that knows it failed never gets an ok status back: EIO stands in when
// the connection reports no error.
Status TrashHistory::Fail() {
  Status s = SqliteStatus(sqlite3_errcode(m_db), m_db);
  return s.ok() ? Status::Error(EIO) : s;
}

Status TrashHistory::BeginRun(const std::vector<std::string>& dirs, long long started,
                              const std::string& tag, long long* runId) {
  Stmt s = Prepare(m_db, "INSERT INTO runs(tag, started, dirs) VALUES(?, ?, ?)");
  if (!s) return Fail();
  sqlite3_bind_text(s.get(), 1, tag.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(s.get(), 2, started);
  BindBlob(s.get(), 3, JoinDirs(dirs));
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail();
  *runId = sqlite3_last_insert_rowid(m_db);
  return Status::Ok();
}

Status TrashHistory::AddTrashDir(long long runId, const std::string& trashDir) {
  // The UNIQUE(run, path) constraint with OR IGNORE makes recording the same folder again for a
  // run a success that adds no row.
  Stmt s = Prepare(m_db, "INSERT OR IGNORE INTO trash_dirs(run, path) VALUES(?, ?)");
  if (!s) return Fail();
  sqlite3_bind_int64(s.get(), 1, runId);
  BindBlob(s.get(), 2, trashDir);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail();
  return Status::Ok();
}

Status TrashHistory::AddEntries(long long runId, const std::vector<TrashedEntry>& entries) {
  return EachInTransaction("INSERT INTO entries(run, original, trash_dir, name) VALUES(?, ?, ?, ?)",
                           entries.size(), [&](sqlite3_stmt* s, std::size_t i) {
                             sqlite3_bind_int64(s, 1, runId);
                             BindBlob(s, 2, entries[i].originalPath);
                             BindBlob(s, 3, entries[i].trashDir);
                             BindBlob(s, 4, entries[i].name);
                           });
}

Status TrashHistory::EachInTransaction(
    const char* sql, std::size_t count,
    const std::function<void(sqlite3_stmt*, std::size_t)>& bind) {
  if (count == 0) return Status::Ok();
  // IMMEDIATE takes the write lock at once, so a busy database fails here, before any row is
  // bound.
  if (Status s = Exec("BEGIN IMMEDIATE"); !s.ok()) return s;
  Stmt s = Prepare(m_db, sql);
  bool ok = s != nullptr;
  for (std::size_t i = 0; ok && i < count; ++i) {
    bind(s.get(), i);
    ok = sqlite3_step(s.get()) == SQLITE_DONE;
    // A statement must be reset before it is bound and stepped again. This runs after a failed
    // step too, and the connection keeps that step's error for Fail.
    sqlite3_reset(s.get());
  }
  if (!ok) {
    // Read before the ROLLBACK, which would replace the error code. The statement is finalized in
    // between so that nothing is pending when the transaction ends.
    Status failed = Fail();
    s.reset();
    // The status is dropped: SQLite may have rolled back by itself already, on a full disk for
    // instance, and then this fails while the first error is the one to report.
    Exec("ROLLBACK");
    return failed;
  }
  s.reset();
  return Exec("COMMIT");
}

Status TrashHistory::FinishRun(long long runId) {
  // The two statements have opposite conditions: a run with three entries is updated and not
  // deleted, a run with none only deleted. ?1 appears twice in each but is bound once.
  Stmt s = Prepare(m_db,
                   "UPDATE runs SET finished = 1 WHERE id = ?1 AND EXISTS"
                   " (SELECT 1 FROM entries WHERE run = ?1)");
  // The run's trash_dirs rows stay. AUTOINCREMENT in the schema keeps the deleted id from being
  // reused, so no later run inherits them.
  Stmt d = Prepare(m_db,
                   "DELETE FROM runs WHERE id = ?1 AND NOT EXISTS"
                   " (SELECT 1 FROM entries WHERE run = ?1)");
  if (!s || !d) return Fail();
  sqlite3_bind_int64(s.get(), 1, runId);
  sqlite3_bind_int64(d.get(), 1, runId);
  if (sqlite3_step(s.get()) != SQLITE_DONE || sqlite3_step(d.get()) != SQLITE_DONE) return Fail();
  return Status::Ok();
}

// The column `restored` holds an EntryState.
Status TrashHistory::MarkEntries(const std::vector<long long>& entryIds, EntryState state) {
  return EachInTransaction("UPDATE entries SET restored = ? WHERE id = ?", entryIds.size(),
                           [&](sqlite3_stmt* s, std::size_t i) {
                             sqlite3_bind_int(s, 1, static_cast<int>(state));
                             sqlite3_bind_int64(s, 2, entryIds[i]);
                           });
}

namespace {

// ReadRun takes these columns by position. The literals 1 and 3 are EntryState::kRestored and
// kEmptied and must follow the enum. The callers append their WHERE or ORDER BY after the trailing
// space.
constexpr const char* kRunColumns =
    "SELECT id, tag, started, dirs, finished,"
    " (SELECT COUNT(*) FROM entries WHERE run = runs.id),"
    " (SELECT COUNT(*) FROM entries WHERE run = runs.id AND restored = 1),"
    " (SELECT COUNT(*) FROM entries WHERE run = runs.id AND restored = 3) FROM runs ";

HistoryRun ReadRun(sqlite3_stmt* s) {
  HistoryRun r;
  r.id = sqlite3_column_int64(s, 0);
  const auto* tag = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  r.tag = tag ? tag : "";
  r.started = sqlite3_column_int64(s, 2);
  r.dirs = SplitDirs(ColumnBlob(s, 3));
  r.finished = sqlite3_column_int(s, 4) != 0;
  r.entries = sqlite3_column_int64(s, 5);
  r.restored = sqlite3_column_int64(s, 6);
  r.emptied = sqlite3_column_int64(s, 7);
  return r;
}

}  // namespace

Status TrashHistory::Runs(std::vector<HistoryRun>* runs) {
  runs->clear();
  // Ids only grow, so descending id is newest first.
  Stmt s = Prepare(m_db, (std::string(kRunColumns) + "ORDER BY id DESC").c_str());
  if (!s) return Fail();
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) runs->push_back(ReadRun(s.get()));
  // The loop also ends on an error; only SQLITE_DONE means all rows were read. After a failure the
  // list holds the rows read until then.
  return rc == SQLITE_DONE ? Status::Ok() : Fail();
}

Status TrashHistory::Run(long long runId, HistoryRun* run, bool* found) {
  *found = false;
  Stmt s = Prepare(m_db, (std::string(kRunColumns) + "WHERE id = ?").c_str());
  if (!s) return Fail();
  sqlite3_bind_int64(s.get(), 1, runId);
  const int rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) {
    *run = ReadRun(s.get());
    *found = true;
    return Status::Ok();
  }
  // No row is not an error: the status is ok and *found stays false.
  return rc == SQLITE_DONE ? Status::Ok() : Fail();
}

Status TrashHistory::Entries(long long runId, std::vector<HistoryEntry>* entries) {
  entries->clear();
  Stmt s = Prepare(m_db,
                   "SELECT id, original, trash_dir, name, restored FROM entries"
                   " WHERE run = ? ORDER BY id");
  if (!s) return Fail();
  sqlite3_bind_int64(s.get(), 1, runId);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    HistoryEntry e;
    e.id = sqlite3_column_int64(s.get(), 0);
    e.entry.originalPath = ColumnBlob(s.get(), 1);
    e.entry.trashDir = ColumnBlob(s.get(), 2);
    e.entry.name = ColumnBlob(s.get(), 3);
    // One stored number becomes three flags, at most one of them true; kInTrash leaves all three
    // false.
    const int state = sqlite3_column_int(s.get(), 4);
    e.restored = state == static_cast<int>(EntryState::kRestored);
    e.restoring = state == static_cast<int>(EntryState::kRestoring);
    e.emptied = state == static_cast<int>(EntryState::kEmptied);
    entries->push_back(std::move(e));
  }
  return rc == SQLITE_DONE ? Status::Ok() : Fail();
}

Status TrashHistory::TrashDirs(long long runId, std::vector<std::string>* dirs) {
  dirs->clear();
  Stmt s = Prepare(m_db, "SELECT path FROM trash_dirs WHERE run = ?");
  if (!s) return Fail();
  sqlite3_bind_int64(s.get(), 1, runId);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) dirs->push_back(ColumnBlob(s.get(), 0));
  return rc == SQLITE_DONE ? Status::Ok() : Fail();
}

}  // namespace tamsor
