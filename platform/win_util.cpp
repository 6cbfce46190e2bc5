// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/win_util.h"

#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace tamsor {

// Converts paths between the core's UTF-8 and the wide forms Windows takes, and Windows error
// codes into errno values carried by a Status. FinalDosPath chains the helpers: it opens the path,
// has HandleDosPath name the handle, then has DosPathText drop the prefix and return UTF-8.
// NtAbsolutePath works on the text of the path alone and opens nothing.
std::wstring WidePath(const std::string& utf8) {
  const std::u16string s = Utf8ToUtf16(utf8);
  return std::wstring(s.begin(), s.end());
}

std::string NarrowPath(const wchar_t* wide, std::size_t length) {
  return Utf16ToUtf8(std::u16string(wide, wide + length));
}

std::wstring WithBackslashes(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// Codes not listed become EIO, so an EIO alone does not tell what happened; FromWindows keeps the
// number in its message for that.
int ErrnoFromWindows(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

Status FromWindows(DWORD code) {
  const int errnum = ErrnoFromWindows(code);
  return Status::Error(
      errnum, std::string(std::strerror(errnum)) + " (Windows error " + std::to_string(code) + ")");
}

std::wstring HandleDosPath(HANDLE h) {
  std::wstring path(512, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    // On success the call returns the length without the final NUL, so n is below the buffer size.
    // Otherwise n is the size needed, and the loop asks again, since a rename in between can
    // lengthen the path.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n + 1);
  }
}

std::string DosPathText(const std::wstring& path) {
  std::wstring p = path;
  // Tested before the shorter prefix, which it also starts with: \\?\UNC\server\share must become
  // \\server\share, not UNC\server\share.
  if (p.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    p = L"\\\\" + p.substr(8);
  } else if (p.rfind(L"\\\\?\\", 0) == 0) {
    p = p.substr(4);
  }
  return NarrowPath(p.data(), p.size());
}

std::string FinalDosPath(const std::string& path) {
  // Backup semantics let a directory be opened too, and full sharing keeps this brief handle from
  // blocking others' reads, writes or deletes.
  HANDLE h = CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string real = DosPathText(HandleDosPath(h));
  CloseHandle(h);
  return real;
}

std::wstring NtAbsolutePath(const std::string& path) {
  const std::wstring wide = WithBackslashes(WidePath(path));
  // Already in the long form: only the prefix changes.
  if (wide.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + wide.substr(4);
  const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (need == 0) return {};
  std::wstring full(need, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
  // The sizing call counts the NUL and this one does not, so got >= need means that the path grew
  // between the two.
  if (got == 0 || got >= need) return {};
  full.resize(got);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

}  // namespace tamsor
