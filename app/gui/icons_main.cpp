// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Writes the program's icon as OUTDIR/hicolor/NxN/apps/tamsor.png at the usual theme sizes, so
// that menus show the same drawing as the window.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "ui/artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tamsor-icons OUTDIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QIcon icon = tamsor::AppIcon();
  const QString out = QString::fromLocal8Bit(argv[1]);
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const QString dir = out + QStringLiteral("/hicolor/%1x%1/apps").arg(size);
    const QPixmap pm = icon.pixmap(size, size);
    if (!QDir().mkpath(dir) || pm.width() != size ||
        !pm.save(dir + QStringLiteral("/tamsor.png"), "PNG")) {
      std::fprintf(stderr, "tamsor-icons: cannot write %s\n", qPrintable(dir));
      return 1;
    }
  }
  return 0;
}
