// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/ui/ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <cstdlib>

#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "ui/result_log.h"

namespace tamsor::test {

// Reads menus, stored lists, scheme trees and laid-out windows back as plain values that a Qt test
// can compare, builds a small plan, and starts a test program. The functions share no state.
// RunQtTest is the one that must come first, because it sets up the environment and the
// application object that the widgets need.
QStringList MenuState(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) out << (a->isEnabled() ? "+" : "-") + a->text();
  }
  // By now the texts are copied into `out`, so losing the actions with the menu does no harm.
  delete menu;
  return out;
}

QStringList LoadListSetting(std::u16string_view name) {
  std::vector<std::u16string> list;
  // When ReadList yields nothing the result is an empty list, the same as for a list stored empty.
  if (auto v = ReadList(name)) list.insert(list.end(), v->begin(), v->end());
  QStringList out;
  for (const auto& s : list) out << QString::fromStdU16String(s);
  return out;
}

NodeId FindItem(const SchemeEditor& tree, std::u16string_view text) {
  NodeId found = kNoNode;
  tree.VisitInOrder(tree.GetRootItem(), [&](NodeId h, int) {
    // The visit runs on after a match, so this check is what keeps the first of several items with
    // equal text.
    if (found == kNoNode && tree.ItemTextRef(h) == text) found = h;
  });
  return found;
}

// What of the window's texts does not show whole, each with the widget it is on.
CleanPlan OneFilePlan(const std::string& dir) {
  CleanPlan plan;
  plan.roots.push_back({dir, {}, {}});
  plan.rules.push_back({u"*.obj", kLogFile, {}});
  PlanWriter writer(plan);
  // The stat is all zeros, not read from a file, so the 4096 below is the only size given here.
  FileStat st{};
  writer.Add(dir + "/a.obj", kLogFile, 0, 4096, -1, st);
  return plan;
}

QStringList CutTexts(QWidget& window) {
  QStringList cut;
  const auto say = [&cut](const QWidget* w, const QString& text) {
    cut << w->objectName() + ": " + text;
  };
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // Asks whether the widget would show if the window did, so a window that was never shown can
    // be checked too. Widgets on hidden pages are passed over.
    if (!w->isVisibleTo(&window) || w->width() == 0) continue;
    const QFontMetrics fm = w->fontMetrics();
    // Nothing with words lies partly off the window.
    const bool worded = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                        qobject_cast<QGroupBox*>(w);
    if (worded && !window.rect().contains(QRect(w->mapTo(&window, QPoint()), w->size()))) {
      say(w, QStringLiteral("off the window"));
      continue;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
      const QRect room = l->contentsRect();
      if (l->wordWrap()) {
        // Wrapped text is measured by the height it needs at the width it has.
        if (l->heightForWidth(room.width()) > room.height()) say(l, l->text());
        continue;
      }
      // Without wrapping, lines break only at '\n'. Each is measured for width by itself, then all
      // together for height: three lines of a 15 pixel font need 45. One label can thus be
      // reported more than once.
      const QStringList lines = l->text().split(QLatin1Char('\n'));
      for (const QString& line : lines) {
        if (fm.horizontalAdvance(line) > room.width()) say(l, line);
      }
      if (static_cast<int>(lines.size()) * fm.height() > room.height()) say(l, l->text());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty()) continue;
      int needed = fm.horizontalAdvance(b->text()) + 6;
      // A check box shares its width with the indicator. A caption 80 wide needs 86 on a plain
      // button, but 108 beside a 16 pixel indicator with a spacing of 6.
      if (qobject_cast<QCheckBox*>(b)) {
        needed += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                  b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
      }
      if (needed > b->width() || fm.height() > b->height()) say(b, b->text());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (fm.horizontalAdvance(g->title()) + 16 > g->width()) say(g, g->title());
    } else if (auto* log = qobject_cast<ResultLog*>(w)) {
      // Summaries and warnings read across the log.
      for (int r = 0; r < log->model()->rowCount(); ++r) {
        const QString text = log->Model()->Cell(r, 0);
        if (log->Model()->At(r).kind != kLogSummary || text.isEmpty()) continue;
        const QRect cell = log->visualRect(log->model()->index(r, 0));
        if (fm.horizontalAdvance(text) + 8 > cell.width() || cell.height() < fm.height()) {
          say(log, text);
        }
      }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      // Each row as tall as its font, descenders included, and as wide as its text.
      for (int r = 0; r < list->count(); ++r) {
        const QRect row = list->visualItemRect(list->item(r));
        if (row.height() < fm.height()) say(list, list->item(r)->text());
      }
    }
  }
  return cut;
}

int RunQtTest(QObject* test, int argc, char** argv) {
  // Declared before the application so that the folder outlives it. The test object is older than
  // both: TAMSOR_QTEST_MAIN builds it first, so its constructor must not create widgets or read
  // settings.
  TempDir home;
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt chooses its platform plugin while this object is built, so QT_QPA_PLATFORM has to be set
  // before it.
  QApplication app(argc, argv);
  return QTest::qExec(test, argc, argv);
}

}  // namespace tamsor::test
