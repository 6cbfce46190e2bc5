// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/sqlite_status.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamsor {

namespace {

constexpr int kBusyTimeoutMs = 10000;

Status Exec(sqlite3* db, const char* sql) {
  return SqliteStatus(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

}  // namespace

Status SqliteStatus(int rc, sqlite3* db) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return Status::Ok();
    case SQLITE_FULL:
      return Status::Error(ENOSPC, kStoreFullText);
    case SQLITE_READONLY:
      return Status::Error(EROFS, kStoreReadOnlyText);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Status::Error(EACCES, kStoreNoAccessText);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Status::Error(EBUSY, kStoreLockedText);
    case SQLITE_IOERR: {
      // A failed write may be a full disk or a read-only file system the code does not name.
      const int sys = db ? sqlite3_system_errno(db) : 0;
      if (sys == ENOSPC || sys == EDQUOT) return Status::Error(ENOSPC, kStoreFullText);
      if (sys == EROFS) return Status::Error(EROFS, kStoreReadOnlyText);
      if (sys != 0) return Status::Error(sys);
      return Status::Error(EIO);
    }
    default:
      return Status::Error(EIO, kStoreDamagedText);
  }
}

sqlite3* OpenSqliteStore(const std::string& path, Status* status) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    *status = SqliteStatus(rc, db);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // In exclusive locking mode SQLite keeps a write-ahead log's index in its own memory, so a
  // store an older version left in that mode is folded back without mapping its -shm file.
  // The first read finds the store's journal mode.
  Status s = Exec(db, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM sqlite_master");
  sqlite3_stmt* query = nullptr;
  bool wal = false;
  if (s.ok()) {
    s = SqliteStatus(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &query, nullptr), db);
  }
  if (s.ok()) {
    const int step = sqlite3_step(query);
    if (step == SQLITE_ROW) {
      const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
      wal = mode && std::strcmp(mode, "wal") == 0;
    } else {
      s = SqliteStatus(step, db);
    }
  }
  sqlite3_finalize(query);
  if (s.ok() && wal) {
    s = Exec(db, "PRAGMA journal_mode=DELETE");
    // The exclusive lock is still held: no other connection can be using the index file.
    if (s.ok()) ::unlink((path + "-shm").c_str());
  }
  if (s.ok()) s = Exec(db, "PRAGMA locking_mode=NORMAL; PRAGMA journal_mode=DELETE");
  if (s.ok()) s = Exec(db, "PRAGMA synchronous=NORMAL");
  if (!s.ok()) {
    *status = s;
    sqlite3_close(db);
    return nullptr;
  }
  *status = Status::Ok();
  return db;
}

}  // namespace tamsor
