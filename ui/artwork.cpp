// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/artwork.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tamsor {

namespace {

// A broom over a folder: the program sweeps build output out of project folders.
void PaintMark(QPainter& p, const QRectF& r) {
  // Pen, brush and antialiasing stay changed on the caller's painter, so a caller that draws on
  // afterwards has to set its own.
  p.setRenderHint(QPainter::Antialiasing);
  // All points lie on a 16 x 16 grid scaled to r: with r 32 wide, u is 2 and the folder's left
  // edge is 2 pixels in. The width alone sets the scale, so r has to be square for the mark to
  // fit.
  const qreal u = r.width() / 16.0;
  QPainterPath folder;
  folder.moveTo(r.left() + 1 * u, r.top() + 5 * u);
  folder.lineTo(r.left() + 6 * u, r.top() + 5 * u);
  folder.lineTo(r.left() + 7 * u, r.top() + 6.5 * u);
  folder.lineTo(r.left() + 15 * u, r.top() + 6.5 * u);
  folder.lineTo(r.left() + 15 * u, r.top() + 14.5 * u);
  folder.lineTo(r.left() + 1 * u, r.top() + 14.5 * u);
  folder.closeSubpath();
  p.setPen(QPen(QColor(0x8a, 0x5a, 0x12), 0.6 * u));
  p.setBrush(QColor(0xf2, 0xb7, 0x3c));
  p.drawPath(folder);
  // The handle goes between the folder and the brush: its lower end at (8, 10) lies inside the
  // brush shape, which covers it.
  p.setPen(QPen(QColor(0x5b, 0x3a, 0x1e), 1.2 * u, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(r.left() + 13 * u, r.top() + 1 * u),
             QPointF(r.left() + 8 * u, r.top() + 10 * u));
  QPainterPath brush;
  brush.moveTo(r.left() + 8.6 * u, r.top() + 8.8 * u);
  brush.lineTo(r.left() + 5 * u, r.top() + 12.5 * u);
  brush.lineTo(r.left() + 8.5 * u, r.top() + 13.5 * u);
  brush.lineTo(r.left() + 10.2 * u, r.top() + 9.8 * u);
  brush.closeSubpath();
  p.setPen(QPen(QColor(0x2f, 0x6b, 0x2f), 0.5 * u));
  p.setBrush(QColor(0x5c, 0xb8, 0x5c));
  p.drawPath(brush);
}

}  // namespace

// Each size is painted afresh instead of scaled from one picture, so outlines keep their
// proportion to the mark.
QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined until filled; without this the corners around the mark
    // could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    PaintMark(p, QRectF(0, 0, size, size));
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QPixmap BannerPixmap() {
  QPixmap pm(677, 147);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 677, 147);
  sky.setColorAt(0, QColor(0x1d, 0x3f, 0x6e));
  sky.setColorAt(1, QColor(0x3f, 0x8f, 0xb5));
  p.fillRect(pm.rect(), sky);
  p.setPen(Qt::NoPen);
  // From i = 0 to 8 the circles shrink from radius 60 to 20 and grow more opaque, alpha 14 to 46.
  // The last is centred at x = 664, so it reaches 684 and is cut by the banner's edge at 677.
  for (int i = 0; i < 9; ++i) {
    p.setBrush(QColor(255, 255, 255, 14 + 4 * i));
    p.drawEllipse(QPointF(520 + 18 * i, 40 + 9 * (i % 3)), 60 - 5 * i, 60 - 5 * i);
  }
  PaintMark(p, QRectF(34, 24, 100, 100));
  QFont title = p.font();
  title.setPixelSize(46);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(160, 22, 500, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tamsor"));
  // This starts as a copy of the title's font, so bold has to be switched off again.
  QFont sub = p.font();
  sub.setPixelSize(18);
  sub.setBold(false);
  p.setFont(sub);
  p.setPen(QColor(0xdd, 0xec, 0xf7));
  p.drawText(QRectF(162, 84, 500, 40), Qt::AlignLeft | Qt::AlignVCenter,
             QCoreApplication::translate("Tamsor", "清理工程目录中的编译中间文件"));
  return pm;
}

// Corners sit mostly on half pixels, so that straight one-pixel outlines fall on whole pixels
// under antialiasing. The open shape differs in its right side, which leans from 15.5 at the top
// to 12.5 at the bottom.
QIcon FolderIcon(bool open) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x8a, 0x5a, 0x12));
  p.setBrush(QColor(0xf2, 0xb7, 0x3c));
  QPolygonF shape;
  if (open) {
    shape << QPointF(0.5, 3.5) << QPointF(5.5, 3.5) << QPointF(6.5, 5) << QPointF(13.5, 5)
          << QPointF(13.5, 7) << QPointF(15.5, 7) << QPointF(12.5, 13.5) << QPointF(0.5, 13.5);
  } else {
    shape << QPointF(0.5, 3.5) << QPointF(5.5, 3.5) << QPointF(6.5, 5) << QPointF(15.5, 5)
          << QPointF(15.5, 13.5) << QPointF(0.5, 13.5);
  }
  p.drawPolygon(shape);
  return QIcon(pm);
}

QIcon FileTypeIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x4a, 0x5a, 0x70));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF() << QPointF(3.5, 1.5) << QPointF(10, 1.5) << QPointF(12.5, 4)
                            << QPointF(12.5, 14.5) << QPointF(3.5, 14.5));
  p.setPen(QColor(0x3f, 0x8f, 0xb5));
  // Four lines, at y = 6, 8, 10 and 12, inside a sheet that runs from 1.5 to 14.5.
  for (int y = 6; y <= 12; y += 2) p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
  return QIcon(pm);
}

}  // namespace tamsor
