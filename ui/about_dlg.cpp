// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/artwork.h"
#include "ui/dialog_units.h"

namespace tamsor {

// Lays the box out by hand, in dialog units turned into pixels for the dialog's own font, and
// opens it at the smallest size that shows everything. After that, resizeEvent moves nothing but
// the button, keeping it a fixed margin from the right edge at its first height. The constructor
// fills m_ok before its first resize, because resizeEvent uses the pointer without a null check.
AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(QStringLiteral("About Tamsor"));
  const DialogUnits du(font());
  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(32, 32));
  icon->setGeometry(QRect(du.X(11), du.Y(17), 32, 32));
  auto* name = new QLabel(QStringLiteral("Tamsor Version 1.0"), this);
  name->setObjectName(QStringLiteral("aboutVersion"));
  name->setTextFormat(Qt::PlainText);
  name->setGeometry(du.Rect(40, 10, 119, 8).adjusted(0, 0, du.X(20), 4));
  auto* rights = new QLabel(QStringLiteral("Copyright (C) 2026 The Tamsor developers"), this);
  rights->setObjectName(QStringLiteral("aboutRights"));
  rights->setGeometry(du.Rect(40, 25, 119, 8).adjusted(0, 0, du.X(20), 4));
  // The whole line, whatever the font.
  rights->resize(std::max(rights->width(), rights->sizeHint().width()), rights->height());
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setGeometry(du.Rect(178, 7, 50, 16));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  m_ok = ok;
  // Its smallest size shows everything; more only moves the button to the new corner.
  setMinimumSize(std::max(du.X(235) + du.X(20), rights->geometry().right() + du.X(7)), du.Y(55));
  resize(minimumSize());
}

void AboutDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const DialogUnits du(font());
  // In dialog units, the smallest width is 235 + 20 = 255, so the button lands at 255 - 7 - 50 =
  // 198 and not at the 178 the constructor gave it. A long rights line makes the dialog wider and
  // pushes it further.
  m_ok->move(width() - du.X(7) - m_ok->width(), m_ok->y());
}

}  // namespace tamsor
