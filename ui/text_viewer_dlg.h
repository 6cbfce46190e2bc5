// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace tamsor {

// The program's description and its disclaimer.
QString DescriptionText();
QString DisclaimerText();

// A read-only text with one button; Enter and Esc close it. It has no close box.
class TextViewerDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TextViewerDlg(QWidget* parent = nullptr);
  // Call before showing it.
  void SetTexts(const QString& body, const QString& caption);
  QPlainTextEdit* TextBox() const { return m_text; }
  // Remembers the dialog's size.
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPlainTextEdit* m_text;
  QPushButton* m_ok = nullptr;
};

}  // namespace tamsor
