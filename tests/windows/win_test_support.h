// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tamsor::test {

// The machine's own file system, made once for the tests of one program.
inline FileSystem& SystemFileSystem() {
  static const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
  return *fs;
}

// The core's UTF-8 paths to and from std::filesystem's, which on Windows are UTF-16.
inline std::string Utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

inline std::filesystem::path FromUtf8(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

// How wide a control's caption is drawn in the control's own font, in pixels.
inline int CaptionWidth(HWND control) {
  wchar_t text[512] = {};
  GetWindowTextW(control, text, 512);
  HDC dc = GetDC(control);
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &extent);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent.cx;
}

// How tall a text is drawn in a control's font, wrapped at `width` pixels.
inline int WrappedHeight(HWND control, const std::wstring& text, int width) {
  HDC dc = GetDC(control);
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return r.bottom - r.top;
}

inline RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

inline int ClientWidth(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  return r.right - r.left;
}

}  // namespace tamsor::test
