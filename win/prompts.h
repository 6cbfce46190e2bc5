// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tamsor {

// Every message box and folder browser of the Windows program goes through this, so tests
// answer them instead of a person. Message boxes carry the caption "提示".
class WinPrompts {
 public:
  enum class Icon { kInformation, kWarning, kError, kQuestion };
  virtual ~WinPrompts() = default;
  // OK only, or OK and Cancel: true for OK.
  virtual bool Message(HWND owner, const std::wstring& text, Icon icon, bool okCancel) = 0;
  // A question whose yes cannot be undone: Cancel is the default.
  virtual bool ConfirmIrreversible(HWND owner, const std::wstring& text) = 0;
  // The chosen folder, empty when cancelled.
  virtual std::wstring ChooseFolder(HWND owner, const std::wstring& title) = 0;
  // A file to save a CSV log into (asking before overwriting), empty when cancelled.
  virtual std::wstring ChooseCsvFile(HWND owner) = 0;
  // A question with buttons of its own: the index of the one pressed; closing the box (Esc)
  // means the last one.
  virtual int Choose(HWND owner, const std::wstring& text,
                     const std::vector<std::wstring>& buttons) = 0;
  // A scheme file to open, or to save (asking before overwriting); empty when cancelled.
  virtual std::wstring ChooseSchemeFile(HWND owner, bool save) = 0;
  // A line of text starting from `initial`; nothing when cancelled.
  virtual std::optional<std::wstring> AskText(HWND owner, const std::wstring& label,
                                              const std::wstring& initial) = 0;
  // Opens the folder in Explorer.
  virtual void OpenFolder(const std::wstring& path) = 0;
};

// The system's dialogs.
WinPrompts& SystemPrompts();

}  // namespace tamsor
