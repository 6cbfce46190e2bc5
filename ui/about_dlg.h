// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QDialog>

class QPushButton;

namespace tamsor {

// The About box: the program's icon, name, version and rights notice.
class AboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDlg(QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* m_ok = nullptr;
};

}  // namespace tamsor
