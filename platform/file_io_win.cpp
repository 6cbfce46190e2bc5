// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Whole-file reads and safe replacement on Windows. Paths are UTF-8, as everywhere in the core.
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/win_util.h"

namespace tamsor {

// Reads a file block by block into a string, and replaces a file by way of a temporary one in the
// same folder. Each function owns a single HANDLE, closed by hand on the way out, and passes
// Windows error codes through FromWindows. Replacement runs in a fixed order: create, write,
// flush, close, move. The first error is kept, skips the later writing, flushing and moving, and
// leads to the temporary file being deleted.
Status ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  if (path.empty()) return Status::Error(ENOENT);
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened at all, and the EISDIR
  // answer below would never be reached.
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FromWindows(GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    // Saved first, since CloseHandle may change the last error.
    const DWORD e = GetLastError();
    CloseHandle(h);
    return FromWindows(e);
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    CloseHandle(h);
    return Status::Error(EISDIR);
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      const DWORD e = GetLastError();
      CloseHandle(h);
      out.clear();
      return FromWindows(e);
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  CloseHandle(h);
  return Status::Ok();
}

Status WriteFileReplacing(const std::string& path, std::string_view data) {
  if (path.empty()) return Status::Error(ENOENT);
  const std::wstring target = WidePath(path);
  // Beside the target, so that the final move stays on one volume; short, so that any name the
  // file system takes for the target works.
  const std::size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder =
      slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  std::wstring tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses a name already taken, so the number goes up until one is free: in process
  // 812, ".tamsor-812-5000" is followed by ".tamsor-812-5001". Any other failure ends the search.
  for (unsigned n = GetTickCount(); h == INVALID_HANDLE_VALUE; ++n) {
    tmp = folder + L".tamsor-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return FromWindows(GetLastError());
    }
  }
  DWORD error = 0;
  while (!data.empty() && error == 0) {
    DWORD written = 0;
    // WriteFile takes a 32-bit length, so data goes out in pieces of at most 1 MiB: 2.5 MiB takes
    // three calls if each writes in full.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 20));
    if (!WriteFile(h, data.data(), chunk, &written, nullptr)) {
      error = GetLastError();
    } else {
      data.remove_prefix(written);
    }
  }
  if (error == 0 && !FlushFileBuffers(h)) error = GetLastError();
  // Opened with no sharing, the file can be neither moved nor deleted until this handle is closed.
  CloseHandle(h);
  if (error == 0 && !MoveFileExW(tmp.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != 0) {
    DeleteFileW(tmp.c_str());
    return FromWindows(error);
  }
  return Status::Ok();
}

}  // namespace tamsor
