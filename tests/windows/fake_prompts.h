// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/prompts.h"

namespace tamsor {

// Answers the Windows program's questions as a test sets them up, and keeps what was asked.
class FakePrompts : public WinPrompts {
 public:
  bool Message(HWND, const std::wstring& text, Icon, bool okCancel) override {
    messages.push_back(text);
    return !okCancel || answer;
  }
  bool ConfirmIrreversible(HWND, const std::wstring& text) override {
    messages.push_back(text);
    return answer;
  }
  std::wstring ChooseFolder(HWND, const std::wstring&) override { return Next(folders); }
  std::wstring ChooseCsvFile(HWND) override { return csv; }
  int Choose(HWND, const std::wstring& text, const std::vector<std::wstring>& buttons) override {
    messages.push_back(text);
    return choice < 0 ? static_cast<int>(buttons.size()) - 1 : choice;
  }
  std::wstring ChooseSchemeFile(HWND, bool save) override {
    return Next(save ? saveFiles : openFiles);
  }
  std::optional<std::wstring> AskText(HWND, const std::wstring& label,
                                      const std::wstring&) override {
    messages.push_back(label);
    if (texts.empty()) return std::nullopt;
    return Next(texts);
  }
  void OpenFolder(const std::wstring& path) override { opened.push_back(path); }

  std::vector<std::wstring> folders;
  std::vector<std::wstring> openFiles;
  std::vector<std::wstring> saveFiles;
  std::vector<std::wstring> texts;
  std::vector<std::wstring> messages;
  std::vector<std::wstring> opened;
  std::wstring csv;
  bool answer = true;
  int choice = -1;  // the button Choose presses; -1: the last (as closing the box does)

 private:
  static std::wstring Next(std::vector<std::wstring>& queue) {
    if (queue.empty()) return {};
    std::wstring next = queue.front();
    queue.erase(queue.begin());
    return next;
  }
};

}  // namespace tamsor
