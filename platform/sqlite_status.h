// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "platform/status.h"

struct sqlite3;

namespace tamsor {

// The phrases a store failure is said in; report/ words each in the user's language.
inline constexpr const char* kStoreFullText = "the disk that holds it is full";
inline constexpr const char* kStoreReadOnlyText = "it is read-only";
inline constexpr const char* kStoreNoAccessText =
    "it cannot be opened (no permission, or not a file)";
inline constexpr const char* kStoreLockedText =
    "another program holds it locked (try again when that program has finished)";
inline constexpr const char* kStoreDamagedText = "it is damaged or is not a database";

// The Status for an SQLite result code, its errno saying what kind of failure it is: ENOSPC a
// full disk, EROFS a read-only file or file system, EACCES a file that cannot be opened, EBUSY
// a lock another connection holds, EIO a damaged file or one that is not a database; another
// errno (from the system call that failed) for other input and output errors. The message is
// the kind's phrase above. Ok for SQLITE_OK, SQLITE_ROW and SQLITE_DONE. `db` may be null.
Status SqliteStatus(int rc, sqlite3* db);

// Opens `path` (read and write, creating it) for one thread's use, with a rollback journal that
// is deleted after each write: the store keeps no file beside it between calls and never maps
// one into memory (a shared-memory index on a full disk kills the process with SIGBUS). A store
// left in write-ahead-log mode is folded back without mapping its index. nullptr with *status
// set on failure.
sqlite3* OpenSqliteStore(const std::string& path, Status* status);

}  // namespace tamsor
