// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

class QCheckBox;
class QDropEvent;
class QMenu;
class QMimeData;
class QPushButton;
class QWidget;

namespace tamsor {

// Dialog units of the dialog's font converted to pixels, so windows keep the proportions of
// their templates whatever the font.
struct DialogUnits {
  explicit DialogUnits(const QFont& font);
  int X(int dlu) const { return dlu * m_cx / 4; }
  int Y(int dlu) const { return dlu * m_cy / 8; }
  QRect Rect(int x, int y, int w, int h) const { return {X(x), Y(y), X(w), Y(h)}; }
  int m_cx;
  int m_cy;
};

// A push button placed at a template position; Enter does not reach it unless it is made the
// default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QRect& r);
// A check box placed at a template position, with room for its text in any font.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& r);

// The local paths of dropped URLs, in drop order.
QStringList DroppedLocalPaths(const QMimeData* data);
// Accepts a drag that carries URLs (files and folders from the file manager).
void AcceptUrlDrag(QDropEvent* event);
// Shows a context menu at a screen position; the menu deletes itself when closed.
void PopUpMenu(QMenu* menu, const QPoint& globalPos);

}  // namespace tamsor
