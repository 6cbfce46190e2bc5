// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// What the Windows side of the platform layer shares: text and error conversions.
#pragma once

#include <windows.h>

#include <string>

#include "platform/status.h"

namespace tamsor {

// UTF-8 (the core's paths) to and from Windows' UTF-16.
std::wstring WidePath(const std::string& utf8);
std::string NarrowPath(const wchar_t* wide, std::size_t length);

// '/' (which Windows takes from the user too) as the '\' the NT layer and the shell need.
std::wstring WithBackslashes(std::wstring path);

// The errno closest to a Windows error.
int ErrnoFromWindows(DWORD code);
// The same as a Status, with the Windows code in the message.
Status FromWindows(DWORD code);

// The path of an open handle as Windows names it (\\?\C:\...), at any length; empty when it
// has none.
std::wstring HandleDosPath(HANDLE h);
// Such a path without its \\?\ prefix (\\?\UNC\ as \\), in UTF-8.
std::string DosPathText(const std::wstring& path);
// The path of an existing entry as Windows names it after every link (C:\..., \\server\...);
// empty when it cannot be opened.
std::string FinalDosPath(const std::string& path);

// The absolute path of `path` as the NT object manager takes it (\??\C:\..., \??\UNC\...):
// no 260-character limit, '/' read as '\'.
std::wstring NtAbsolutePath(const std::string& path);

}  // namespace tamsor
