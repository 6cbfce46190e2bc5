// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/dialog_units.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace tamsor {

// Turns template coordinates into pixels and holds the small widget, drag and menu helpers that
// dialogs share. The font is measured once here, and X, Y and Rect then scale by m_cx / 4 and m_cy
// / 8. With a letter sum of 364, 364 / 26 is 14 and (14 + 1) / 2 makes m_cx 7.
DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics fm(font);
  // The average width of the Latin letters, rounded as the dialog manager rounds it.
  const int letters =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  m_cx = (letters / 26 + 1) / 2;
  m_cy = fm.height();
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(r);
  b->setAutoDefault(false);
  return b;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(QLatin1String(name));
  // The given rectangle grows by 3 pixels above and below and by four average characters on the
  // right.
  c->setGeometry(r.adjusted(0, -3, c->fontMetrics().averageCharWidth() * 4, 3));
  return c;
}

QStringList DroppedLocalPaths(const QMimeData* data) {
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

void AcceptUrlDrag(QDropEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void PopUpMenu(QMenu* menu, const QPoint& globalPos) {
  // popup() returns while the menu is still open, so the menu has to outlive this call.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

}  // namespace tamsor
