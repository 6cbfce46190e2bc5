// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/tamsor_app.h"

#include <QTimer>

#include "ui/artwork.h"
#include "ui/tamsor_dlg.h"

namespace tamsor {

CTamsorApp::CTamsorApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Tamsor"));
  setApplicationVersion(QStringLiteral("1.0"));
  setDesktopFileName(QStringLiteral("tamsor"));
  setWindowIcon(AppIcon());
}

int CTamsorApp::InitInstance(bool quitWhenShown) {
  CTamsorDlg dlg;
  if (quitWhenShown) QTimer::singleShot(0, &dlg, [&dlg] { dlg.CloseRoutine(); });
  dlg.exec();
  return 0;
}

}  // namespace tamsor
