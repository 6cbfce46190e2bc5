// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/trash_history.h"

#include "platform/trash_freedesktop.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace tamsor {

namespace {

constexpr int kBusyTimeoutMs = 10000;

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

Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return Stmt(s);
}

void BindBlob(sqlite3_stmt* s, int i, const std::string& bytes) {
  sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

std::string ColumnBlob(sqlite3_stmt* s, int i) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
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

std::vector<std::string> SplitDirs(const std::string& blob) {
  std::vector<std::string> dirs;
  std::size_t pos = 0;
  while (pos < blob.size()) {
    const std::size_t end = blob.find('\0', pos);
    dirs.push_back(blob.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return dirs;
}

}  // namespace

TrashHistory::~TrashHistory() {
  sqlite3_close(m_db);
}

std::string TrashHistory::DefaultPath() {
  const std::string trash = HomeTrashPath();  // $XDG_DATA_HOME/Trash
  return trash.substr(0, trash.rfind('/')) + "/tamsor/history.sqlite3";
}

std::unique_ptr<TrashHistory> TrashHistory::Open(const std::string& path, Status* status) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    // The data folder and ours, private to the user.
    const std::string dir = path.substr(0, slash);
    std::size_t pos = 0;
    while ((pos = dir.find('/', pos + 1)) != std::string::npos)
      ::mkdir(dir.substr(0, pos).c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    *status = Status::Error(EIO, "cannot open the history " + path + ": " +
                                     (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<TrashHistory> history(new TrashHistory(db));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Closing would copy the log into the database, waiting on the disk at the end of every run;
  // the log is copied once it has grown instead, and every reader reads through it meanwhile.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // WAL: a commit costs no sync of its own, and readers never wait for the run that writes.
  Status s = history->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  if (s.ok()) s = history->Exec(kSchema);
  if (!s.ok()) {
    *status = Status::Error(s.errnum(), "the history " + path + " cannot be used: " + s.message());
    return nullptr;
  }
  *status = Status::Ok();
  return history;
}

Status TrashHistory::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return Status::Ok();
  std::string text = message ? message : sqlite3_errmsg(m_db);
  sqlite3_free(message);
  return Status::Error(EIO, text);
}

Status TrashHistory::Fail(const char* what) {
  return Status::Error(EIO, std::string(what) + ": " + sqlite3_errmsg(m_db));
}

Status TrashHistory::BeginRun(const std::vector<std::string>& dirs, long long started,
                              const std::string& tag, long long* runId) {
  Stmt s = Prepare(m_db, "INSERT INTO runs(tag, started, dirs) VALUES(?, ?, ?)");
  if (!s) return Fail("cannot record the run");
  sqlite3_bind_text(s.get(), 1, tag.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(s.get(), 2, started);
  BindBlob(s.get(), 3, JoinDirs(dirs));
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail("cannot record the run");
  *runId = sqlite3_last_insert_rowid(m_db);
  return Status::Ok();
}

Status TrashHistory::AddTrashDir(long long runId, const std::string& trashDir) {
  Stmt s = Prepare(m_db, "INSERT OR IGNORE INTO trash_dirs(run, path) VALUES(?, ?)");
  if (!s) return Fail("cannot record the trash folder");
  sqlite3_bind_int64(s.get(), 1, runId);
  BindBlob(s.get(), 2, trashDir);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail("cannot record the trash folder");
  return Status::Ok();
}

Status TrashHistory::AddEntries(long long runId, const std::vector<TrashedEntry>& entries) {
  return EachInTransaction(
      "INSERT INTO entries(run, original, trash_dir, name) VALUES(?, ?, ?, ?)", entries.size(),
      [&](sqlite3_stmt* s, std::size_t i) {
        sqlite3_bind_int64(s, 1, runId);
        BindBlob(s, 2, entries[i].originalPath);
        BindBlob(s, 3, entries[i].trashDir);
        BindBlob(s, 4, entries[i].name);
      },
      "cannot record what went to the trash");
}

Status TrashHistory::EachInTransaction(const char* sql, std::size_t count,
                                       const std::function<void(sqlite3_stmt*, std::size_t)>& bind,
                                       const char* what) {
  if (count == 0) return Status::Ok();
  if (Status s = Exec("BEGIN IMMEDIATE"); !s.ok()) return s;
  Stmt s = Prepare(m_db, sql);
  bool ok = s != nullptr;
  for (std::size_t i = 0; ok && i < count; ++i) {
    bind(s.get(), i);
    ok = sqlite3_step(s.get()) == SQLITE_DONE;
    sqlite3_reset(s.get());
  }
  if (!ok) {
    Status failed = Fail(what);
    s.reset();
    Exec("ROLLBACK");
    return failed;
  }
  s.reset();
  return Exec("COMMIT");
}

Status TrashHistory::FinishRun(long long runId) {
  Stmt s = Prepare(m_db,
                   "UPDATE runs SET finished = 1 WHERE id = ?1 AND EXISTS"
                   " (SELECT 1 FROM entries WHERE run = ?1)");
  Stmt d = Prepare(m_db,
                   "DELETE FROM runs WHERE id = ?1 AND NOT EXISTS"
                   " (SELECT 1 FROM entries WHERE run = ?1)");
  if (!s || !d) return Fail("cannot finish the run");
  sqlite3_bind_int64(s.get(), 1, runId);
  sqlite3_bind_int64(d.get(), 1, runId);
  if (sqlite3_step(s.get()) != SQLITE_DONE || sqlite3_step(d.get()) != SQLITE_DONE)
    return Fail("cannot finish the run");
  return Status::Ok();
}

Status TrashHistory::MarkRestored(const std::vector<long long>& entryIds) {
  return EachInTransaction(
      "UPDATE entries SET restored = 1 WHERE id = ?", entryIds.size(),
      [&](sqlite3_stmt* s, std::size_t i) { sqlite3_bind_int64(s, 1, entryIds[i]); },
      "cannot record the undo");
}

namespace {

constexpr const char* kRunColumns =
    "SELECT id, tag, started, dirs, finished,"
    " (SELECT COUNT(*) FROM entries WHERE run = runs.id),"
    " (SELECT COUNT(*) FROM entries WHERE run = runs.id AND restored = 1) FROM runs ";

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
  return r;
}

}  // namespace

Status TrashHistory::Runs(std::vector<HistoryRun>* runs) {
  runs->clear();
  Stmt s = Prepare(m_db, (std::string(kRunColumns) + "ORDER BY id DESC").c_str());
  if (!s) return Fail("cannot read the history");
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) runs->push_back(ReadRun(s.get()));
  return rc == SQLITE_DONE ? Status::Ok() : Fail("cannot read the history");
}

Status TrashHistory::Run(long long runId, HistoryRun* run, bool* found) {
  *found = false;
  Stmt s = Prepare(m_db, (std::string(kRunColumns) + "WHERE id = ?").c_str());
  if (!s) return Fail("cannot read the history");
  sqlite3_bind_int64(s.get(), 1, runId);
  const int rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) {
    *run = ReadRun(s.get());
    *found = true;
    return Status::Ok();
  }
  return rc == SQLITE_DONE ? Status::Ok() : Fail("cannot read the history");
}

Status TrashHistory::Entries(long long runId, std::vector<HistoryEntry>* entries) {
  entries->clear();
  Stmt s = Prepare(m_db,
                   "SELECT id, original, trash_dir, name, restored FROM entries"
                   " WHERE run = ? ORDER BY id");
  if (!s) return Fail("cannot read the history");
  sqlite3_bind_int64(s.get(), 1, runId);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    HistoryEntry e;
    e.id = sqlite3_column_int64(s.get(), 0);
    e.entry.originalPath = ColumnBlob(s.get(), 1);
    e.entry.trashDir = ColumnBlob(s.get(), 2);
    e.entry.name = ColumnBlob(s.get(), 3);
    e.restored = sqlite3_column_int(s.get(), 4) != 0;
    entries->push_back(std::move(e));
  }
  return rc == SQLITE_DONE ? Status::Ok() : Fail("cannot read the history");
}

Status TrashHistory::TrashDirs(long long runId, std::vector<std::string>* dirs) {
  dirs->clear();
  Stmt s = Prepare(m_db, "SELECT path FROM trash_dirs WHERE run = ?");
  if (!s) return Fail("cannot read the history");
  sqlite3_bind_int64(s.get(), 1, runId);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) dirs->push_back(ColumnBlob(s.get(), 0));
  return rc == SQLITE_DONE ? Status::Ok() : Fail("cannot read the history");
}

}  // namespace tamsor
