// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace tamsor {

// A small registry: keys named by backslash-separated paths, each holding named values with a
// kind and raw bytes, enumerated in creation order. Stored per user in one SQLite database,
// $XDG_CONFIG_HOME/tamsor/registry.sqlite3 (~/.config by default). Key paths and value names
// compare without regard to ASCII case, as the registry's do.

#ifdef _WIN32
}  // namespace tamsor
#include <windows.h>  // the real registry's types, codes and kinds
namespace tamsor {
using ::DWORD;
using ::LONG;
#else
using LONG = std::int32_t;
using DWORD = std::uint32_t;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BUSY = 170;
#endif

#ifndef _WIN32
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_DWORD = 4;
#endif

// The database file of the current user.
std::string RegistryPath();

// One open connection to the database. Every call outside Begin/Commit is a transaction of its
// own; two processes that write at once wait for each other (up to a few seconds) instead of
// failing. A file that is not a database, or a damaged one, makes every call fail with
// ERROR_BADDB; the file is never replaced.
class Registry {
 public:
  using KeyId = std::int64_t;

  Registry() = default;
  ~Registry() { Close(); }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Opens (creating the folder and the file on first use) the database at `path`, or at
  // RegistryPath() when empty.
  LONG Open(const std::string& path = std::string());
  void Close();

  // Create-or-open: the key and its missing ancestors are created.
  LONG CreateKey(const std::u16string& keyPath, KeyId* id);
  // ERROR_FILE_NOT_FOUND when absent; ERROR_MORE_DATA (and nothing copied) when the data is
  // longer than cbMax bytes.
  LONG QueryValue(KeyId key, const std::u16string& name, DWORD* kind, std::string* data,
                  std::size_t cbMax);
  // Creates the value at the end of the key's order, or replaces kind and data in place.
  LONG SetValue(KeyId key, const std::u16string& name, DWORD kind, const std::string& data);
  LONG QueryInfoKey(KeyId key, DWORD* values);
  // The value at `index` in creation order. ERROR_NO_MORE_ITEMS past the end; ERROR_MORE_DATA
  // when the name is longer than cchNameMax - 1 characters or the data longer than cbMax.
  LONG EnumValue(KeyId key, DWORD index, std::size_t cchNameMax, std::u16string* name, DWORD* kind,
                 std::string* data, std::size_t cbMax);
  // Deletes the key with all subkeys and values; a missing key counts as deleted.
  LONG DeleteTree(const std::u16string& keyPath);
  // Every key path below `keyPath` (direct and deeper), in creation order.
  LONG EnumSubKeys(const std::u16string& keyPath, std::vector<std::u16string>* paths);

  // Groups calls into one transaction: either all of them take effect or none.
  LONG Begin();
  LONG Commit();
  void Rollback();

 private:
#ifdef _WIN32
  // Open keys by KeyId - 1; closed with the object.
  std::vector<HKEY> m_keys;
  HKEY m_root = nullptr;
#else
  LONG Exec(const char* sql);
  LONG Check(int rc);

  sqlite3* m_db = nullptr;
#endif
};

}  // namespace tamsor
