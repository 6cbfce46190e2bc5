// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "tests/support/test_support.h"

namespace tamsor::test {

int RunQtTest(QObject* test, int argc, char** argv) {
  TempDir home;
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
  ::setenv("GIO_USE_VFS", "local", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return QTest::qExec(test, argc, argv);
}

}  // namespace tamsor::test
