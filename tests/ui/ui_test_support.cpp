// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <cstdlib>

#include "settings/settings.h"
#include "tests/support/test_support.h"

namespace tamsor::test {

QStringList MenuState(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) out << (a->isEnabled() ? "+" : "-") + a->text();
  }
  delete menu;
  return out;
}

QStringList LoadListSetting(std::u16string_view name) {
  std::vector<std::u16string> list;
  if (auto v = ReadList(name)) list.insert(list.end(), v->begin(), v->end());
  QStringList out;
  for (const auto& s : list) out << QString::fromStdU16String(s);
  return out;
}

NodeId FindItem(const SchemeEditor& tree, std::u16string_view text) {
  NodeId found = kNoNode;
  tree.VisitInOrder(tree.GetRootItem(), [&](NodeId h, int) {
    if (found == kNoNode && tree.ItemTextRef(h) == text) found = h;
  });
  return found;
}

int RunQtTest(QObject* test, int argc, char** argv) {
  TempDir home;
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return QTest::qExec(test, argc, argv);
}

}  // namespace tamsor::test
