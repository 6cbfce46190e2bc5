// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/registry.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/sqlite_status.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Keeps a tree of keys with named, typed values in one SQLite file, reached through a single
// connection that Open sets up; without it the database calls answer EINVAL. A key is one row
// holding its full backslash-separated path, so the tree exists only in the text of the paths, and
// matching ignores the case of ASCII letters. Callers turn a path into an id by finding or
// creating the key, then read and write values by that id, while subtree work goes by path.
// Changes spanning several statements run in savepoints, which nest inside a caller's Begin and
// Commit or stand alone.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY,"
    " path TEXT NOT NULL UNIQUE COLLATE NOCASE);"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY,"
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " kind INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, name));";

// Finalizes a statement on every way out of a method, early error returns included.
struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* s = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  out.reset(s);
  return rc;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this returns. Empty text
// binds as '' and not NULL, so it satisfies NOT NULL and can still be matched with "=".
void BindText(sqlite3_stmt* s, int i, const std::u16string& text) {
  const std::string utf8 = Utf16ToUtf8(text);
  sqlite3_bind_text(s, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

std::u16string ColumnText(sqlite3_stmt* s, int i) {
  // The text is fetched before its size: the fetch may convert the value, and sqlite3_column_bytes
  // then counts the converted bytes.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return p ? Utf8ToUtf16(std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))))
           : std::u16string();
}

std::string ColumnBlob(sqlite3_stmt* s, int i) {
  // SQLite gives a null pointer for a zero-length blob, which becomes an empty string here.
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Creates each prefix in turn, outermost first: "/a/b" makes "/a", then "/a/b". The leading '/' is
// skipped, and a name that already exists counts as made.
bool MakeDirs(const std::string& dir) {
  std::string partial;
  for (std::size_t i = 0; i <= dir.size(); ++i) {
    if (i == dir.size() || (dir[i] == '/' && i > 0)) {
      partial = dir.substr(0, i);
      if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

std::string RegistryPath() {
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored, so the store's place never depends on the current
  // directory through it.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the user's passwd entry, and to "/" when there is none.
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : "/";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/tamsor/registry.sqlite3";
}

bool RegistryExists() {
  struct stat st {};
  return ::stat(RegistryPath().c_str(), &st) == 0;
}

Status Registry::Open(const std::string& path, bool create) {
  // Closing first means that a failed Open leaves the object closed, even if it held another store
  // before.
  Close();
  const std::string file = path.empty() ? RegistryPath() : path;
  // Reading leaves no store behind where there was none.
  if (struct stat st{}; !create && ::stat(file.c_str(), &st) != 0) return Status::Error(ENOENT);
  const std::size_t slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(file.substr(0, slash))) {
    return Status::Error(EACCES);
  }
  Status err;
  // The handle and the status are checked apart: a handle that comes with a failed status skips
  // the schema and is released by Close below.
  m_db = OpenSqliteStore(file, &err);
  if (!m_db) return err;
  if (err.ok()) err = Exec(kSchema);
  if (!err.ok()) Close();
  return err;
}

void Registry::Close() {
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
}

Status Registry::Exec(const char* sql) {
  if (!m_db) return Status::Error(EINVAL);
  return SqliteStatus(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db);
}

Status Registry::Begin() {
  // IMMEDIATE takes the write lock now, so that another writer is met here and not at the first
  // change halfway through the transaction.
  return Exec("BEGIN IMMEDIATE");
}
Status Registry::Commit() {
  return Exec("COMMIT");
}
void Registry::Rollback() {
  // SQLite ends a transaction by itself after some errors; autocommit is then on again and there
  // is nothing left to roll back.
  if (m_db && !sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
}

Status Registry::CreateKey(const std::u16string& keyPath, KeyId* id) {
  if (!m_db || keyPath.empty()) return Status::Error(EINVAL);
  // Success and every failure but ENOENT end here; only a key known to be missing goes on to the
  // inserts.
  if (Status found = FindKey(keyPath, id); found.errnum() != ENOENT) return found;

  Status err = Exec("SAVEPOINT create_key");
  if (!err.ok()) return err;
  Stmt insert;
  int rc = Prepare(m_db, "INSERT OR IGNORE INTO keys(path) VALUES(?1)", insert);
  // The key and each missing ancestor, so that enumerating a parent finds it.
  for (std::size_t i = 0; rc == SQLITE_OK && i <= keyPath.size(); ++i) {
    // Each separator ends one prefix, and so does the end of the path: "A\B\C" inserts "A" (i=1),
    // "A\B" (i=3) and "A\B\C" (i=5). OR IGNORE passes over those already there.
    if (i < keyPath.size() && keyPath[i] != u'\\') continue;
    sqlite3_reset(insert.get());
    BindText(insert.get(), 1, keyPath.substr(0, i));
    rc = sqlite3_step(insert.get());
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  insert.reset();
  if (rc == SQLITE_OK) err = FindKey(keyPath, id);
  if (rc != SQLITE_OK || !err.ok()) {
    if (rc != SQLITE_OK) err = SqliteStatus(rc, m_db);
    // ROLLBACK TO undoes the inserts but leaves the savepoint open, so it has to be released as
    // well.
    Exec("ROLLBACK TO create_key; RELEASE create_key");
    return err;
  }
  return Exec("RELEASE create_key");
}

Status Registry::FindKey(const std::u16string& keyPath, KeyId* id) {
  if (!m_db || keyPath.empty()) return Status::Error(EINVAL);
  Stmt select;
  int rc = Prepare(m_db, "SELECT id FROM keys WHERE path = ?1", select);
  if (rc != SQLITE_OK) return SqliteStatus(rc, m_db);
  BindText(select.get(), 1, keyPath);
  rc = sqlite3_step(select.get());
  if (rc == SQLITE_ROW) {
    *id = sqlite3_column_int64(select.get(), 0);
    return {};
  }
  // No row means ENOENT, which CreateKey relies on to tell a missing key from a failure; *id is
  // left as it was.
  return rc == SQLITE_DONE ? Status::Error(ENOENT) : SqliteStatus(rc, m_db);
}

Status Registry::QueryValue(KeyId key, const std::u16string& name, std::uint32_t* kind,
                            std::string* data, std::size_t cbMax) {
  if (!m_db) return Status::Error(EINVAL);
  Stmt s;
  int rc = Prepare(m_db, "SELECT kind, data FROM vals WHERE key = ?1 AND name = ?2", s);
  if (rc != SQLITE_OK) return SqliteStatus(rc, m_db);
  sqlite3_bind_int64(s.get(), 1, key);
  BindText(s.get(), 2, name);
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return Status::Error(ENOENT);
  if (rc != SQLITE_ROW) return SqliteStatus(rc, m_db);
  // The size is checked before anything is written, so an EOVERFLOW leaves both outputs untouched.
  // Data of exactly cbMax bytes fits.
  if (static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1)) > cbMax)
    return Status::Error(EOVERFLOW);
  if (kind) *kind = static_cast<std::uint32_t>(sqlite3_column_int64(s.get(), 0));
  if (data) *data = ColumnBlob(s.get(), 1);
  return {};
}

Status Registry::SetValue(KeyId key, const std::u16string& name, std::uint32_t kind,
                          const std::string& data) {
  if (!m_db) return Status::Error(EINVAL);
  Stmt s;
  // Updating in place keeps the row's id, so an overwritten value keeps its position in EnumValue.
  int rc = Prepare(m_db,
                   "INSERT INTO vals(key, name, kind, data) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(key, name) DO UPDATE SET kind = excluded.kind, "
                   "data = excluded.data",
                   s);
  if (rc != SQLITE_OK) return SqliteStatus(rc, m_db);
  sqlite3_bind_int64(s.get(), 1, key);
  BindText(s.get(), 2, name);
  sqlite3_bind_int64(s.get(), 3, kind);
  sqlite3_bind_blob(s.get(), 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
  return SqliteStatus(sqlite3_step(s.get()), m_db);
}

Status Registry::DeleteValue(KeyId key, const std::u16string& name) {
  if (!m_db) return Status::Error(EINVAL);
  Stmt s;
  const int rc = Prepare(m_db, "DELETE FROM vals WHERE key = ?1 AND name = ?2", s);
  if (rc != SQLITE_OK) return SqliteStatus(rc, m_db);
  sqlite3_bind_int64(s.get(), 1, key);
  BindText(s.get(), 2, name);
  // Deleting a name that is not there changes no row and ends like any other delete, not with
  // ENOENT.
  return SqliteStatus(sqlite3_step(s.get()), m_db);
}

Status Registry::QueryInfoKey(KeyId key, std::uint32_t* values) {
  if (!m_db) return Status::Error(EINVAL);
  Stmt s;
  // count(*) yields a row even when nothing matches, so an unknown key reports 0 values.
  int rc = Prepare(m_db, "SELECT count(*) FROM vals WHERE key = ?1", s);
  if (rc != SQLITE_OK) return SqliteStatus(rc, m_db);
  sqlite3_bind_int64(s.get(), 1, key);
  rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW) return SqliteStatus(rc, m_db);
  *values = static_cast<std::uint32_t>(sqlite3_column_int64(s.get(), 0));
  return {};
}

Status Registry::EnumValue(KeyId key, std::uint32_t index, std::size_t cchNameMax,
                           std::u16string* name, std::uint32_t* kind, std::string* data,
                           std::size_t cbMax) {
  if (!m_db) return Status::Error(EINVAL);
  Stmt s;
  // The index is a position in id order, counted afresh on each call: after value 0 is deleted,
  // the former value 1 answers to index 0, so deleting while counting upward skips values.
  int rc = Prepare(m_db,
                   "SELECT name, kind, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 "
                   "OFFSET ?2",
                   s);
  if (rc != SQLITE_OK) return SqliteStatus(rc, m_db);
  sqlite3_bind_int64(s.get(), 1, key);
  sqlite3_bind_int64(s.get(), 2, index);
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return Status::Error(ENOENT);
  if (rc != SQLITE_ROW) return SqliteStatus(rc, m_db);
  const std::u16string n = ColumnText(s.get(), 0);
  // cchNameMax counts UTF-16 units including a terminator: a name of 5 units needs 6.
  if (n.size() + 1 > cchNameMax) return Status::Error(EOVERFLOW);
  if (static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 2)) > cbMax)
    return Status::Error(EOVERFLOW);
  if (name) *name = n;
  if (kind) *kind = static_cast<std::uint32_t>(sqlite3_column_int64(s.get(), 1));
  if (data) *data = ColumnBlob(s.get(), 2);
  return {};
}

Status Registry::DeleteTree(const std::u16string& keyPath) {
  if (!m_db || keyPath.empty()) return Status::Error(EINVAL);
  Status err = Exec("SAVEPOINT delete_tree");
  if (!err.ok()) return err;
  // Matches the key and all below it. For "A\B" the first 4 characters must equal "A\B\", which
  // takes "a\b\c" but not "A\BC". Unlike LIKE, substr gives '%' and '_' in a name no special
  // meaning.
  constexpr const char* kMatch =
      "(path = ?1 OR substr(path, 1, length(?1) + 1) = ?1 || '\\' COLLATE NOCASE)";
  const std::string valsSql =
      std::string("DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE ") + kMatch + ")";
  const std::string keysSql = std::string("DELETE FROM keys WHERE ") + kMatch;
  int rc = SQLITE_OK;
  // Values go first, because their statement finds them through the key rows that the second one
  // deletes; the schema has no cascade to do it.
  for (const std::string& sql : {valsSql, keysSql}) {
    Stmt s;
    rc = Prepare(m_db, sql.c_str(), s);
    if (rc != SQLITE_OK) break;
    BindText(s.get(), 1, keyPath);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) break;
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    Exec("ROLLBACK TO delete_tree; RELEASE delete_tree");
    return SqliteStatus(rc, m_db);
  }
  return Exec("RELEASE delete_tree");
}

// Gives the full paths of all descendants, not just direct children, and leaves out the key
// itself. Parents precede their children, as CreateKey inserts them in that order.
Status Registry::EnumSubKeys(const std::u16string& keyPath, std::vector<std::u16string>* paths) {
  if (!m_db) return Status::Error(EINVAL);
  Stmt s;
  int rc = Prepare(m_db,
                   "SELECT path FROM keys WHERE substr(path, 1, length(?1) + 1) = ?1 || '\\' "
                   "COLLATE NOCASE ORDER BY id",
                   s);
  if (rc != SQLITE_OK) return SqliteStatus(rc, m_db);
  BindText(s.get(), 1, keyPath);
  paths->clear();
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) paths->push_back(ColumnText(s.get(), 0));
  // The loop also stops on an error, and paths then holds the rows read so far.
  return rc == SQLITE_DONE ? Status() : SqliteStatus(rc, m_db);
}

}  // namespace tamsor
