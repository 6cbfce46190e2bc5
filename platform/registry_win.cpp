// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The store on Windows: the real registry, under HKEY_CURRENT_USER. An ordinary user cannot
// write the machine hive, so the machine key of an earlier installation is only read, once, as
// the starting values of a user who has no key yet.
#include "platform/registry.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

namespace tamsor {

namespace {

// Maps the store's calls onto the Win32 registry functions. Open picks the root, CreateKey and
// FindKey append an open handle to m_keys and hand back its position plus one as the KeyId, and
// the value calls turn that id back into a handle through KeyOf. Key paths are relative to
// HKEY_CURRENT_USER, and Win32 codes are turned into errno values by FromCode. The assertion lets
// value kinds pass through unconverted. Ids hold until Close, which empties m_keys.
static_assert(kStringValue == REG_SZ && kDwordValue == REG_DWORD);

constexpr const wchar_t* kProgramKey = L"Software\\Tamsor";

std::wstring Wide(const std::u16string& s) {
  return std::wstring(s.begin(), s.end());
}

std::u16string Narrow(const wchar_t* s, std::size_t n) {
  return std::u16string(s, s + n);
}

// Every key path below `path` of `root` (direct and deeper), parents before children.
LONG CollectSubKeys(HKEY root, const std::wstring& path, std::vector<std::u16string>* out) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
  // A missing key has no subkeys, so this is an empty result and not a failure.
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  // Names are gathered and the handle closed before the recursion, so at most one key is open at a
  // time however deep the tree is.
  std::vector<std::wstring> names;
  for (DWORD i = 0;; ++i) {
    // Registry key names have at most 255 characters; the 256th place is for the terminating null.
    // size is reset each turn because the call overwrites it with the length found.
    wchar_t name[256];
    DWORD size = 256;
    rc = RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) {
      RegCloseKey(key);
      return rc;
    }
    names.emplace_back(name, size);
  }
  RegCloseKey(key);
  for (const std::wstring& name : names) {
    const std::wstring child = path + L"\\" + name;
    out->push_back(Narrow(child.c_str(), child.size()));
    if (LONG r = CollectSubKeys(root, child, out); r != ERROR_SUCCESS) return r;
  }
  return ERROR_SUCCESS;
}

// The registry's own codes as the errno values the rest of the program speaks.
Status FromCode(LONG rc) {
  // ENOENT covers both a missing key or value and an index past the last one, so a caller of
  // EnumValue can take it as the end of the list.
  switch (rc) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_ITEMS:
      return Status::Error(ENOENT);
    case ERROR_MORE_DATA:
      return Status::Error(EOVERFLOW);
    case ERROR_ACCESS_DENIED:
      return Status::Error(EACCES);
    case ERROR_INVALID_PARAMETER:
      return Status::Error(EINVAL);
    case ERROR_BADDB:
      return Status::Error(EIO, "the registry is damaged");
    default:
      return Status::Error(EIO, "registry error " + std::to_string(rc));
  }
}

}  // namespace

std::string RegistryPath() {
  return "HKEY_CURRENT_USER\\Software\\Tamsor";
}

bool RegistryExists() {
  return true;
}

// Both parameters are ignored. Success does not mean the program key exists: with neither a user
// key nor a machine key, nothing is created here.
Status Registry::Open(const std::string&, bool) {
  Close();
  m_root = HKEY_CURRENT_USER;
  HKEY mine = nullptr;
  if (RegOpenKeyExW(static_cast<HKEY>(m_root), kProgramKey, 0, KEY_READ, &mine) == ERROR_SUCCESS) {
    RegCloseKey(mine);
    return {};
  }
  HKEY machine = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProgramKey, 0, KEY_READ, &machine) != ERROR_SUCCESS) {
    return {};
  }
  // Created only once the machine key is open; from then on the check above finds the user's key
  // and the copy is not repeated.
  LONG rc = RegCreateKeyExW(static_cast<HKEY>(m_root), kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &mine, nullptr);
  if (rc == ERROR_SUCCESS) {
    rc = RegCopyTreeW(machine, nullptr, mine);
    RegCloseKey(mine);
  }
  RegCloseKey(machine);
  return FromCode(rc);
}

// m_root is a predefined handle and needs no RegCloseKey. Every KeyId given out before becomes
// invalid, and numbering starts at 1 again.
void Registry::Close() {
  for (void* k : m_keys) {
    if (k) RegCloseKey(static_cast<HKEY>(k));
  }
  m_keys.clear();
  m_root = nullptr;
}

// Opens the key when it exists and creates it, with missing parents, when it does not. The id is
// the vector's size after the push, so the first is 1 and 0 names no key.
Status Registry::CreateKey(const std::u16string& keyPath, KeyId* id) {
  if (!m_root) return FromCode(ERROR_INVALID_PARAMETER);
  HKEY key = nullptr;
  const LONG rc = RegCreateKeyExW(static_cast<HKEY>(m_root), Wide(keyPath).c_str(), 0, nullptr, 0,
                                  KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return FromCode(rc);
  m_keys.push_back(key);
  *id = static_cast<KeyId>(m_keys.size());
  return {};
}

// The handle is opened with KEY_READ alone, so an id from here serves queries; SetValue needs one
// from CreateKey.
Status Registry::FindKey(const std::u16string& keyPath, KeyId* id) {
  if (!m_root) return FromCode(ERROR_INVALID_PARAMETER);
  HKEY key = nullptr;
  const LONG rc =
      RegOpenKeyExW(static_cast<HKEY>(m_root), Wide(keyPath).c_str(), 0, KEY_READ, &key);
  // FromCode would turn ERROR_PATH_NOT_FOUND into EIO; a missing parent must read as a missing
  // key.
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return Status::Error(ENOENT);
  if (rc != ERROR_SUCCESS) return FromCode(rc);
  m_keys.push_back(key);
  *id = static_cast<KeyId>(m_keys.size());
  return {};
}

namespace {

// With three handles, ids 1 to 3 give slots 0 to 2; any other id gives null, which callers report
// as EINVAL.
HKEY KeyOf(const std::vector<void*>& keys, Registry::KeyId id) {
  return id >= 1 && static_cast<std::size_t>(id) <= keys.size()
             ? static_cast<HKEY>(keys[static_cast<std::size_t>(id - 1)])
             : nullptr;
}

}  // namespace

// Asks for the size first, then reads into a buffer of that size. The outputs are written only
// after both calls succeed, and each may be null.
Status Registry::QueryValue(KeyId id, const std::u16string& name, std::uint32_t* kind,
                            std::string* data, std::size_t cbMax) {
  HKEY key = KeyOf(m_keys, id);
  if (!key) return FromCode(ERROR_INVALID_PARAMETER);
  DWORD type = 0;
  DWORD size = 0;
  const std::wstring wname = Wide(name);
  LONG rc = RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return FromCode(rc);
  if (size > cbMax) return FromCode(ERROR_MORE_DATA);
  std::string bytes(size, '\0');
  // size goes in as the buffer's capacity and comes out as the bytes read; a value that grew since
  // the first call gives ERROR_MORE_DATA, hence EOVERFLOW.
  rc = RegQueryValueExW(key, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                        &size);
  if (rc != ERROR_SUCCESS) return FromCode(rc);
  bytes.resize(size);
  if (kind) *kind = type;
  if (data) *data = std::move(bytes);
  return {};
}

Status Registry::SetValue(KeyId id, const std::u16string& name, std::uint32_t kind,
                          const std::string& data) {
  HKEY key = KeyOf(m_keys, id);
  if (!key) return FromCode(ERROR_INVALID_PARAMETER);
  return FromCode(RegSetValueExW(key, Wide(name).c_str(), 0, kind,
                                 reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())));
}

Status Registry::DeleteValue(KeyId id, const std::u16string& name) {
  HKEY key = KeyOf(m_keys, id);
  if (!key) return FromCode(ERROR_INVALID_PARAMETER);
  const LONG rc = RegDeleteValueW(key, Wide(name).c_str());
  return FromCode(rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc);
}

Status Registry::QueryInfoKey(KeyId id, std::uint32_t* values) {
  HKEY key = KeyOf(m_keys, id);
  if (!key) return FromCode(ERROR_INVALID_PARAMETER);
  DWORD count = 0;
  const LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   &count, nullptr, nullptr, nullptr, nullptr);
  *values = count;
  return FromCode(rc);
}

Status Registry::EnumValue(KeyId id, std::uint32_t index, std::size_t cchNameMax,
                           std::u16string* name, std::uint32_t* kind, std::string* data,
                           std::size_t cbMax) {
  HKEY key = KeyOf(m_keys, id);
  if (!key) return FromCode(ERROR_INVALID_PARAMETER);
  // cchNameMax counts the terminating null. The cap keeps a huge limit from allocating that much,
  // and still has room for the registry's longest value name, 16,383 characters.
  std::vector<wchar_t> nameBuf(std::min<std::size_t>(cchNameMax, 16384) + 1);
  DWORD nameLen = static_cast<DWORD>(nameBuf.size());
  DWORD type = 0;
  DWORD size = 0;
  LONG rc = RegEnumValueW(key, index, nameBuf.data(), &nameLen, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return FromCode(rc);
  // nameLen excludes the null, so a name of 5 characters needs a cchNameMax of at least 6.
  if (nameLen + 1 > cchNameMax || size > cbMax) return FromCode(ERROR_MORE_DATA);
  std::string bytes(size, '\0');
  // The first call replaced nameLen with the name's length; the second needs the full capacity
  // again.
  nameLen = static_cast<DWORD>(nameBuf.size());
  rc = RegEnumValueW(key, index, nameBuf.data(), &nameLen, nullptr, &type,
                     reinterpret_cast<BYTE*>(bytes.data()), &size);
  if (rc != ERROR_SUCCESS) return FromCode(rc);
  bytes.resize(size);
  if (name) *name = Narrow(nameBuf.data(), nameLen);
  if (kind) *kind = type;
  if (data) *data = std::move(bytes);
  return {};
}

// A tree that is already gone counts as deleted, so a repeated call succeeds.
Status Registry::DeleteTree(const std::u16string& keyPath) {
  if (!m_root) return FromCode(ERROR_INVALID_PARAMETER);
  const LONG rc = RegDeleteTreeW(static_cast<HKEY>(m_root), Wide(keyPath).c_str());
  return FromCode(rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc);
}

// The paths start with keyPath, which is itself left out, and can be passed to FindKey as they
// are.
Status Registry::EnumSubKeys(const std::u16string& keyPath, std::vector<std::u16string>* paths) {
  if (!m_root) return FromCode(ERROR_INVALID_PARAMETER);
  paths->clear();
  return FromCode(CollectSubKeys(static_cast<HKEY>(m_root), Wide(keyPath), paths));
}

// The registry has no transactions a program can count on (Wine has none at all); the one
// caller, replacing a list, checks everything it can before it writes.
Status Registry::Begin() {
  return FromCode(m_root ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER);
}

Status Registry::Commit() {
  return {};
}

void Registry::Rollback() {}

}  // namespace tamsor
