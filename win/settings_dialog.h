// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/live_preview_jobs.h"
#include "desktop/scheme_session.h"
#include "desktop/settings_form.h"
#include "editor/scheme_editor.h"
#include "win/dialog_window.h"
#include "win/prompts.h"
#include "win/scheme_tree.h"

namespace tamsor {

// The settings dialog of the Windows program: a view of the desktop core's scheme session (the
// scheme tree, the chooser, the scheme files) and the run options, as the Qt dialog is on Linux.
class SettingsDialog : public DialogWindow {
 public:
  // `fs` is what the live preview reads the listed folders through.
  SettingsDialog(WinPrompts& prompts, FileSystem& fs);
  ~SettingsDialog();

  // Shows it until it is closed: IDOK when the settings were applied.
  INT_PTR Run(HWND owner);
  // Creates it without waiting (for tests); it is destroyed when it closes.
  HWND Create(HWND owner);
  // How it was closed: 0 while open, else IDOK or IDCANCEL.
  INT_PTR Result() const { return m_result; }

  SchemeEditor& Tree() { return m_tree; }
  SchemeSession& Session() { return m_session; }
  SchemeTreeControl& TreeControl() { return m_treeControl; }
  // The boxes as they are ticked now.
  FormOptions Options() const;
  std::wstring DeleteNote() const;

  // The folders the live preview looks at (the main window's list).
  void SetPreviewDirectories(std::vector<std::string> dirs);
  // Shows or hides the live preview beside the tree ("实时预览").
  void ToggleLivePreview();
  bool LivePreviewShown() const { return m_liveShown; }
  std::wstring LiveSummary() const;

 private:
  class Questions;
  BOOL OnInit() override;
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int code);
  void ShowChoices(int current);
  int CurrentChoice() const;
  void OnChooserPicked();
  void UpdateDeleteNote();
  void ShowText(bool disclaimer);
  void Close(INT_PTR result);
  void FeedLivePreview();
  void PollLivePreview();
  void ShowLivePlan(const CleanPlan& plan);

  WinPrompts& m_prompts;
  SchemeEditor m_tree;
  std::unique_ptr<Questions> m_questions;
  SchemeSession m_session;
  SchemeTreeControl m_treeControl;
  HWND m_tip = nullptr;
  std::wstring m_tipText;
  INT_PTR m_result = 0;
  int m_dropDownChoice = 0;  // the entry current when the list opened
  LivePreviewJobs m_live;
  bool m_liveShown = false;
  int m_baseWidth = 0;  // the dialog's outer width without the live preview
  int m_baseHeight = 0;
  int m_widthWithoutLive = 0;  // the outer width before the live preview was shown
  SIZE m_baseClient{};         // its client area at that size
  // Each control where the smallest dialog has it; Layout places them from there.
  std::vector<std::pair<HWND, RECT>> m_placed;
  int LivePaneWidth() const;
  void Layout();
};

// The read-only text viewer ("程序说明", "免责声明"): a rich edit box and one button.
INT_PTR ShowTextViewer(HWND owner, const std::wstring& caption, const std::wstring& text);
// The same without waiting (for tests); it is gone once closed.
HWND CreateTextViewer(HWND owner, const std::wstring& caption, const std::wstring& text);

}  // namespace tamsor
