// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/scheme_session.h"
#include "desktop/settings_form.h"
#include "editor/scheme_editor.h"
#include "platform/file_system.h"
#include "ui/prompts.h"

class QCheckBox;
class QTimer;
class QLabel;
class QPushButton;

namespace tamsor {

class SchemeTreeView;
class SchemeChooser;
class LivePreviewPanel;

// The settings dialog: the scheme tree, the scheme chooser, and the run options.
class ConfigDlg : public QDialog {
  Q_OBJECT
 public:
  // Every question and file dialog goes through `prompts`.
  ConfigDlg(Prompts& prompts, FileSystem& fs, QWidget* parent = nullptr);
  ~ConfigDlg() override;

  SchemeEditor& Tree() { return m_tree; }
  SchemeSession& Session() { return m_session; }
  SchemeTreeView* View() const { return m_view; }
  SchemeChooser* Chooser() const { return m_chooser; }

  // The buttons.
  void OnOK();              // 1 "应用设置"
  void OnApply();           // "应用"
  void OnLoadList();        // "加载列表"
  void OnSaveList();        // "保存列表"
  void OnRestoreDefault();  // "恢复默认"
  void OnDeleteAll();       // "删除全部"
  void OnSetStartScheme();  // "启动时默认加载当前方案"

  // Cancel, Esc, the close box: stores "TreesList", then closes.
  void reject() override;
  // Remembers the dialog's size.
  void done(int result) override;

  // Whether the tree differs from the scheme last loaded or saved.
  bool HasUnsavedEdits() const { return m_session.HasUnsavedEdits(); }
  // The chosen entry as stored: the built-in scheme as its marker, whatever the language.
  QString ChosenScheme() const;

  // The directories the live preview looks at (the main window's list).
  void SetPreviewDirectories(std::vector<std::string> dirs);
  // Shows or hides the live preview beside the tree.
  void ToggleLivePreview();
  LivePreviewPanel* LivePreview() const { return m_live; }

  // Replaces how the description and the disclaimer are shown, for tests.
  std::function<void(QWidget* parent, bool disclaimer)> showText;

 private:
  Prompts& m_prompts;
  FileSystem& m_fs;
  void BuildControls();
  void InitDialog();

  SchemeEditor m_tree;
  std::unique_ptr<SchemeQuestions> m_questions;
  SchemeSession m_session;
  SchemeTreeView* m_view = nullptr;
  SchemeChooser* m_chooser = nullptr;
  QCheckBox* m_checkRecycle = nullptr;
  QCheckBox* m_checkEndClose = nullptr;
  QCheckBox* m_checkMiniTray = nullptr;
  QCheckBox* m_checkPreview = nullptr;
  QCheckBox* m_checkScoped = nullptr;  // the shown scheme's rules apply inside their folders
  // The boxes as they are ticked now.
  FormOptions Options() const;
  // Says beside the boxes what an unticked trash or preview means.
  void UpdateDeleteNote();
  QLabel* m_deleteNote = nullptr;  // what unticking the trash or the preview means
  QPushButton* m_btnApply = nullptr;
  // Hands the tree as it is now to the live preview (which ignores what did not change).
  void FeedLivePreview();
  LivePreviewPanel* m_live = nullptr;
  QTimer* m_liveFeed = nullptr;  // hands the tree to the live preview while it shows
  QSize m_baseSize;
  // Each control where the smallest dialog has it; resizeEvent places them from there.
  std::vector<std::pair<QWidget*, QRect>> m_placed;
  int LiveWidth() const;  // the live preview's part of the width, 0 when it is hidden

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
};

}  // namespace tamsor
