// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QRect>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <thread>

#include "desktop/run_controller.h"
#include "desktop/run_request.h"
#include "desktop/settings_form.h"
#include "engine/clean_run.h"
#include "engine/undo.h"
#include "ui/dialog_units.h"
#include "ui/prompts.h"
#include "ui/result_log.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace tamsor {

class DirectoryList;
class ResultLog;
class PreviewDlg;

// The sponsor's address shown in the caption and the status bar: a neutral one.
inline const QString kSponsorAddress = QStringLiteral("tamsor.example.org");

// The main window: directory list, result log, progress bar, status bar and the buttons that
// add and delete directories, open the settings, start a run and show or hide the log.
class TamsorDlg : public QDialog {
  Q_OBJECT
 public:
  // Every question and file dialog goes through `prompts`.
  // Every file-system call of its runs goes through `fs`.
  TamsorDlg(Prompts& prompts, FileSystem& fs, QWidget* parent = nullptr);
  ~TamsorDlg() override;

  bool Busy() const { return m_busy; }
  // Shows `text` as the outcome in the status bar, on two lines when it needs them.
  void SetStatus(const QString& text);
  bool LogShown() const { return m_logShown; }
  DirectoryList* DirList() const { return m_listDirs; }
  ResultLog* Log() const { return m_listLog; }

  void SetLogVisible(bool show);
  // The button handlers.
  void OnAddDirectory();
  void OnDeleteDirectory();
  void OnSettings();
  void OnScanAndDelete();
  void OnToggleLog();
  void OnSavePathList();
  // Asks, then puts back what the last run that used the trash moved there, with rows in the
  // log. Does nothing while a run goes on or when there is nothing to undo.
  void OnUndoLastRun();
  // Finds what runs left in the trash, asks, and deletes that for good.
  void OnEmptyTrash();
  void AskEmptyTrash();
  void FinishTrashJob(JobKind job);
  // Whether the history holds a run that can still be undone.
  bool UndoAvailable() const;
  void ShowAbout();
  // Hides the window and shows the tray icon, or shows the window and removes the icon.
  bool ShowTrayIcon(bool add);
  void OnTrayShow();  // "显示窗口", or a double click on the icon
  void OnTrayQuit();  // "退出程序"
  bool InTray() const { return m_inTray; }
  QSystemTrayIcon* TrayIcon() const { return m_tray; }
  // Whether the desktop has a tray (a test may pretend it has).
  std::function<bool()> trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  // The close routine: ends a run that is going on, stores a non-empty directory list, and
  // closes the window.
  void CloseRoutine();

  // Replaces what the settings button opens (the settings dialog), for tests.
  std::function<void(QWidget*)> openSettings;
  // Answers the preview instead of a person (true: 删除), for tests.
  std::function<bool(PreviewDlg&)> answerPreview;

 signals:
  void runFinished();

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Prompts& m_prompts;
  FileSystem& m_fs;
  void BuildControls();
  void InitDialog();
  void OnTimer();
  void FinishRun(bool endClose);
  // The window's state while a job of the controller runs.
  void BeginJob();
  // After a preview: shows it, then runs its plan or says that nothing was deleted.
  void ShowPreview();
  // No button is the default one.
  void UpdateDefaultButton();
  // The status bar names the scheme runs use.
  void ShowSchemeName();
  void SetRunButtonsEnabled(bool enabled);
  void PlaceStatusBar();
  // The status bar's height: two lines for a long outcome.
  int StatusHeight() const;
  // Gives the outcome a second line when it needs one at the window's width.
  void FitStatus();

  bool m_busy = false;
  bool m_undoWasShown = false;     // the undo button, before a preview that may come to nothing
  QLabel* m_statusText = nullptr;  // the status bar's first part: progress, then the outcome
  QElapsedTimer m_runClock;
  QPushButton* m_btnUndo = nullptr;
  QLabel* m_schemeName = nullptr;
  bool m_logShown = false;
  bool m_closing = false;
  bool m_inTray = false;
  QSystemTrayIcon* m_tray = nullptr;
  int m_shownHeight = 0;   // the window's height with the log, as last set
  int m_hiddenHeight = 0;  // and without it
  int m_smallestWidth = 0;
  // Places the lists and their frames for the window's size.
  void Relayout();

  QPushButton* m_btnScan = nullptr;
  QPushButton* m_btnSettings = nullptr;
  QPushButton* m_btnDeleteDir = nullptr;
  QPushButton* m_btnAddDir = nullptr;
  QPushButton* m_btnToggleLog = nullptr;
  DirectoryList* m_listDirs = nullptr;
  QLabel* m_banner = nullptr;
  QProgressBar* m_progress = nullptr;
  ResultLog* m_listLog = nullptr;
  QGroupBox* m_groupOptions = nullptr;
  QGroupBox* m_groupStatus = nullptr;
  QCheckBox* m_checkSavePathList = nullptr;
  QStatusBar* m_statusBar = nullptr;
  QTimer* m_timer = nullptr;

  RunController m_controller;  // the jobs: previews, runs, undo
};

}  // namespace tamsor
