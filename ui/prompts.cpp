// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace tamsor {

namespace {

// A save dialog asks before overwriting; an open dialog takes existing files only.
QString RunFileDialog(QWidget* parent, const QString& filter, const QString& suffix, bool save) {
  // QFileDialog's static helpers take no default suffix, so the dialog is set up as an object.
  // With the suffix "csv", typing "log" yields "log.csv"; a name typed with its own suffix stays
  // as it is.
  QFileDialog dialog(parent);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Cancelling gives an empty string, and value(0) does the same for an empty list where indexing
  // would be out of range. Callers therefore need just one isEmpty() test.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Keeps no fields, so one object can serve all windows. The message box methods build their box on
// the stack, block in exec() and read the answer before the box is destroyed.
class QtPrompts : public Prompts {
 public:
  bool Message(QWidget* parent, const QString& text, Icon icon, bool okCancel) override {
    QMessageBox box(parent);
    box.setWindowTitle(PromptCaption());
    box.setText(text);
    switch (icon) {
      case kInformation:
        box.setIcon(QMessageBox::Information);
        break;
      case kWarning:
        box.setIcon(QMessageBox::Warning);
        break;
      case kError:
        box.setIcon(QMessageBox::Critical);
        break;
      case kQuestion:
        box.setIcon(QMessageBox::Question);
        break;
      case kNoIcon:
        break;
    }
    box.setStandardButtons(okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    // With OK as its sole button, QMessageBox takes OK as the escape button too, so closing such a
    // box also returns true. With Cancel present, Esc means Cancel and gives false.
    return box.exec() == QMessageBox::Ok;
  }

  bool ConfirmIrreversible(QWidget* parent, const QString& text, const QString& act) override {
    QMessageBox box(parent);
    box.setWindowTitle(PromptCaption());
    box.setTextFormat(Qt::RichText);
    // The red needs rich text, so the caller's text is escaped first; otherwise a "<" or "&" in a
    // file name would be read as markup.
    box.setText(QStringLiteral("<p style=\"color:#c00000\">") + text.toHtmlEscaped() +
                QStringLiteral("</p>"));
    box.setIcon(QMessageBox::Warning);
    QAbstractButton* yes = box.addButton(act, QMessageBox::DestructiveRole);
    QPushButton* no =
        box.addButton(QCoreApplication::translate("Tamsor", "取消"), QMessageBox::RejectRole);
    // Enter and Esc both land on the refusing button, so a stray key press cannot confirm the act.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // exec() returns no useful code for buttons added by hand, so the pressed button itself is
    // compared.
    return box.clickedButton() == yes;
  }

  int Choose(QWidget* parent, const QString& text, const QStringList& buttons) override {
    QMessageBox box(parent);
    box.setWindowTitle(PromptCaption());
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    std::vector<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
      // The last button is the one that refuses. A single button is first and last at once, so it
      // is both the default and the escape button.
      const bool last = i + 1 == buttons.size();
      added.push_back(
          box.addButton(buttons[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    if (!added.empty()) {
      box.setDefaultButton(qobject_cast<QPushButton*>(added.front()));
      box.setEscapeButton(added.back());
    }
    box.exec();
    // The position in `added` is the caller's index, whatever order the platform lays the buttons
    // out in. An unmatched button counts as the last: 2 for three buttons, and -1 for an empty
    // list.
    const auto it = std::find(added.begin(), added.end(), box.clickedButton());
    return it == added.end() ? static_cast<int>(buttons.size()) - 1
                             : static_cast<int>(it - added.begin());
  }

  QString ChooseFolder(QWidget* parent, const QString& title) override {
    return QFileDialog::getExistingDirectory(parent, title);
  }

  QString ChooseOpenFile(QWidget* parent, const QString& filter, const QString& suffix) override {
    return RunFileDialog(parent, filter, suffix, false);
  }

  QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& suffix) override {
    return RunFileDialog(parent, filter, suffix, true);
  }

  std::optional<QString> AskText(QWidget* parent, const QString& label,
                                 const QString& initial) override {
    const std::unique_ptr<QInputDialog> dialog = NewTextDialog(parent, label, initial);
    // Pressing OK on an empty line returns an empty string, which differs from the nullopt of a
    // cancel.
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->textValue();
  }

  void OpenFolder(const QString& path) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
};

}  // namespace

std::unique_ptr<QInputDialog> NewTextDialog(QWidget* parent, const QString& label,
                                            const QString& initial) {
  auto dialog = std::make_unique<QInputDialog>(parent);
  dialog->setWindowTitle(PromptCaption());
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setLabelText(label);
  dialog->setTextValue(initial);
  // QInputDialog has no accessor for its label, so it is found among the children.
  for (QLabel* text : dialog->findChildren<QLabel*>()) text->setWordWrap(true);
  // About sixty characters a line, as help text reads best.
  dialog->setMinimumWidth(dialog->fontMetrics().averageCharWidth() * 60);
  // A wrapped label gets taller as it gets narrower, so the height is asked for at the final
  // width, after wrapping and minimum width are set.
  dialog->resize(dialog->minimumWidth(), dialog->heightForWidth(dialog->minimumWidth()));
  return dialog;
}

Prompts& DefaultPrompts() {
  // Created at the first call and kept until the program ends, so windows may hold the reference.
  static QtPrompts prompts;
  return prompts;
}

}  // namespace tamsor
