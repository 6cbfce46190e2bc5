// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "engine/clean_run.h"
#include "platform/text.h"
#include "scheme/scheme.h"
#include "settings/settings.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/config_dlg.h"
#include "ui/live_preview.h"
#include "ui/scheme_chooser.h"
#include "ui/scheme_tree_view.h"

namespace tamsor {

using test::FindItem;
using test::MenuState;
using test::Q;

namespace {

const QString kEditPrompt = QStringLiteral("方案树已修改，尚未保存。是否保存修改？");

// The chooser's entries but the built-in schemes other than the classic one (which
// builtinSchemes_areListedShownAndChosen looks at).
QStringList Entries(const SchemeChooser* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) {
    if (c->Choices().at(static_cast<std::size_t>(i)).kind != SchemeChoices::Kind::kBuiltin) {
      out << c->itemText(i);
    }
  }
  return out;
}

QStringList LoadTrees() {
  return test::LoadListSetting(kTreesList);
}

const char* kSmallScheme =
    "<root name=\"Mine\" image=\"0\"><item name=\"Off\" enabled=\"0\" image=\"0\">"
    "<item name=\"*.x\" image=\"2\"/></item><item name=\"*.cpp\" checked=\"1\" image=\"2\"/>"
    "</root>";

}  // namespace

class ConfigDlgTest : public test::FreshSettingsTest {
  Q_OBJECT

 private:
  std::string WriteScheme(const std::string& name, const char* xml = kSmallScheme) {
    std::string path = *m_dir / name;
    test::WriteFile(path, test::Utf16LeBytes(xml, true));
    return path;
  }

 private slots:
  void firstStart_showsTheBuiltInSchemeWithOnlyItsTopOpen() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    // A fresh store means the trash, as the runs do; the box must not say otherwise.
    QVERIFY(dlg.findChild<QCheckBox*>("checkRecycle")->isChecked());
    QVERIFY(dlg.findChild<QCheckBox*>("checkPreview")->isChecked());
    for (const char* box : {"checkEndClose", "checkMiniTray"}) {
      QVERIFY(!dlg.findChild<QCheckBox*>(box)->isChecked());
    }
    SchemeEditor& tree = dlg.Tree();
    QCOMPARE(tree.GetCount(), 51);
    QVERIFY(tree.IsExpanded(tree.GetRootItem()));
    QVERIFY(!tree.IsExpanded(FindItem(tree, u"Debug")));
    QVERIFY(dlg.View()->isExpanded(dlg.View()->Model()->IndexOf(tree.GetRootItem())));
    QCOMPARE(Entries(dlg.Chooser()), QStringList({DefaultSchemeEntry(), CustomSchemeEntry()}));
    QCOMPARE(dlg.Chooser()->currentIndex(), 0);
    QVERIFY(!dlg.findChild<QPushButton*>("btnApply")->isEnabled());
    QVERIFY(dlg.findChild<QPushButton*>("btnOK")->isDefault());
    dlg.resize(dlg.size());
    dlg.show();
    QVERIFY(dlg.grab().save(QCoreApplication::applicationDirPath() + "/settings-dialog.png"));
    // Unticking the trash or the preview says beside them what it means.
    auto* note = dlg.findChild<QLabel*>("labelDeleteNote");
    QVERIFY(note->text().isEmpty());
    dlg.findChild<QCheckBox*>("checkRecycle")->setChecked(false);
    QVERIFY(note->text().contains(QStringLiteral("无法恢复")));
    dlg.findChild<QCheckBox*>("checkPreview")->setChecked(false);
    QVERIFY(note->text().contains(QStringLiteral("不预览")));
    QVERIFY(dlg.grab().save(QCoreApplication::applicationDirPath() + "/settings-permanent.png"));
    dlg.findChild<QCheckBox*>("checkRecycle")->setChecked(true);
    dlg.findChild<QCheckBox*>("checkPreview")->setChecked(true);
    QVERIFY(note->text().isEmpty());
    // OK without a change keeps the runs on the trash.
    dlg.findChild<QPushButton*>("btnOK")->click();
    QCOMPARE(ReadDword(kDeleteToRecycle).value_or(-1), 1);
    QCOMPARE(ReadDword(kPreviewFirst).value_or(-1), 1);
  }

  void startScheme_notListed_isShownListedAndStoredOnCancel() {
    const QString path = Q(WriteScheme("start.xml"));
    std::u16string start = path.toStdU16String();
    WriteString(kInitStartTree, start);
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"Mine");
    QCOMPARE(Entries(dlg.Chooser()),
             QStringList({DefaultSchemeEntry(), path, CustomSchemeEntry()}));
    QCOMPARE(dlg.Chooser()->currentText(), path);
    dlg.reject();
    QCOMPARE(LoadTrees(), QStringList({path}));
  }

  // The dialog shows the scheme runs use, a file or a built-in one, and says which it is.
  void opensOnTheSchemeRunsUse() {
    const QString start = Q(WriteScheme("start.xml"));
    const QString saved = Q(WriteScheme("myall.xml"));
    std::u16string text = start.toStdU16String();
    WriteString(kInitStartTree, text);
    for (const QString& current : {saved, QStringLiteral("builtin:rust")}) {
      text = current.toStdU16String();
      WriteString(kCurrentTreeFile, text);
      ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
      // A built-in scheme by its title, never by its stored name.
      const QString title = IsBuiltinEntry(current) ? QStringLiteral("内置方案：Rust") : current;
      QCOMPARE(dlg.Chooser()->currentText(), title);
      QVERIFY2(dlg.windowTitle().endsWith(title), qPrintable(dlg.windowTitle()));
      if (IsBuiltinEntry(current)) {
        QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"rust");
      } else {
        QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"Mine");
      }
      dlg.reject();
    }
  }

  // The live preview follows the edits: a tick changes the counts; an edit while it computes
  // cancels that computation; nothing is deleted.
  void livePreview_followsTheEditsAndDeletesNothing() {
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) files.push_back("P/Debug/f" + std::to_string(i) + ".obj");
    files.push_back("P/Release/r.obj");
    test::MakeTree(m_dir->path(), files);
    const std::vector<std::string> before = test::ListTree(m_dir->path());
    WriteDword(kScopeRules, 1);
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.SetPreviewDirectories({*m_dir / "P"});
    dlg.show();
    const int narrow = dlg.width();
    dlg.findChild<QPushButton*>("btnLivePreview")->click();
    QVERIFY(dlg.width() > narrow);
    LivePreviewPanel* live = dlg.LivePreview();
    // The dialog resizes: the tree and the live preview share the room, the buttons stay
    // along the bottom, nothing overlaps and the size is remembered.
    const QSize smallest = dlg.minimumSize();
    QCOMPARE(dlg.size(), smallest);
    const QSize treeSize = dlg.View()->size();
    const QSize pane = live->size();
    auto* ok = dlg.findChild<QPushButton*>("btnOK");
    const QRect okAt = ok->geometry();
    dlg.resize(smallest + QSize(200, 120));
    QCOMPARE(dlg.View()->size(), treeSize + QSize(100, 120));
    QCOMPARE(live->size(), pane + QSize(100, 120));
    QCOMPARE(ok->geometry(), okAt.translated(100, 120));
    QVERIFY(dlg.View()->geometry().right() < ok->geometry().left() ||
            dlg.View()->geometry().bottom() < ok->geometry().top());
    QVERIFY(dlg.View()->geometry().right() < live->geometry().left());
    dlg.reject();
    {
      ConfigDlg again(*m_prompts, test::SystemFileSystem());
      QCOMPARE(again.size(), smallest + QSize(200, 120) - QSize(smallest.width() - narrow, 0));
    }
    dlg.show();
    auto* summary = live->findChild<QLabel*>("livePreviewSummary");
    // Debug's 20 objects, Release's one (its *.obj is ticked) and the emptied Debug folder.
    QTRY_VERIFY_WITH_TIMEOUT(
        !live->Busy() && summary->text().startsWith(QStringLiteral("21 个文件、1 个文件夹")), 5000);
    QVERIFY(dlg.grab().save(QCoreApplication::applicationDirPath() + "/settings-live-preview.png"));
    // Two quick edits: the first computation, if it began, gives way to the second.
    SchemeEditor& tree = dlg.Tree();
    const int started = live->Started();
    live->SchemeChanged("", true);
    tree.SetNodeCheck(FindItem(tree, u"Debug"), 0);
    // Release's object stays named; Debug's are not, and their folder stays.
    QTRY_VERIFY2_WITH_TIMEOUT(
        !live->Busy() && summary->text().startsWith(QStringLiteral("1 个文件、0 个文件夹")),
        qPrintable(summary->text()), 5000);
    QVERIFY(live->Started() > started);
    QCOMPARE(test::ListTree(m_dir->path()), before);
  }

  void chosenPathAndOk_isWhatTheNextRunUses() {
    const QString scheme = Q(WriteScheme("cpp.xml"));
    std::vector<std::u16string> trees = {scheme.toStdU16String()};
    WriteList(kTreesList, trees);
    {
      ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
      dlg.Chooser()->UserSelected(1);
      QVERIFY(dlg.findChild<QPushButton*>("btnApply")->isEnabled());
      QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"Project");  // not applied
      dlg.findChild<QCheckBox*>("checkRecycle")->setChecked(false);
      dlg.findChild<QCheckBox*>("checkPreview")->setChecked(false);
      dlg.OnOK();
    }
    QCOMPARE(ReadDword(kDeleteToRecycle).value_or(-1), 0);
    QCOMPARE(ReadDword(kPreviewFirst).value_or(-1), 0);
    std::u16string current;
    if (auto v = ReadString(kCurrentTreeFile)) current = std::move(*v);
    QCOMPARE(QString::fromStdU16String(current), scheme);
    test::MakeTree(m_dir->path(), {"P/a.obj", "P/a.cpp"});
    CleanRun run(test::SystemFileSystem());
    class Sink : public CleanSink {
      void AddLogRow(const LogRow&) override {}
    } sink;
    // As the front ends do: the stored settings go into the request.
    const RunSettings settings = ReadRunSettings();
    CleanRequest request;
    request.dirs = {*m_dir / "P"};
    request.scheme = settings.scheme;
    request.mode = settings.recycle != 0 ? DeleteMode::kTrash : DeleteMode::kPermanent;
    run.ScanAndDelete(request, sink);
    QCOMPARE(test::ListTree(*m_dir / "P"), std::vector<std::string>({"a.obj"}));
  }

  void loadList_selectsAListedPathOrAddsANewOne() {
    test::FakePrompts prompts;
    const QString a = Q(WriteScheme("a.xml"));
    const QString b = Q(WriteScheme("b.xml"));
    std::vector<std::u16string> trees = {a.toStdU16String()};
    WriteList(kTreesList, trees);
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    prompts.files = {a, b, a + ".bak"};
    dlg.OnLoadList();
    QCOMPARE(dlg.Chooser()->currentText(), a);
    QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"Mine");
    dlg.OnLoadList();
    QCOMPARE(Entries(dlg.Chooser()),
             QStringList({DefaultSchemeEntry(), a, b, CustomSchemeEntry()}));
    QCOMPARE(dlg.Chooser()->currentText(), b);
    QVERIFY(!dlg.findChild<QPushButton*>("btnApply")->isEnabled());
    dlg.OnOK();  // OK does not store the chooser's list
    QCOMPARE(LoadTrees(), QStringList({a}));
  }

  void cancel_storesTheChoosersPathsAsTheyAre() {
    // A scheme file that is gone stays listed: it may be on a drive not mounted now.
    std::vector<std::u16string> trees = {u"/gone.xml", u"/gone too.xml"};
    WriteList(kTreesList, trees);
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    QCOMPARE(Entries(dlg.Chooser()).mid(1, 2), QStringList({"/gone.xml", "/gone too.xml"}));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(LoadTrees(), QStringList({"/gone.xml", "/gone too.xml"}));
  }

  void customEntry_asksForAFileAndCancelRestoresTheSelection() {
    test::FakePrompts prompts;
    const QString a = Q(WriteScheme("a.xml"));
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    SchemeChooser* chooser = dlg.Chooser();
    chooser->showPopup();
    chooser->hidePopup();
    chooser->UserSelected(chooser->count() - 1);  // "加载自定义列表 ...", cancelled
    QCOMPARE(chooser->currentIndex(), 0);
    QVERIFY(!dlg.findChild<QPushButton*>("btnApply")->isEnabled());
    prompts.files = {a, a};
    chooser->UserSelected(chooser->count() - 1);
    QCOMPARE(Entries(chooser), QStringList({DefaultSchemeEntry(), a, CustomSchemeEntry()}));
    QCOMPARE(chooser->currentIndex(), 1);
    QVERIFY(dlg.findChild<QPushButton*>("btnApply")->isEnabled());
    chooser->UserSelected(chooser->count() - 1);
    QCOMPARE(Entries(chooser).size(), 3);
    // Apply shows the chosen scheme and disables itself.
    dlg.OnApply();
    QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"Mine");
    QVERIFY(!dlg.findChild<QPushButton*>("btnApply")->isEnabled());
  }

  // The other built-in schemes are listed after the paths, shown when applied, and stored by
  // name for the runs; the list of paths never holds them.
  void builtinSchemes_areListedShownAndChosen() {
    const QString a = Q(WriteScheme("a.xml"));
    std::vector<std::u16string> trees = {a.toStdU16String()};
    WriteList(kTreesList, trees);
    {
      ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
      SchemeChooser* chooser = dlg.Chooser();
      QCOMPARE(chooser->itemText(1), a);
      QCOMPARE(chooser->itemText(2), QStringLiteral("内置方案：Visual Studio"));
      QCOMPARE(chooser->itemText(chooser->count() - 2), QStringLiteral("内置方案：所有工具链"));
      QCOMPARE(chooser->itemData(chooser->count() - 2, Qt::ToolTipRole).toString(),
               QStringLiteral("以上所有方案（经典方案除外）"));
      // A fresh configuration scopes the rules of every scheme, the classic one included.
      QVERIFY(dlg.findChild<QCheckBox*>("checkScoped")->isChecked());
      const int rust = chooser->FindExact(QStringLiteral("builtin:rust"));
      QVERIFY(rust > 0);
      chooser->UserSelected(rust);
      dlg.OnApply();
      QCOMPARE(dlg.Tree().ItemTextRef(dlg.Tree().GetRootItem()), u"rust");
      QVERIFY(dlg.findChild<QCheckBox*>("checkScoped")->isChecked());
      QVERIFY(!dlg.HasUnsavedEdits());
      dlg.OnOK();
    }
    QCOMPARE(ReadRunSettings().preset, std::string("rust"));
    {
      ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
      dlg.reject();
    }
    QCOMPARE(LoadTrees(), QStringList({a}));
  }

  // The switch edits the shown scheme's first node, an edit like any other, and once chosen
  // is stored for every run.
  // Tab goes as the dialog reads, from the chooser to the buttons along the bottom.
  void tabOrder_followsTheLayout() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    QStringList order;
    QWidget* at = dlg.Chooser();
    while (order.size() < 18) {
      if (at->focusPolicy() & Qt::TabFocus && at->isVisible()) order << at->objectName();
      at = at->nextInFocusChain();
    }
    QCOMPARE(order, QStringList({"schemeChooser", "btnApply", "schemeTree", "btnSaveList",
                                 "btnLoadList", "btnStartScheme", "btnRestoreDefault",
                                 "btnDeleteAll", "checkRecycle", "checkPreview", "checkEndClose",
                                 "checkMiniTray", "checkScoped", "btnDescription", "btnDisclaimer",
                                 "btnLivePreview", "btnOK", "btnCancel"}));
  }

  void scopedSwitch_editsTheShownScheme() {
    WriteDword(kScopeRules, 0);  // a stored choice: rules match anywhere
    test::FakePrompts prompts;
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    QCheckBox* scoped = dlg.findChild<QCheckBox*>("checkScoped");
    scoped->setChecked(true);
    QVERIFY(dlg.Tree().GetNodeData(dlg.Tree().GetRootItem())->extras.scoped);
    QVERIFY(dlg.HasUnsavedEdits());
    const QString saved = Q(*m_dir / "scoped.xml");
    prompts.choices = {0};  // 保存, to a new file: the classic scheme has none
    prompts.files = {saved};
    dlg.OnRestoreDefault();
    QVERIFY(scoped->isChecked());
    const std::string bytes = test::ReadFile(saved.toStdString());
    QVERIFY(ReadScheme(bytes).nodes[0].extras.scoped);
    dlg.OnOK();
    QCOMPARE(ReadDword(kScopeRules).value_or(-1), 1);
  }

  void buttons_restoreDeleteSaveAndStartScheme() {
    test::FakePrompts prompts;
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    // 删除全部 asks first; 取消 keeps the tree.
    prompts.okAnswers = {false};
    dlg.OnDeleteAll();
    QCOMPARE(dlg.Tree().GetCount(), 51);
    dlg.OnDeleteAll();
    QCOMPARE(dlg.Tree().GetCount(), 0);
    QCOMPARE(prompts.messages.size(), 2);
    QVERIFY(prompts.messages.front().contains(QStringLiteral("全部")));
    prompts.messages.clear();
    dlg.OnSaveList();  // nothing to save: no dialog
    QVERIFY(prompts.messages.isEmpty());
    // Emptying the tree was an edit: restoring asks first (the fake answers 不保存).
    dlg.OnRestoreDefault();
    QCOMPARE(dlg.Tree().GetCount(), 51);
    QCOMPARE(prompts.messages, QStringList({kEditPrompt}));
    prompts.messages.clear();
    prompts.files = {Q(*m_dir / "saved.xml"), Q(*m_dir / "no/such/dir.xml")};
    dlg.OnSaveList();
    QCOMPARE(test::ReadFile(*m_dir / "saved.xml").size(), 7524u);
    dlg.OnSaveList();
    QCOMPARE(prompts.messages, QStringList({"保存方案文件失败！"}));
    dlg.OnSetStartScheme();
    QCOMPARE(prompts.messages.last(), QStringLiteral("设定成功！"));
    std::u16string start;
    if (auto v = ReadString(kInitStartTree)) start = std::move(*v);
    QCOMPARE(QString::fromStdU16String(start), kStoredDefaultScheme);
  }

  // Edits of the tree are never thrown away without a word: closing, applying or loading
  // another scheme asks to save them (to the file shown, or a new file), drop them, or go back.
  void unsavedEdits_askBeforeTheyAreLost() {
    test::FakePrompts prompts;
    const QString a = Q(WriteScheme("a.xml"));
    std::u16string start = a.toStdU16String();
    WriteString(kInitStartTree, start);
    {
      ConfigDlg dlg(prompts, test::SystemFileSystem());
      dlg.show();
      QVERIFY(!dlg.HasUnsavedEdits());
      dlg.Tree().SetNodeCheck(dlg.Tree().GetRootItem(), 1);
      QVERIFY(dlg.HasUnsavedEdits());
      const std::string before = test::ReadFile(a.toStdString());
      // 返回: the dialog stays with the edit.
      prompts.choices = {2};
      dlg.reject();
      QVERIFY(dlg.isVisible());
      QVERIFY(dlg.HasUnsavedEdits());
      dlg.OnRestoreDefault();  // no answer queued: 不保存
      QCOMPARE(dlg.Tree().GetCount(), 51);
      QCOMPARE(prompts.messages, QStringList({kEditPrompt, kEditPrompt}));
      QCOMPARE(test::ReadFile(a.toStdString()), before);
      // Edits of the built-in scheme are saved to a new file, which runs then use.
      dlg.Tree().SetNodeCheck(FindItem(dlg.Tree(), u"Debug"), 0);
      const QString mine = Q(*m_dir / "mine.xml");
      prompts.choices = {0};
      prompts.files = {mine};
      dlg.findChild<QPushButton*>("btnOK")->click();
      QVERIFY(!dlg.isVisible());
      QCOMPARE(dlg.Chooser()->currentText(), mine);
    }
    const QString mine = Q(*m_dir / "mine.xml");
    std::u16string current;
    if (auto v = ReadString(kCurrentTreeFile)) current = std::move(*v);
    QCOMPARE(QString::fromStdU16String(current), Q(*m_dir / "mine.xml"));
    SchemeEditor saved;
    PrepareSchemeEditor(saved);
    saved.LoadSchemeFile((*m_dir / "mine.xml"));
    QCOMPARE(saved.GetNodeCheck(FindItem(saved, u"Debug")), 0);

    // Edits of a file are saved to that file: the one runs use, which the dialog opens on.
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    QCOMPARE(dlg.Chooser()->currentText(), mine);
    dlg.Tree().SetNodeCheck(dlg.Tree().GetRootItem(), 1);
    prompts.choices = {0};
    dlg.reject();
    SchemeEditor again;
    PrepareSchemeEditor(again);
    again.LoadSchemeFile(mine.toStdString());
    QCOMPARE(again.GetNodeCheck(again.GetRootItem()), 1);
  }

  // Opening the settings and pressing 应用设置 keeps the scheme runs use; choosing one changes it.
  void applySettings_changesTheSchemeOnlyWhenOneWasChosen() {
    test::FakePrompts prompts;
    const QString a = Q(WriteScheme("a.xml"));
    std::u16string stored = a.toStdU16String();
    WriteString(kCurrentTreeFile, stored);
    {
      ConfigDlg dlg(prompts,
                    test::SystemFileSystem());  // shows the built-in scheme: no start scheme is set
      dlg.findChild<QCheckBox*>("checkEndClose")->setChecked(true);
      dlg.OnOK();
    }
    std::u16string current;
    if (auto v = ReadString(kCurrentTreeFile)) current = std::move(*v);
    QCOMPARE(QString::fromStdU16String(current), a);
    QCOMPARE(ReadDword(kEndClose).value_or(-1), 1);
    {
      ConfigDlg dlg(prompts, test::SystemFileSystem());
      dlg.Chooser()->UserSelected(0);
      dlg.OnOK();
    }
    if (auto v = ReadString(kCurrentTreeFile)) current = std::move(*v);
    QCOMPARE(QString::fromStdU16String(current), kStoredDefaultScheme);
  }

  // A store that cannot be written is said, in the words for what is wrong, and the dialog
  // stays open.
  void ok_saysWhyTheSettingsCannotBeSaved() {
    test::FakePrompts prompts;
    ConfigDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    const std::string store = SettingsStorePath();
    std::filesystem::remove(store);
    std::filesystem::create_directories(store);  // cannot be opened as a file
    dlg.findChild<QCheckBox*>("checkEndClose")->setChecked(true);
    dlg.OnOK();
    QCOMPARE(prompts.messages, QStringList({"无法保存设置：无法打开（没有权限，或不是文件）"}));
    QVERIFY(dlg.isVisible());
    std::filesystem::remove(store);
  }

  void checkBoxClick_checksTheBranchAndSelectsIt() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    SchemeEditor& tree = dlg.Tree();
    SchemeTreeView* view = dlg.View();
    const NodeId release = FindItem(tree, u"Release");
    QCOMPARE(tree.BoxPictureOf(release), kBoxPartial);
    const QRect box = view->CheckBoxRect(release);
    QVERIFY(!box.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(tree.GetNodeCheck(release), 1);
    QCOMPARE(tree.GetSelectedItem(), release);
    QCOMPARE(view->HotItem(), release);
    QCOMPARE(tree.ShownBox(release), kBoxChecked.Hot());
    for (NodeId c = tree.GetChildItem(release); c; c = tree.GetNextSiblingItem(c)) {
      QCOMPARE(tree.GetNodeCheck(c), 1);
    }
    // Space on the selected item toggles it back.
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(tree.GetNodeCheck(release), 0);
  }

  void disabledItems_resistClickSpaceExpandAndArrows() {
    const QString path = Q(WriteScheme("off.xml"));
    std::u16string start = path.toStdU16String();
    WriteString(kInitStartTree, start);
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    SchemeEditor& tree = dlg.Tree();
    SchemeTreeView* view = dlg.View();
    const NodeId root = tree.GetRootItem();
    const NodeId off = FindItem(tree, u"Off");
    const NodeId cpp = FindItem(tree, u"*.cpp");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CheckBoxRect(off).center());
    QCOMPARE(tree.GetNodeData(off)->checked, 0);
    QVERIFY(tree.GetSelectedItem() != off);
    // The expand button of a disabled folder does nothing.
    const QRect row = view->GetNodeRect(off, false);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - view->indentation() / 2, row.center().y()));
    QVERIFY(!tree.IsExpanded(off));
    // Arrows step over it.
    tree.SelectNode(root);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(tree.GetSelectedItem(), cpp);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(tree.GetSelectedItem(), root);
    // Space with a disabled item selected is consumed and changes nothing.
    tree.SelectNode(off);
    QCOMPARE(tree.GetSelectedItem(), root);
  }

  void keypadMultiply_expandsTheWholeBranch() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    SchemeEditor& tree = dlg.Tree();
    tree.SelectNode(tree.GetRootItem());
    QTest::keyClick(dlg.View(), Qt::Key_Asterisk, Qt::KeypadModifier);
    for (const char16_t* f : {u"Debug", u"Release", u"debug", u"release", u"res"}) {
      QVERIFY(tree.IsExpanded(FindItem(tree, f)));
      QVERIFY(dlg.View()->isExpanded(dlg.View()->Model()->IndexOf(FindItem(tree, f))));
    }
    QTest::keyClick(dlg.View(), Qt::Key_Minus, Qt::KeypadModifier);
    QVERIFY(!tree.IsExpanded(tree.GetRootItem()));
  }

  void chooserTip_showsOnlyForAPathThatDoesNotFit() {
    const QString longPath = Q(*m_dir / (std::string(120, 'l') + ".xml"));
    std::vector<std::u16string> trees = {u"/s.xml", longPath.toStdU16String()};
    WriteList(kTreesList, trees);
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    SchemeChooser* chooser = dlg.Chooser();
    chooser->setCurrentIndex(1);
    const QPoint inside = chooser->TextArea().center();
    chooser->UpdateTip(inside);
    QVERIFY(!chooser->ComboTip()->isVisible());
    chooser->setCurrentIndex(2);
    chooser->UpdateTip(inside);
    QVERIFY(chooser->ComboTip()->isVisible());
    QCOMPARE(chooser->ComboTip()->text(), longPath);
    QCOMPARE(chooser->ComboTip()->pos(),
             chooser->mapToGlobal(chooser->TextArea().topLeft() + QPoint(1, 3)));
    // The tip is a window of its own: drawn onto the dialog's picture where it shows.
    QPixmap shot = dlg.grab();
    {
      QPainter painter(&shot);
      painter.drawPixmap(dlg.mapFromGlobal(chooser->ComboTip()->pos()),
                         chooser->ComboTip()->grab());
    }
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/settings-long-path.png"));
    chooser->UpdateTip(QPoint(chooser->width() - 2, inside.y()));  // over the arrow
    QVERIFY(!chooser->ComboTip()->isVisible());
  }
};

}  // namespace tamsor

TAMSOR_QTEST_MAIN(tamsor::ConfigDlgTest)
#include "config_dlg_test.moc"
