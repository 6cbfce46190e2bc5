// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "desktop/scheme_session.h"
#include "desktop/settings_form.h"
#include "editor/scheme_editor.h"
#include "win/prompts.h"
#include "win/scheme_tree.h"

namespace tamsor {

// The settings dialog of the Windows program: a view of the desktop core's scheme session (the
// scheme tree, the chooser, the scheme files) and the run options, as the Qt dialog is on Linux.
class SettingsDialog {
 public:
  explicit SettingsDialog(WinPrompts& prompts);
  ~SettingsDialog();
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  // Shows it until it is closed: IDOK when the settings were applied.
  INT_PTR Run(HWND owner);
  // Creates it without waiting (for tests); it is destroyed when it closes.
  HWND Create(HWND owner);
  HWND hwnd() const { return m_hwnd; }
  // How it was closed: 0 while open, else IDOK or IDCANCEL.
  INT_PTR Result() const { return m_result; }

  SchemeEditor& Tree() { return m_tree; }
  SchemeSession& Session() { return m_session; }
  SchemeTreeControl& TreeControl() { return m_treeControl; }
  // The boxes as they are ticked now.
  FormOptions Options() const;
  std::wstring DeleteNote() const;

 private:
  class Questions;
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInit();
  void OnCommand(int id, int code);
  void ShowChoices(int current);
  int CurrentChoice() const;
  void OnChooserPicked();
  void UpdateDeleteNote();
  void ShowText(bool disclaimer);
  void Close(INT_PTR result);

  WinPrompts& m_prompts;
  SchemeEditor m_tree;
  std::unique_ptr<Questions> m_questions;
  SchemeSession m_session;
  SchemeTreeControl m_treeControl;
  HWND m_hwnd = nullptr;
  HWND m_tip = nullptr;
  std::wstring m_tipText;
  bool m_modal = false;
  INT_PTR m_result = 0;
  int m_dropDownChoice = 0;  // the entry current when the list opened
};

// The read-only text viewer ("程序说明", "免责声明"): a rich edit box and one button.
INT_PTR ShowTextViewer(HWND owner, const std::wstring& caption, const std::wstring& text);

}  // namespace tamsor
