// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/tamsor_app.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "ui/artwork.h"
#include "ui/tamsor_dlg.h"

namespace tamsor {

bool InstallChineseTranslations(QApplication& app) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* qt = new QTranslator(&app);
  if (!qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QApplication::installTranslator(qt);
  return true;
}

CTamsorApp::CTamsorApp(int& argc, char** argv) : QApplication(argc, argv) {
  InstallChineseTranslations(*this);
  setApplicationName(QStringLiteral("Tamsor"));
  setApplicationVersion(QStringLiteral("1.0"));
  setDesktopFileName(QStringLiteral("tamsor"));
  setWindowIcon(AppIcon());
}

int CTamsorApp::InitInstance(bool quitWhenShown) {
  // Hiding the window into the tray must not end the program: only closing the window does.
  setQuitOnLastWindowClosed(false);
  CTamsorDlg dlg;
  connect(&dlg, &QDialog::finished, this, &QApplication::quit);
  dlg.show();
  if (quitWhenShown) QTimer::singleShot(0, &dlg, [&dlg] { dlg.CloseRoutine(); });
  exec();
  return 0;
}

}  // namespace tamsor
