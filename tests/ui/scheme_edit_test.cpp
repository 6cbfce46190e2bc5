// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <memory>

#include "scheme/builtin_schemes.h"
#include "scheme/named_colors.h"
#include "scheme/scheme.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/about_dlg.h"
#include "ui/config_dlg.h"
#include "ui/directory_list.h"
#include "ui/preview_dlg.h"
#include "ui/prompts.h"
#include "ui/scheme_chooser.h"
#include "ui/scheme_tree_view.h"
#include "ui/tamsor_app.h"
#include "ui/tamsor_dlg.h"
#include "ui/text_viewer_dlg.h"

namespace tamsor {

using test::FindItem;
using test::MenuState;
using test::Q;

namespace {

// The label editor that is open now (closed ones may linger until deleted).
QLineEdit* Editor(QWidget* view) {
  for (QLineEdit* e : view->findChildren<QLineEdit*>("labelEditor")) {
    if (e->isVisible()) return e;
  }
  // Null means no edit is in progress. The tests wait for this after Escape, since a closed editor
  // need not vanish within the key event itself.
  return nullptr;
}

}  // namespace

// Drives the scheme editor, the tray handling and the smaller dialogs through their real widgets,
// then checks the node tree, the stored settings and the messages shown. Each slot builds its own
// dialogs, so no edit carries over from one to the next. Where a question needs a scripted answer,
// a FakePrompts is filled beforehand with texts or okAnswers, and its messages, icons and offered
// lists are read afterwards. The fixed node counts start from the 51 nodes of the scheme that a
// new ConfigDlg opens with.
class SchemeEditTest : public test::FreshSettingsTest {
  Q_OBJECT

 private:
 private slots:
  void contextMenu_onEmptySpaceOffersOnlyDeleteAll() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    SchemeTreeView* view = dlg.View();
    // Collapsing the root frees the lower part of the viewport, so a point 3 pixels above its
    // bottom edge hits no item.
    dlg.Tree().ExpandNode(dlg.Tree().GetRootItem(), ExpandAction::kCollapse);
    const QPoint below(5, view->viewport()->height() - 3);
    QCOMPARE(MenuState(view->BuildContextMenu(below)),
             QStringList({"-添加文件夹", "-添加文件类型", "-删除此结点", "+删除所有结点", "-重命名",
                          "+规则类型"}));
    // Debug needs its row back on screen before its rectangle can be used as a click position.
    dlg.Tree().ExpandNode(dlg.Tree().GetRootItem(), ExpandAction::kExpand);
    const QRect debug = view->GetNodeRect(FindItem(dlg.Tree(), u"Debug"), true);
    QCOMPARE(MenuState(view->BuildContextMenu(debug.center())),
             QStringList({"+添加文件夹", "+添加文件类型", "+删除此结点", "+删除所有结点", "+重命名",
                          "+规则类型"}));
    // Building the menu over an item also selects it, so the menu's commands act on the item under
    // the pointer.
    QCOMPARE(dlg.Tree().GetSelectedItem(), FindItem(dlg.Tree(), u"Debug"));
  }

  // The rule kinds beyond the classic ones, from the context menu.
  void ruleKindMenu_setsPatternsWholeFoldersWithGuardsAndKeeps() {
    test::FakePrompts prompts;
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    SchemeTreeView* view = dlg.View();
    SchemeEditor& tree = dlg.Tree();
    tree.ExpandNode(tree.GetRootItem(), ExpandAction::kExpand);
    const NodeId debug = FindItem(tree, u"Debug");
    const NodeId aps = FindItem(tree, u"*.aps");
    // Writes each entry of the rule kind submenu as a string: "+" or "-" for enabled or disabled,
    // the caption, then "*" if checked. The strings are collected before the menu is deleted,
    // because the submenu is its child and goes with it.
    auto kindMenu = [&](NodeId item) {
      QMenu* menu = view->BuildContextMenu(view->GetNodeRect(item, true).center());
      QMenu* kind = menu->findChild<QMenu*>("menuRuleKind");
      QStringList state;
      for (QAction* a : kind->actions()) {
        state << (a->isEnabled() ? "+" : "-") + a->text() + (a->isChecked() ? "*" : "");
      }
      delete menu;
      return state;
    };
    // A file type cannot be removed as a whole folder, so that entry is disabled while the other
    // three stay available.
    QCOMPARE(kindMenu(aps), QStringList({"+通配符模式", "+不区分大小写", "-整个删除此文件夹...",
                                         "+保留（不进入、不删除）"}));
    // The toggle commands take no item and work on the selection, so each step below selects its
    // node first.
    tree.SelectNode(aps);
    view->TogglePattern();
    QVERIFY(tree.GetNodeData(aps)->extras.pattern);
    QCOMPARE(kindMenu(aps).front(), QStringLiteral("+通配符模式*"));
    // A bad guard is said and asked again; the good one becomes the note too.
    tree.SelectNode(debug);
    // One call to ToggleWhole uses both texts: "near:x" is refused with a warning, and the second
    // prompt gets the valid guard.
    prompts.texts = {QStringLiteral("near:x"), QStringLiteral("beside:*.vcxproj")};
    view->ToggleWhole();
    QCOMPARE(prompts.icons.back(), Prompts::kWarning);
    const NodeRecord* d = tree.GetNodeData(debug);
    QVERIFY(d->extras.whole);
    QCOMPARE(d->extras.guard, u"beside:*.vcxproj");
    QCOMPARE(tree.GetNodeNote(debug), u"beside:*.vcxproj");
    // The tooltip says the kind and the guard.
    const QString tip =
        view->model()->data(view->Model()->IndexOf(debug), Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(QStringLiteral("整个删除")) &&
                 tip.contains(QStringLiteral("beside:*.vcxproj")),
             qPrintable(tip));
    // Switched off and on again, the rule keeps its guard and offers it.
    view->ToggleWhole();
    // Switching off clears the whole flag but leaves the guard stored, which is what lets the next
    // prompt offer it as its starting text.
    QVERIFY(!tree.GetNodeData(debug)->extras.whole);
    QCOMPARE(tree.GetNodeData(debug)->extras.guard, u"beside:*.vcxproj");
    prompts.texts = {QStringLiteral("beside:*.vcxproj")};
    view->ToggleWhole();
    QCOMPARE(prompts.offered.back(), QStringLiteral("beside:*.vcxproj"));
    QVERIFY(tree.GetNodeData(debug)->extras.whole);
    QCOMPARE(tree.GetNodeData(debug)->extras.guard, u"beside:*.vcxproj");
    // Cancelled: nothing changes.
    const NodeId release = FindItem(tree, u"Release");
    tree.SelectNode(release);
    // No text has been queued since the last prompt, which stands for the user cancelling. Release
    // must then stay an ordinary folder.
    view->ToggleWhole();
    QVERIFY(!tree.GetNodeData(release)->extras.whole);
    // Keeping a folder ends its whole removal.
    tree.SelectNode(debug);
    view->ToggleKeep();
    QVERIFY(tree.GetNodeData(debug)->extras.keep);
    QVERIFY(!tree.GetNodeData(debug)->extras.whole);
    QVERIFY(dlg.HasUnsavedEdits());
    // Saved and read back, the kinds stay.
    const std::string file = *m_dir / "kinds.xml";
    // Saving from the root item writes the edited tree, and ReadScheme parses the file afresh, so
    // the counts below come from the file and not from the editor's memory.
    QVERIFY(tree.SaveSchemeFile(tree.GetRootItem(), file).ok());
    const Scheme again = ReadScheme(test::ReadFile(file));
    int patterns = 0;
    int keeps = 0;
    for (const SchemeNode& n : again.nodes) {
      patterns += n.extras.pattern ? 1 : 0;
      keeps += n.extras.keep ? 1 : 0;
    }
    // One pattern is *.aps and one keep is Debug. Exact counts also show that no other node picked
    // up a kind on the way through the file.
    QCOMPARE(patterns, 1);
    QCOMPARE(keeps, 1);
  }

  void addBelowAFileType_isRefused() {
    test::FakePrompts prompts;
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    SchemeEditor& tree = dlg.Tree();
    // The parent of a new item is the selected one, so selecting a file type makes both commands
    // invalid. Each is refused with its own message, and the count stays at 51.
    tree.SelectNode(FindItem(tree, u"*.aps"));
    dlg.View()->AddFileType();
    dlg.View()->AddFolder();
    QCOMPARE(prompts.messages,
             QStringList({"文件类型下面不允许添加子结点！", "文件类型下面不允许添加子结点！"}));
    QCOMPARE(prompts.icons.front(), Prompts::kNoIcon);
    QCOMPARE(tree.GetCount(), 51);
  }

  void newItems_areEditedAtOnceAndACancelKeepsTheirLabel() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    SchemeEditor& tree = dlg.Tree();
    SchemeTreeView* view = dlg.View();
    // Nothing selected: the new file type goes to the top level, after the others.
    dlg.OnDeleteAll();
    // InsertNode does not select what it adds, so the tree has one top-level item and still no
    // selection when AddFileType runs.
    tree.InsertNode(u"First", kImageFolder, kImageFolder);
    QCOMPARE(tree.GetSelectedItem(), kNoNode);
    view->AddFileType();
    const NodeId type = tree.GetNextSiblingItem(tree.GetRootItem());
    // A new file type starts with the label "*." and is selected with its editor open. Escape ends
    // the edit but keeps the item and this starting label.
    QCOMPARE(tree.ItemTextRef(type), u"*.");
    QCOMPARE(tree.GetSelectedItem(), type);
    QVERIFY(Editor(view));
    QTest::keyClick(Editor(view), Qt::Key_Escape);
    QTRY_VERIFY(!Editor(view));
    QCOMPARE(tree.ItemTextRef(type), u"*.");
    QVERIFY(dlg.isVisible());  // Esc ended the edit, not the dialog
    // A new folder under the selected folder, named through its editor and Enter.
    tree.SelectNode(tree.GetRootItem());
    view->AddFolder();
    const NodeId folder = tree.GetChildItem(tree.GetRootItem());
    // A new folder starts with an empty label, unlike a file type, until the editor's text is
    // committed.
    QCOMPARE(tree.ItemTextRef(folder), u"");
    Editor(view)->setText(QStringLiteral("obj"));
    QTest::keyClick(Editor(view), Qt::Key_Return);
    // Polled because the label need not change within the key event; a plain compare could run too
    // early.
    QTRY_COMPARE(tree.ItemTextRef(folder), u"obj");
    QVERIFY(dlg.isVisible());
  }

  void folderNames_refuseTheNineCharacters() {
    test::FakePrompts prompts;
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    SchemeEditor& tree = dlg.Tree();
    SchemeTreeView* view = dlg.View();
    const NodeId debug = FindItem(tree, u"Debug");
    // EndLabelEdit is called directly with the finished text, which tests the name check without
    // going through an editor widget. The refused name leaves the old label in place.
    view->EndLabelEdit(debug, QStringLiteral("De/bug"));
    QCOMPARE(tree.ItemTextRef(debug), u"Debug");
    QCOMPARE(prompts.messages, QStringList({"文件夹名字中不能含有以下字符：/ \\ : * ? \" < > | "}));
    const NodeId aps = FindItem(tree, u"*.aps");
    // The check applies to folders: "*" is one of the nine characters, yet a file type accepts it
    // because its label is a pattern.
    view->EndLabelEdit(aps, QStringLiteral("*.obj"));
    QCOMPARE(tree.ItemTextRef(aps), u"*.obj");
    // Rename opens the editor on the selected item; so do F2 and a double click on the name.
    tree.SelectNode(debug);
    view->Rename();
    QVERIFY(Editor(view));
    QCOMPARE(Editor(view)->text(), QStringLiteral("Debug"));
    QTest::keyClick(Editor(view), Qt::Key_Escape);
    QTRY_VERIFY(!Editor(view));
    QCOMPARE(tree.ItemTextRef(debug), u"Debug");
    tree.SelectNode(aps);
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(Editor(view));
    QCOMPARE(Editor(view)->text(), QStringLiteral("*.obj"));
    QTest::keyClick(Editor(view), Qt::Key_Escape);
    QTRY_VERIFY(!Editor(view));
    const QRect label = view->GetNodeRect(debug, true);
    // The click has to go to the viewport, since GetNodeRect gives viewport coordinates and that
    // widget receives the mouse events of an item view.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, label.center());
    QVERIFY(Editor(view));
    QCOMPARE(Editor(view)->text(), QStringLiteral("Debug"));
  }

  void delete_asksAndCancelKeeps() {
    test::FakePrompts prompts;
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    SchemeEditor& tree = dlg.Tree();
    tree.SelectNode(FindItem(tree, u"*.aps"));
    // Each question takes the next answer: the first delete is declined and leaves 51 nodes, the
    // second is accepted and leaves 50.
    prompts.okAnswers = {false, true};
    dlg.View()->DeleteSelected();
    QCOMPARE(tree.GetCount(), 51);
    dlg.View()->DeleteSelected();
    QCOMPARE(tree.GetCount(), 50);
    tree.SelectNode(FindItem(tree, u"Release"));
    prompts.okAnswers = {true};
    dlg.View()->DeleteSelected();
    // Deleting a folder takes its whole subtree: 50 - 39 = 11 nodes, which is Release and the ten
    // below it. That is why its question is worded differently from the one for a file type.
    QCOMPARE(tree.GetCount(), 39);
    QCOMPARE(prompts.messages,
             QStringList(
                 {"确认删除此结点吗？", "确认删除此结点吗？",
                  "此结点为文件夹类型，若删除此结点将删除其下所有子结点！\n确认删除此结点吗？"}));
    // Deleting everything asks as well, and a refusal keeps all 39 remaining nodes.
    prompts.okAnswers = {false, true};
    dlg.View()->DeleteAll();
    QCOMPARE(tree.GetCount(), 39);
    dlg.View()->DeleteAll();
    QCOMPARE(tree.GetCount(), 0);
    QCOMPARE(prompts.messages.last(), QStringLiteral("确认删除所有结点吗？"));
  }

  void droppedSchemeFiles_eachGetAnEntryDirectoriesNothing() {
    const std::string file = *m_dir / "drop.xml";
    test::WriteFile(file, test::Utf16LeBytes("<root name=\"Dropped\" image=\"0\"/>", true));
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    const QString path = QString::fromStdString(file);
    // The same path is given twice on purpose: dropped files are not merged, so it gets two
    // entries, while the directory at the end adds none.
    dlg.View()->LoadDroppedFiles({path, path, QString::fromStdString(m_dir->path())});
    QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"Dropped");
    // The classic entry, the two dropped, the other built-in schemes, the file command.
    QCOMPARE(dlg.Chooser()->count(), 4 + static_cast<int>(BuiltinSchemes().size()) - 1);
    QCOMPARE(dlg.Chooser()->itemText(1), path);
    QCOMPARE(dlg.Chooser()->itemText(2), path);
    // The last scheme file dropped is the one selected. Loading it does not count as an edit to
    // apply, so the button below stays disabled.
    QCOMPARE(dlg.Chooser()->currentIndex(), 2);
    QVERIFY(!dlg.findChild<QPushButton*>("btnApply")->isEnabled());
  }

  void tray_minimiseHidesRestoreAndQuit() {
    // Going to the tray needs both this setting and an available tray; the next test breaks each
    // condition in turn.
    WriteDword(kMiniTray, 1);
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    // Replaces the check of the desktop, so the result does not depend on whether the machine
    // running the test has a tray.
    dlg.trayAvailable = [] { return true; };
    dlg.DirList()->AppendPath("/kept");
    dlg.show();
    dlg.showMinimized();
    // The window hides in response to the minimise event, so the state is polled instead of read
    // at once.
    QTRY_VERIFY(dlg.InTray() && !dlg.isVisible());
    QCOMPARE(dlg.TrayIcon()->toolTip(), QStringLiteral("Tamsor v1.0"));
    QStringList items;
    for (QAction* a : dlg.TrayIcon()->contextMenu()->actions()) items << a->text();
    QCOMPARE(items, QStringList({"显示窗口", "退出程序"}));
    dlg.OnTrayShow();
    QVERIFY(!dlg.InTray());
    QVERIFY(dlg.isVisible());
    dlg.showMinimized();
    QTRY_VERIFY(dlg.InTray() && !dlg.isVisible());
    dlg.OnTrayQuit();
    QVERIFY(!dlg.InTray());
    std::vector<std::u16string> saved;
    if (auto v = ReadList(kLastPathList)) saved.insert(saved.end(), v->begin(), v->end());
    // Quitting from the tray still stores the directory list: one path was added above and one
    // comes back. A list that was never written would leave saved empty and fail here.
    QCOMPARE(saved.size(), 1u);
  }

  void tray_notWantedOrNotThere_minimisesNormally() {
    for (const bool available : {true, false}) {
      // Each round breaks one condition: first a tray is there but the setting is 0, then the
      // setting is 1 but no tray is there.
      WriteDword(kMiniTray, available ? 0 : 1);
      TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
      dlg.trayAvailable = [available] { return available; };
      dlg.show();
      dlg.showMinimized();
      // A fixed wait, because nothing is expected to happen. A polling check for "not in tray"
      // would pass at once, before a late move to the tray could show up.
      QTest::qWait(20);
      QVERIFY(!dlg.InTray());
      // Qt still reports a minimised window as visible, so this tells a normal minimise from a
      // window hidden in the tray.
      QVERIFY(dlg.isVisible());
    }
  }

  // The item the keyboard is on shows a mark.
  void schemeTree_marksTheFocusedItem() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    SchemeTreeView* view = dlg.View();
    const QModelIndex index = view->model()->index(0, 0);
    const QRect row = view->visualRect(index);
    QVERIFY(row.isValid());
    // Paints the same row with and without the focus flag, all else equal, so any difference
    // between the two images is the focus mark.
    const auto paint = [&](QStyle::State focus) {
      // The image includes the space left of the row, so the row keeps its own x position: with
      // left 20 and width 100 the image is 120 wide and the row starts at 20.
      QImage image(row.size() + QSize(row.left(), 0), QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      QStyleOptionViewItem option;
      option.initFrom(view);
      option.rect = QRect(QPoint(row.left(), 0), row.size());
      option.state = QStyle::State_Enabled | focus;
      view->itemDelegate()->paint(&painter, option, index);
      return image;
    };
    QVERIFY(paint(QStyle::State_HasFocus) != paint(QStyle::State_None));
  }

  // A long help text wraps at a reading width instead of stretching the dialog across the
  // screen, and every line of it shows.
  void textPrompt_wrapsItsHelp() {
    const QString help = QStringLiteral(
        "整个删除的条件（留空表示无条件）：\nbeside:Cargo.toml 表示文件夹旁边有此文件，"
        "inside:CMakeCache.txt 表示文件夹里有此文件，多个条件用 ; 分隔，文件名可用通配符。"
        "条件不成立时文件夹不会被整个删除，只会按其下的规则清理。");
    const std::unique_ptr<QInputDialog> dialog = NewTextDialog(nullptr, help, "beside:x");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY2(dialog->width() < 700, qPrintable(QString::number(dialog->width())));
    QCOMPARE(dialog->textValue(), QStringLiteral("beside:x"));
    QLabel* label = nullptr;
    for (QLabel* l : dialog->findChildren<QLabel*>()) {
      // The label is found by its text, as the test gives it no object name to look for.
      if (l->text() == help) label = l;
    }
    QVERIFY(label);
    // A wrapped label that is lower than heightForWidth cuts off its last lines, so this is the
    // check that the whole help shows.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(label->geometry().right() <= dialog->width());
  }

  void viewer_captionsAndReadOnlyText() {
    for (const bool disclaimer : {false, true}) {
      TextViewerDlg viewer;
      // Before SetTexts is called, the window already carries the disclaimer caption.
      QCOMPARE(viewer.windowTitle(), QStringLiteral("免责声明"));
      viewer.SetTexts(disclaimer ? DisclaimerText() : DescriptionText(),
                      disclaimer ? QStringLiteral("免责声明") : QStringLiteral("使用说明"));
      QCOMPARE(viewer.windowTitle(),
               disclaimer ? QStringLiteral("免责声明") : QStringLiteral("使用说明"));
      QVERIFY(viewer.TextBox()->isReadOnly());
      QVERIFY(viewer.TextBox()->toPlainText().contains(disclaimer ? "1. " : "■ 功能简介："));
      if (disclaimer) {
        // The licence's own terms, and nothing against them.
        QVERIFY(viewer.TextBox()->toPlainText().contains(QStringLiteral("MIT 许可证")));
        QVERIFY(!viewer.TextBox()->toPlainText().contains(QStringLiteral("请勿修改")));
      }
      if (!disclaimer) {
        for (const char* topic : {"方案", "预览", "回收站", "撤销上次清理", "tamsor-cli"}) {
          QVERIFY2(viewer.TextBox()->toPlainText().contains(QString::fromUtf8(topic)), topic);
        }
      }
      viewer.show();
      // It resizes, the text taking the room.
      const QSize text = viewer.TextBox()->size();
      viewer.resize(viewer.minimumSize() + QSize(150, 100));
      // All of the extra 150 by 100 pixels must go to the text box. This holds if the viewer
      // opened at its minimum size, since the resize is measured from there.
      QCOMPARE(viewer.TextBox()->size(), text + QSize(150, 100));
      // Back to the smallest size for two reasons: the line widths below are checked in the
      // tightest case, and closing stores the size, so the second round would otherwise open
      // larger and fail the comparison above.
      viewer.resize(viewer.minimumSize());
      // The signature lines fit the box: none breaks inside a word.
      const QFontMetrics metrics(viewer.TextBox()->font());
      for (const QString& line : viewer.TextBox()->toPlainText().split(QLatin1Char('\n'))) {
        // Other lines are prose that may wrap, so they are not measured.
        if (!line.contains(QStringLiteral("开发者")) && !line.contains(QStringLiteral("example")))
          continue;
        QVERIFY2(metrics.horizontalAdvance(line) < viewer.TextBox()->viewport()->width(),
                 qPrintable(line));
      }
      QTest::keyClick(&viewer, Qt::Key_Escape);
      QVERIFY(!viewer.isVisible());
    }
    AboutDlg about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tamsor"));
    // The rights line shows whole, inside the box.
    auto* rights = about.findChild<QLabel*>("aboutRights");
    QVERIFY(rights->width() >= rights->sizeHint().width());
    QVERIFY(rights->geometry().right() < about.width());
    // Wider, its button keeps to the corner.
    about.show();
    auto* ok = about.findChild<QPushButton*>("btnOK");
    // The distance from the button's right edge to the window's is taken before resizing; an equal
    // distance afterwards means the button moved along with the edge.
    const int margin = about.width() - ok->geometry().right();
    about.resize(about.minimumSize() + QSize(100, 40));
    QCOMPARE(about.width() - ok->geometry().right(), margin);
  }

  // The preview and the text viewer open at the size they were closed at, never below their
  // smallest.
  void dialogs_openAtTheSizeTheyClosedAt() {
    const CleanPlan plan = test::OneFilePlan(m_dir->path());
    QSize grown;
    {
      // The inner scope destroys the first dialog, so the size checked after it can come only from
      // what was stored on closing.
      PreviewDlg preview(plan, test::SystemFileSystem());
      preview.show();
      grown = preview.size() + QSize(70, 50);
      preview.resize(grown);
      preview.reject();
    }
    QCOMPARE(PreviewDlg(plan, test::SystemFileSystem()).size(), grown);
    {
      TextViewerDlg viewer;
      viewer.show();
      grown = viewer.minimumSize() + QSize(90, 60);
      viewer.resize(grown);
      QTest::keyClick(&viewer, Qt::Key_Escape);
    }
    QCOMPARE(TextViewerDlg().size(), grown);
    // Overwrites the size just stored with one below the minimum, so the viewer has to fall back
    // to its smallest size instead of opening at 1 by 1.
    WriteString(kViewerSize, u"1,1");
    TextViewerDlg tiny;
    QCOMPARE(tiny.size(), tiny.minimumSize());
  }

  // System colours named in a scheme follow the desktop's palette in the desktop program.
  void systemColors_comeFromThePalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Highlight, QColor(4, 5, 6));
    InstallPaletteColors(palette);
    // Index 5 follows the palette's Base and 13 its Highlight. Index 0 keeps its classic value
    // even while the palette is installed.
    QCOMPARE(GetSysColor(5), Color::Rgb(1, 2, 3));
    QCOMPARE(GetSysColor(13), Color::Rgb(4, 5, 6));
    QCOMPARE(GetSysColor(0), ClassicSysColor(0));
    // Removing the provider brings the classic colours back. It is not tied to this test's
    // objects, so leaving it in place would carry the made-up palette into later tests.
    SetSysColorProvider(nullptr);
    QCOMPARE(GetSysColor(5), ClassicSysColor(5));
  }

  // Qt's own buttons and dialogs speak the program's language.
  void qtTexts_areChinese() {
    // The translations are installed on the application, not on one dialog, so they must be in
    // place before the button box creates its buttons.
    QVERIFY(InstallChineseTranslations(*qApp));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // A default-constructed QLocale is the program's default locale, so this covers more than the
    // button captions.
    QCOMPARE(QLocale().language(), QLocale::Chinese);
  }
};

}  // namespace tamsor

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included here,
// after the class definition.
TAMSOR_QTEST_MAIN(tamsor::SchemeEditTest)
#include "scheme_edit_test.moc"
