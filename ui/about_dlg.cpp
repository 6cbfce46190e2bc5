// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/about_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "ui/artwork.h"

namespace tamsor {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(QStringLiteral("关于 Tamsor"));
  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(32, 32));
  auto* name = new QLabel(QStringLiteral("Tamsor v1.0"), this);
  name->setObjectName(QStringLiteral("aboutVersion"));
  auto* rights = new QLabel(
      QStringLiteral("Copyright (C) 2026 The Tamsor developers. Free software under the MIT "
                     "licence."),
      this);
  rights->setObjectName(QStringLiteral("aboutRights"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* grid = new QGridLayout(this);
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(name, 0, 1);
  grid->addWidget(rights, 1, 1);
  grid->addWidget(buttons, 2, 0, 1, 2);
  setFixedSize(sizeHint());
}

}  // namespace tamsor
