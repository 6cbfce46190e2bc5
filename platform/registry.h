// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"

struct sqlite3;

namespace tamsor {

// A small registry: keys named by backslash-separated paths, each holding named values with a
// kind and raw bytes, enumerated in creation order. Stored per user in one SQLite database,
// $XDG_CONFIG_HOME/tamsor/registry.sqlite3 (~/.config by default). Key paths and value names
// compare without regard to ASCII case, as the registry's do.

// What a stored value holds, numbered as the Windows registry numbers its kinds: the stores on
// disk keep these numbers.
inline constexpr std::uint32_t kStringValue = 1;  // UTF-16 text ending in a NUL
inline constexpr std::uint32_t kDwordValue = 4;   // four bytes, little-endian

// The database file of the current user.
std::string RegistryPath();
// Whether the current user's store exists yet (reading never makes it); the Windows registry
// always does.
bool RegistryExists();

// One open connection to the database. Every call outside Begin/Commit is a transaction of its
// own; two processes that write at once wait for each other (up to a few seconds) instead of
// failing. A file that is not a database, or a damaged one, makes every call fail with EIO and
// is never replaced; every failure's errno says its kind (see SqliteStatus). On Windows, the real
// registry below HKEY_CURRENT_USER.
class Registry {
 public:
  using KeyId = std::int64_t;

  Registry() = default;
  ~Registry() { Close(); }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Opens (creating the folder and the file on first use, unless `create` is false: ENOENT
  // then) the database at `path`, or at RegistryPath() when empty.
  Status Open(const std::string& path = std::string(), bool create = true);
  void Close();

  // Create-or-open: the key and its missing ancestors are created.
  Status CreateKey(const std::u16string& keyPath, KeyId* id);
  // Opens a key that is there; ENOENT, and nothing created, when it is not.
  Status FindKey(const std::u16string& keyPath, KeyId* id);
  // ENOENT when absent; EOVERFLOW (and nothing copied) when the data is longer than cbMax
  // bytes.
  Status QueryValue(KeyId key, const std::u16string& name, std::uint32_t* kind, std::string* data,
                    std::size_t cbMax);
  // Creates the value at the end of the key's order, or replaces kind and data in place.
  Status SetValue(KeyId key, const std::u16string& name, std::uint32_t kind,
                  const std::string& data);
  Status QueryInfoKey(KeyId key, std::uint32_t* values);
  // The value at `index` in creation order. ENOENT past the end; EOVERFLOW when the name is
  // longer than cchNameMax - 1 characters or the data longer than cbMax.
  Status EnumValue(KeyId key, std::uint32_t index, std::size_t cchNameMax, std::u16string* name,
                   std::uint32_t* kind, std::string* data, std::size_t cbMax);
  // Deletes one value; a missing one counts as deleted.
  Status DeleteValue(KeyId key, const std::u16string& name);
  // Deletes the key with all subkeys and values; a missing key counts as deleted.
  Status DeleteTree(const std::u16string& keyPath);
  // Every key path below `keyPath` (direct and deeper), in creation order.
  Status EnumSubKeys(const std::u16string& keyPath, std::vector<std::u16string>* paths);

  // Groups calls into one transaction: either all of them take effect or none.
  Status Begin();
  Status Commit();
  void Rollback();

 private:
#ifdef _WIN32
  // Open keys by KeyId - 1; closed with the object.
  std::vector<void*> m_keys;  // HKEYs
  void* m_root = nullptr;     // an HKEY
#else
  Status Exec(const char* sql);
  Status Check(int rc);

  sqlite3* m_db = nullptr;
#endif
};

}  // namespace tamsor
