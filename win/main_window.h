// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/folder_list.h"
#include "desktop/run_controller.h"
#include "desktop/run_log.h"
#include "win/dialog_window.h"
#include "win/preview_dialog.h"
#include "win/prompts.h"

namespace tamsor {

// The main window of the Windows program: a view of the desktop core's folder list, jobs and
// log, as the Qt main window is on Linux.
class MainWindow : public DialogWindow {
 public:
  // Every file-system call goes through `fs`, every question through `prompts`;
  // `historyPath` (empty: the default) is where trash runs are recorded.
  MainWindow(FileSystem& fs, WinPrompts& prompts, std::string historyPath = {});
  ~MainWindow();

  // Creates the window (not yet shown); null when it cannot be made.
  HWND Create(HINSTANCE instance);
  bool Busy() const { return m_busy; }
  bool LogShown() const { return m_logShown; }
  // Minimised into the notification area (with "最小化任务栏托盘" set).
  bool InTray() const { return m_inTray; }
  // The tray icon's menu (the caller destroys it), and what a mouse message on the icon does.
  HMENU BuildTrayMenu() const;
  void OnTrayMessage(UINT mouse);
  const FolderList& Folders() const { return m_folders; }
  const RunLog& Log() const { return m_log; }
  std::wstring StatusText() const;
  // Sets the status line; a long text wraps onto more lines.
  void SetStatus(const std::wstring& text);
  // Adds rows to the log; its name column widens to a summary or warning row.
  void AppendRows(std::vector<LogEntry>&& rows);
  // The context menus as a right click shows them (the caller destroys them), the log's for
  // the row at `row` (-1: none).
  HMENU BuildFolderMenu() const;
  HMENU BuildLogMenu(int row) const;
  // Files and folders dropped on the window: the folders not yet listed are added.
  void AddDroppedPaths(const std::vector<std::wstring>& paths);
  // Whether the last trash run can be undone ("撤销上次清理").
  bool UndoAvailable() const;
  // The shell's tray icon call, replaced by tests (Wine without a display has no tray).
  std::function<bool(DWORD, NOTIFYICONDATAW*)> notifyIcon = [](DWORD what, NOTIFYICONDATAW* data) {
    return Shell_NotifyIconW(what, data) != FALSE;
  };
  // Replaces the preview before a run, for tests: true to delete.
  std::function<bool(PreviewDialog&)> answerPreview;
  // Replaces the settings dialog that 设置信息 opens, for tests.
  std::function<void()> openSettings;
  // Called when a job and what follows it (the question after a preview) are over.
  std::function<void()> onIdle;

 private:
  BOOL OnInit() override;
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id);
  void OnAddDirectory();
  void OnDeleteDirectory();
  void OnScan();
  void OnTimer();
  void Finish(bool endClose);
  void AfterPreview();
  void SetLogVisible(bool show);
  void CloseRoutine();
  // Puts the window into the tray (false when there is no tray), or brings it back.
  bool ShowTrayIcon(bool add);
  void RemoveTrayIcon();
  void BeginJob();
  void EndJob();
  void ShowFolders();
  void SayNested(std::size_t from);
  void OnLogText(NMLVDISPINFOW* info);
  void OnContextMenu(HWND control, int x, int y);
  void OnUndo();
  void OnSaveLog();
  void OnOpenItemFolder();
  void ShowAbout();
  void ClearLog(std::optional<Outcome> outcome);
  void RefreshLog();
  // Lays the controls out for the client area: the lists, the progress bar and the groups
  // take the width; the folder list the height (a third of it with the log, the log the rest).
  void Layout();
  // Gives the status line as many lines as its text takes at the window's width.
  void FitStatus();

  FileSystem& m_fs;
  WinPrompts& m_prompts;
  const std::string m_historyPath;
  RunController m_controller;
  FolderList m_folders;
  RunLog m_log;
  HWND m_status = nullptr;
  bool m_busy = false;
  bool m_logShown = false;
  bool m_inTray = false;
  int m_fullWidth = 0;  // the smallest outer size with the log
  int m_fullHeight = 0;
  int m_collapsedHeight = 0;  // the outer height without the log
  int m_shownHeight = 0;      // the outer height with the log, as last set
  int m_hiddenHeight = 0;     // and without it
  int m_logAreaPx = 0;
  int m_statusLineHeight = 0;  // the status bar's height with one line
  SIZE m_baseClient{};         // the client area the template lays out, log shown
  std::wstring m_statusText;
  struct Anchor {
    enum class Row { kTop, kFolders, kLog };
    int id;
    RECT rect;  // in the template's client area
    Row row;    // the folder row grows taller; the log's moves down below it and grows
  };
  std::vector<Anchor> m_anchors;
  std::chrono::steady_clock::time_point m_started{};
  std::wstring m_cell;  // the text the log view asked for last
};

}  // namespace tamsor
