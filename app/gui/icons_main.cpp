// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Writes the program's icon as OUTDIR/hicolor/NxN/apps/tamsor.png at the usual theme sizes, so
// that menus show the same drawing as the window, and as OUTDIR/tamsor.ico (PNG images at 16,
// 32, 48 and 256 pixels) for the Windows program, which keeps a copy in res/windows/.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <cstdio>
#include <iterator>
#include <vector>

#include "ui/artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tamsor-icons OUTDIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QIcon icon = tamsor::AppIcon();
  const QString out = QString::fromLocal8Bit(argv[1]);
  // An icon file: its header, a directory entry per image, then the images as PNG.
  const int icoSizes[] = {16, 32, 48, 256};
  QByteArray ico;
  auto put16 = [&ico](int v) { ico.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
  auto put32 = [&](qsizetype v) {
    put16(static_cast<int>(v & 0xFFFF));
    put16(static_cast<int>((v >> 16) & 0xFFFF));
  };
  put16(0);
  put16(1);
  put16(static_cast<int>(std::size(icoSizes)));
  std::vector<QByteArray> pngs;
  for (const int size : icoSizes) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(size, size).save(&buffer, "PNG");
    pngs.push_back(png);
  }
  qsizetype offset = 6 + 16 * static_cast<qsizetype>(std::size(icoSizes));
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    const int size = icoSizes[i];
    ico.append(char(size >= 256 ? 0 : size)).append(char(size >= 256 ? 0 : size));
    ico.append(char(0)).append(char(0));
    put16(1);
    put16(32);
    put32(pngs[i].size());
    put32(offset);
    offset += pngs[i].size();
  }
  for (const QByteArray& png : pngs) ico.append(png);
  QFile icoFile(out + QStringLiteral("/tamsor.ico"));
  if (!QDir().mkpath(out) || !icoFile.open(QIODevice::WriteOnly) ||
      icoFile.write(ico) != ico.size()) {
    std::fprintf(stderr, "tamsor-icons: cannot write %s\n", qPrintable(icoFile.fileName()));
    return 1;
  }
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
