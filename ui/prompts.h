// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QInputDialog;
class QWidget;

namespace tamsor {

// Every message box, file or folder dialog and shell "open" of the program goes through this,
// so tests answer them instead of a person. Message boxes carry the caption "提示".
class Prompts {
 public:
  enum Icon { kNoIcon, kInformation, kWarning, kError, kQuestion };
  virtual ~Prompts() = default;
  // OK only, or OK and Cancel: true for OK.
  virtual bool Message(QWidget* parent, const QString& text, Icon icon, bool okCancel) = 0;
  // A question with buttons of its own: the index of the one pressed; closing the box (Esc)
  // means the last one.
  virtual int Choose(QWidget* parent, const QString& text, const QStringList& buttons) = 0;
  // A question whose yes cannot be undone: its text in red, 取消 the default and what Esc
  // means. True only when `act` is pressed.
  virtual bool ConfirmIrreversible(QWidget* parent, const QString& text, const QString& act) = 0;
  // The chosen folder, empty when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& title) = 0;
  // A file to open or to save (asking before overwriting), empty when cancelled.
  virtual QString ChooseOpenFile(QWidget* parent, const QString& filter, const QString& suffix) = 0;
  virtual QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& suffix) = 0;
  // A line of text, starting from `initial`; nothing when cancelled.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& label,
                                         const QString& initial) = 0;
  // Opens the folder in the desktop's file manager.
  virtual void OpenFolder(const QString& path) = 0;
};

// The real Qt dialogs, for the program's windows.
Prompts& DefaultPrompts();

// The dialog AskText shows: a line to edit under `label`, whose lines wrap at a reading width
// however long they are.
std::unique_ptr<QInputDialog> NewTextDialog(QWidget* parent, const QString& label,
                                            const QString& initial);

inline QString PromptCaption() {
  return QCoreApplication::translate("Tamsor", "提示");
}

}  // namespace tamsor
