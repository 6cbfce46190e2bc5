// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QDialog>

namespace tamsor {

// The About box: the program's icon, name, version and rights notice.
class AboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDlg(QWidget* parent = nullptr);
};

}  // namespace tamsor
