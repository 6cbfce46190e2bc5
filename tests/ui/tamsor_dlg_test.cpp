// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/file_system.h"
#include "platform/text.h"
#include "report/run_text.h"
#include "settings/settings.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/directory_list.h"
#include "ui/preview_dlg.h"
#include "ui/result_log.h"
#include "ui/tamsor_app.h"
#include "ui/tamsor_dlg.h"

namespace tamsor {

using test::FindItem;
using test::MenuState;
using test::Q;

namespace {

std::vector<std::u16string> U16(const QStringList& list) {
  std::vector<std::u16string> out;
  for (const QString& s : list) out.push_back(s.toStdU16String());
  return out;
}

// Reads the stored list back from the settings, so tests check what closing a dialog wrote and not
// what a window still shows.
QStringList LoadList() {
  return test::LoadListSetting(kLastPathList);
}

}  // namespace

// A trash and history of the test's own for as long as it lives.
class OwnDataHome {
 public:
  OwnDataHome() {
    // The old value is copied into a string before setenv, because the pointer getenv returns need
    // not stay valid once the variable changes.
    if (const char* old = std::getenv("XDG_DATA_HOME")) m_old = old;
    ::setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
  }
  // Being a destructor, this runs also when a failed QVERIFY leaves the test early. The variable
  // is set back before the member m_data is destroyed, so it does not go on naming that folder.
  ~OwnDataHome() { ::setenv("XDG_DATA_HOME", m_old.c_str(), 1); }
  // A copy would set the variable back a second time, at a moment nobody expects, so copying is
  // ruled out.
  OwnDataHome(const OwnDataHome&) = delete;
  OwnDataHome& operator=(const OwnDataHome&) = delete;

 private:
  test::TempDir m_data;
  std::string m_old;
};

// Qt Test runs the private slots one after another as tests; RunAndWait is outside that section
// and so is only a helper. m_dir and m_prompts come from the base class.
class TamsorDlgTest : public test::FreshSettingsTest {
  Q_OBJECT

 private:
  // Runs the dialog's run button and waits for the run to end.
  static void RunAndWait(TamsorDlg& dlg) {
    // An answer the test has set is kept; otherwise the preview is accepted, so that the run goes
    // on to delete.
    if (!dlg.answerPreview) dlg.answerPreview = [](PreviewDlg&) { return true; };
    dlg.findChild<QPushButton*>("btnScan")->click();
    // The macro turns the event loop while it waits, which the dialog needs to finish. On a
    // timeout it returns from this helper only, so the calling test still carries on with its next
    // line.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
  }

 private slots:
  // The preview sorts by path without making the paths: the order is still that of the whole
  // paths, folders with names that start alike included.
  void planModel_sortsByWholePaths() {
    // Folders whose names share a start with files beside them: "b" and "b.obj", "b2".
    const std::vector<std::string> paths = {"/p/a/b/x.obj", "/p/a/b/é.obj",  "/p/a/b",
                                            "/p/a/b.obj",   "/p/a/b2/y.obj", "/p/a/B.obj",
                                            "/p/a",         "/p/c.obj",      "/p"};
    CleanPlan plan;
    plan.roots.push_back({"/p", {}, {}});
    plan.rules.push_back({u"*.obj", kLogFile, {}});
    PlanWriter writer(plan);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      FileStat st{};
      // The index gives every entry an inode number of its own, as separate files on a disk would
      // have.
      st.st_ino = static_cast<ino_t>(i);
      QVERIFY(writer.Add(paths[i], kLogFile, 0, static_cast<long long>(i), -1, st));
    }
    PlanModel model(plan);
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      model.sort(PlanModel::kPath, order);
      std::vector<std::string> shown;
      for (int row = 0; row < model.rowCount(); ++row)
        shown.push_back(plan.PathOf(model.EntryAt(row)));
      std::vector<std::string> want = paths;
      // Plain byte order sets the standard. '.' comes before '/' and '/' before '2', so the run is
      // /p/a/b, /p/a/b.obj, /p/a/b/x.obj, /p/a/b/é.obj, /p/a/b2/y.obj: b.obj falls between folder
      // b and its contents. Comparing name by name instead would keep the folder together and fail
      // here. B.obj comes before them all, capitals being smaller.
      std::sort(want.begin(), want.end());
      // No two paths are equal, so descending order is exactly the reverse and no tie can be
      // broken either way.
      if (order == Qt::DescendingOrder) std::reverse(want.begin(), want.end());
      QCOMPARE(shown, want);
    }
  }

  // A damaged settings store is said, and moved aside only when the user agrees.
  void damagedSettings_areSaidAndMovedAsideOnlyOnAYes() {
    const std::string store = SettingsStorePath();
    // The store's folder may not exist yet, and writing the damaged file needs it.
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    test::WriteFile(store, std::string(2048, '\x5a'));
    test::FakePrompts no;
    // The choices are button numbers: 1 declines and 0 agrees to the move.
    no.choices = {1};
    QVERIFY(!EnsureReadableSettings(no));
    QVERIFY(no.messages.front().contains(QString::fromStdString(store)));
    // After a refusal the store must still hold the very same bytes; the question alone may not
    // touch it.
    QCOMPARE(test::ReadFile(store), std::string(2048, '\x5a'));
    test::FakePrompts yes;
    yes.choices = {0};
    QVERIFY(EnsureReadableSettings(yes));
    QVERIFY(CheckSettingsStore().ok());
    // The new path follows the first line break of the last message. Taking the rest as a file
    // name lets the test read the moved store and prove its bytes survived.
    const QString movedTo = yes.messages.back().section(QLatin1Char('\n'), 1);
    QVERIFY2(movedTo.contains(QStringLiteral(".damaged-")), qPrintable(movedTo));
    QCOMPARE(test::ReadFile(movedTo.toStdString()), std::string(2048, '\x5a'));
    // The third call meets a store that is in order, so it must succeed without asking; no choice
    // is queued for it.
    test::FakePrompts fine;
    QVERIFY(EnsureReadableSettings(fine));
    QVERIFY(fine.messages.isEmpty());
  }

  // The window grows past its smallest size, the log taking the room; nothing overlaps at any
  // size, and the size is there again next time.
  void window_resizesWithoutOverlapAndRemembersItsSize() {
    test::FakePrompts prompts;
    QSize smallest;
    int collapsedTaller = 0;
    {
      // The inner scope ends this dialog before the second one is built, so the second can know
      // the sizes only from the settings.
      TamsorDlg dlg(prompts, test::SystemFileSystem());
      dlg.show();
      auto* log = dlg.findChild<QWidget*>("listLog");
      auto* status = dlg.findChild<QStatusBar*>("statusBar");
      auto* group = dlg.findChild<QGroupBox*>("groupStatus");
      QVERIFY(!group->isVisible());  // no frame of a hidden log under the status bar
      // Without the log, more height goes to the folder list.
      auto* list = dlg.findChild<QWidget*>("listDirs");
      const int collapsed = dlg.height();
      // Kept for the end of the test: this height, set with the log hidden, must come back apart
      // from the one set later with the log shown.
      collapsedTaller = collapsed + 150;
      const int rows = list->height();
      dlg.resize(dlg.width(), collapsed + 150);
      QCOMPARE(dlg.height(), collapsed + 150);
      // All 150 extra pixels go to the folder list while there is no log to share them with.
      QCOMPARE(list->height(), rows + 150);
      QVERIFY(list->geometry().bottom() < status->geometry().top());
      dlg.findChild<QPushButton*>("btnToggleLog")->click();
      smallest = dlg.minimumSize();
      // Showing the log brings the window to exactly its new smallest size, which is then the base
      // for the measurements below.
      QCOMPARE(dlg.size(), smallest);
      const QRect small = log->geometry();
      // The first pass checks the tightest layout, the second one with 300 by 200 pixels to spare;
      // small holds the log's geometry from before either resize.
      for (const QSize size : {smallest, smallest + QSize(300, 200)}) {
        dlg.resize(size);
        QCOMPARE(dlg.size(), size);
        QVERIFY(log->geometry().bottom() < status->geometry().top());
        QVERIFY(group->geometry().bottom() < status->geometry().top());
        QVERIFY(log->geometry().right() < dlg.width());
      }
      QCOMPARE(log->width(), small.width() + 300);
      // The log takes most of it, the folder list the rest.
      QCOMPARE(log->height(), small.height() + 200 - 200 / 3);
      QVERIFY(list->geometry().bottom() < log->geometry().top());
      // The picture is saved beside the test program for people to look at; the test checks only
      // that saving worked, not what it shows.
      QVERIFY(dlg.grab().save(QCoreApplication::applicationDirPath() + "/main-dialog-large.png"));
      dlg.showMaximized();
      QVERIFY(log->geometry().bottom() < status->geometry().top());
      dlg.showNormal();
      // This size differs from the smallest and from the maximized one, so finding it again shows
      // that the normal size at closing was stored.
      dlg.resize(smallest + QSize(120, 80));
      dlg.CloseRoutine();
    }
    TamsorDlg again(prompts, test::SystemFileSystem());
    again.show();
    // The log was shown at closing and is shown again here, so the size to compare is the one with
    // the log.
    QCOMPARE(again.size(), smallest + QSize(120, 80));
    // Both heights come back: with the log and without it.
    again.findChild<QPushButton*>("btnToggleLog")->click();
    QVERIFY(!again.LogShown());
    QCOMPARE(again.height(), collapsedTaller);
  }

  void firstStart_hasNothingAndTheLogCollapsed() {
    test::FakePrompts prompts;
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    QVERIFY(!dlg.findChild<QCheckBox*>("checkSavePathList")->isChecked());
    QCOMPARE(dlg.DirList()->count(), 0);
    QVERIFY(!dlg.LogShown());
    const int collapsed = dlg.height();
    auto* toggle = dlg.findChild<QPushButton*>("btnToggleLog");
    QCOMPARE(toggle->text(), QStringLiteral("显示日志↓"));
    toggle->click();
    QVERIFY(dlg.LogShown());
    QVERIFY(dlg.height() > collapsed);
    QCOMPARE(toggle->text(), QStringLiteral("隐藏日志↑"));
    toggle->click();
    QCOMPARE(dlg.height(), collapsed);
    // QRect's bottom() is the last row inside the rectangle, so a bar flush with the window's edge
    // ends at height() - 1.
    QCOMPARE(dlg.findChild<QStatusBar*>("statusBar")->geometry().bottom(), dlg.height() - 1);
    // Collapsed, the status bar stays below the controls.
    QVERIFY(dlg.findChild<QStatusBar*>("statusBar")->geometry().top() >
            dlg.findChild<QGroupBox*>("groupOptions")->geometry().bottom());
    // Ticking the box stores 1 at once.
    dlg.findChild<QCheckBox*>("checkSavePathList")->click();
    // A missing value reads as -1 here, so the comparison fails when nothing was stored.
    QCOMPARE(ReadDword(kSavePathList).value_or(-1), 1);
  }

  void savedList_isRestoredInOrderOnlyWhenAsked() {
    std::vector<std::u16string> saved = U16({"/p/one", "/p/two", "/p/three"});
    WriteList(kLastPathList, saved);
    {
      TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
      // The list is in the settings but the option is not, so the dialog must leave the saved
      // paths alone and start empty.
      QCOMPARE(dlg.DirList()->count(), 0);
    }
    WriteDword(kSavePathList, 1);
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    QVERIFY(dlg.findChild<QCheckBox*>("checkSavePathList")->isChecked());
    QCOMPARE(dlg.DirList()->Entries(), QStringList({"/p/one", "/p/two", "/p/three"}));
  }

  void close_storesANonEmptyListAndKeepsTheOldOneOtherwise() {
    std::vector<std::u16string> saved = U16({"/old"});
    WriteList(kLastPathList, saved);
    {
      TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
      // This dialog's list is empty, as the option to restore it is off. Storing that would wipe
      // /old, so closing must skip the write.
      dlg.CloseRoutine();
    }
    QCOMPARE(LoadList(), QStringList({"/old"}));
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.DirList()->AppendPath("/new/a");
    dlg.DirList()->AppendPath("/new/b");
    dlg.show();
    // Goes in by the window's own close event, not by calling CloseRoutine, and must store the
    // list just the same.
    dlg.close();  // the title bar's button
    QCOMPARE(LoadList(), QStringList({"/new/a", "/new/b"}));
  }

  void windowPositionAndLog_areRememberedOnlyWhereAScreenIs() {
    {
      TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
      // Three dialogs follow each other, each reading what the last one stored. This one leaves
      // the log shown and the window at 40, 50.
      dlg.findChild<QPushButton*>("btnToggleLog")->click();
      dlg.move(40, 50);
      dlg.CloseRoutine();
    }
    {
      TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
      QVERIFY(dlg.LogShown());
      QCOMPARE(dlg.findChild<QPushButton*>("btnToggleLog")->text(), QStringLiteral("隐藏日志↑"));
      QCOMPARE(dlg.pos(), QPoint(40, 50));
      // The log is hidden again so that the last dialog has the opposite state to restore; a log
      // that always opened would fail there.
      dlg.findChild<QPushButton*>("btnToggleLog")->click();
      dlg.CloseRoutine();
    }
    // A place on no screen (a monitor since unplugged) is not used.
    std::u16string away = u"-90000,-90000";
    // The position is stored as text, x and y with a comma between, so a place off every screen
    // can be written in directly.
    WriteString(kWindowPos, away);
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    QVERIFY(!dlg.LogShown());
    QVERIFY(dlg.pos() != QPoint(-90000, -90000));
  }

  void addDirectory_refusesOnlyAnExactDuplicate() {
    test::FakePrompts prompts;
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    // Each click takes the next folder. The second equals the first and is refused; /w/work
    // differs in case, /w/Workshop and /w/Wor share only a beginning, so those three are new
    // entries.
    prompts.folders = {"/w/Work", "/w/Work", "/w/Workshop", "/w/work", "/w/Wor"};
    auto* add = dlg.findChild<QPushButton*>("btnAddDir");
    for (int i = 0; i < 5; ++i) add->click();
    QCOMPARE(dlg.DirList()->Entries(),
             QStringList({"/w/Work", "/w/Workshop", "/w/work", "/w/Wor"}));
    QCOMPARE(prompts.messages, QStringList({"路径已存在！"}));
    QCOMPARE(prompts.folderTitles.first(), QStringLiteral("请选择一文件夹..."));
    // Adding leaves nothing selected, so the delete button cannot hit an entry the user never
    // picked.
    QVERIFY(dlg.DirList()->selectedItems().isEmpty());
    // Cancelling the folder dialog changes nothing.
    add->click();
    QCOMPARE(dlg.DirList()->count(), 4);
  }

  void deleteDirectory_asksForASelection() {
    test::FakePrompts prompts;
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    dlg.DirList()->AppendPath("/a");
    dlg.DirList()->AppendPath("/b");
    auto* del = dlg.findChild<QPushButton*>("btnDeleteDir");
    // Two entries are listed but none is selected, so the button explains itself and removes
    // nothing.
    del->click();
    QCOMPARE(prompts.messages, QStringList({"请先选择一个路径！"}));
    dlg.DirList()->setCurrentRow(1);
    del->click();
    QCOMPARE(dlg.DirList()->Entries(), QStringList({"/a"}));
  }

  void droppedFolders_areAddedInOrderFilesAndDuplicatesNot() {
    test::MakeTree(m_dir->path(), {"one/", "two/", "file.txt", "link -> one"});
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    const QString one = Q(*m_dir / "one");
    dlg.DirList()->AddDroppedPaths(
        {Q(*m_dir / "two"), Q(*m_dir / "file.txt"), one, one, Q(*m_dir / "link")});
    // Five paths give two entries, in the order dropped: the file, the repeated one and the link
    // are left out.
    QCOMPARE(dlg.DirList()->Entries(), QStringList({Q(*m_dir / "two"), one}));
  }

  // A folder inside a listed one is listed, and the user is told it is cleaned once.
  void nestedFolders_areListedAndSaidOnce() {
    test::MakeTree(m_dir->path(), {"A/sub/", "B/", "linkToSub -> A/sub"});
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    const QString a = Q(*m_dir / "A"), sub = Q(*m_dir / "A/sub"), b = Q(*m_dir / "B");
    // Folders side by side need no notice, so the first drop is silent.
    dlg.DirList()->AddDroppedPaths({sub, b});
    QVERIFY(m_prompts->messages.isEmpty());
    // The outer folder comes last here, so the check must also look for listed folders inside the
    // new one. The message names the inner folder first and the outer one second.
    dlg.DirList()->AddDroppedPaths({a});
    QCOMPARE(dlg.DirList()->Entries(), QStringList({sub, b, a}));
    QCOMPARE(m_prompts->messages, QStringList({sub + " 在同样列出的 " + a +
                                               " 之内：清理时只清理一次，作为后者的一部分。"}));
    // Through a link too, and said against the outermost listing.
    m_prompts->folders.push_back(Q(*m_dir / "linkToSub"));
    dlg.DirList()->AddDirectory();
    QCOMPARE(m_prompts->messages.size(), 2);
    // linkToSub leads to A/sub, which is listed itself and lies inside the listed A. The message
    // must name A, the outermost, and not A/sub.
    QVERIFY2(m_prompts->messages[1].startsWith(Q(*m_dir / "linkToSub") + " 在同样列出的 " + a),
             qPrintable(m_prompts->messages[1]));
  }

  void directoryMenu_greysWhatCannotApply() {
    DirectoryList list(*m_prompts, test::SystemFileSystem());
    list.resize(300, 200);
    // In these strings + marks an enabled entry and - a greyed one. The point is on an empty part
    // of the list, so there is no single folder to delete.
    QCOMPARE(MenuState(list.BuildContextMenu({5, 150})),
             QStringList({"+添加目录", "-删除此目录", "-删除所有目录"}));
    for (int i = 0; i < 3; ++i) list.AppendPath(QStringLiteral("/d%1").arg(i));
    QCOMPARE(MenuState(list.BuildContextMenu({5, 150})),
             QStringList({"+添加目录", "-删除此目录", "+删除所有目录"}));
    // A right click on the third entry selects it first.
    const QRect third = list.visualItemRect(list.item(2));
    QCOMPARE(MenuState(list.BuildContextMenu(third.center())),
             QStringList({"+添加目录", "+删除此目录", "+删除所有目录"}));
    QCOMPARE(list.currentRow(), 2);
    bool busy = true;
    // The query captures busy by reference and is asked when the menu is built, so the test can
    // turn a run on without having one.
    list.SetBusyQuery([&] { return busy; });
    QCOMPARE(MenuState(list.BuildContextMenu(third.center())),
             QStringList({"-添加目录", "-删除此目录", "-删除所有目录"}));
    // Greying the menu is not enough, since a drop does not pass through it; during a run a
    // dropped folder must be ignored and the count stays 3.
    list.AddDroppedPaths({Q(m_dir->path())});
    QCOMPARE(list.count(), 3);
  }

  void emptyList_runShowsAMessage() {
    test::FakePrompts prompts;
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    dlg.findChild<QPushButton*>("btnScan")->click();
    // The message comes straight from the click and no run is started, so there is nothing to wait
    // for.
    QVERIFY(!dlg.Busy());
    QCOMPARE(prompts.messages, QStringList({"请先选择或添加要清理的目录！"}));
  }

  void wholeRun_throughTheDialog() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    test::FakePrompts prompts;
    WriteDword(kDeleteToRecycle, 0);
    test::MakeTree(m_dir->path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj", "Q/debug/y.pdb"});
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    dlg.DirList()->AppendPath(Q(*m_dir / "Q"));
    QSignalSpy finished(&dlg, &TamsorDlg::runFinished);
    const std::vector<std::string> before = test::ListTree(m_dir->path());
    // Sizes are added up before the run, since afterwards the files are gone and cannot be
    // measured.
    qint64 bytes = 0;
    for (const char* f : {"P/a.obj", "P/Debug/x.obj", "Q/debug/y.pdb"})
      bytes += test::AllocatedBytes(*m_dir / f);
    QStringList shown;
    // The lambda must return a bool, and QVERIFY returns without a value, so it cannot be used in
    // here. What the preview shows is collected as strings and compared after the run.
    dlg.answerPreview = [&](PreviewDlg& preview) {
      // Nothing has gone yet; the preview lists all that will.
      const bool untouched = test::ListTree(m_dir->path()) == before;
      shown << preview.WhereText() << preview.TotalsText()
            << QString::number(preview.Model()->rowCount())
            << (untouched ? "untouched" : "touched");
      preview.show();
      const QString shot = QCoreApplication::applicationDirPath() + "/preview-dialog.png";
      preview.grab().save(shot);
      return true;
    };
    dlg.findChild<QPushButton*>("btnScan")->click();
    // These checks come right after the click, before the test turns the event loop again, so they
    // see the window as a starting run leaves it: lists and settings locked, and the run button
    // now a stop button.
    QVERIFY(dlg.Busy());
    QVERIFY(!dlg.findChild<QPushButton*>("btnAddDir")->isEnabled());
    QVERIFY(!dlg.findChild<QPushButton*>("btnSettings")->isEnabled());
    QVERIFY(!dlg.findChild<QPushButton*>("btnDeleteDir")->isEnabled());
    QCOMPARE(dlg.findChild<QPushButton*>("btnScan")->text(), QStringLiteral("停止"));
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
    QCOMPARE(finished.count(), 1);
    // Three files, a.obj, x.obj and y.pdb, with the folders Debug and debug make the five rows.
    // b.cpp matches no rule and appears nowhere.
    QCOMPARE(shown, QStringList({"注意：以下文件和文件夹将被永久删除，不经过回收站，无法恢复！",
                                 "共 3 个文件、2 个文件夹，" + QLocale().formattedDataSize(bytes),
                                 "5", "untouched"}));
    QCOMPARE(dlg.findChild<QPushButton*>("btnScan")->text(), QStringLiteral("【扫描并删除】"));
    QCOMPARE(dlg.findChild<QLabel*>("statusScheme")->text(), QStringLiteral("方案：内置"));
    auto* part0 = dlg.findChild<QLabel*>("statusPart0");
    QTRY_VERIFY(part0->width() >= part0->sizeHint().width());  // the outcome shows in full
    // The outcome is in the status bar, also with the log hidden.
    const QString status = dlg.findChild<QLabel*>("statusPart0")->text();
    QVERIFY2(status.startsWith(
                 QStringLiteral("完成：文件 3 个、文件夹 2 个，成功 5 个、失败 0 个，释放 ")),
             qPrintable(status));
    LogModel* log = dlg.Log()->Model();
    // Five rows for what was deleted, then an empty row at 5 and the summary at 6.
    QCOMPARE(log->rowCount(), 7);
    QCOMPARE(log->Cell(5, 0), QString());
    QCOMPARE(
        log->Cell(6, 0),
        QStringLiteral("共删除文件和目录：5 个， 文件夹：2 个、文件：3 个；成功：5 个、失败：0 "
                       "个；释放：") +
            QString::fromStdU16String(SizeText(bytes)) + QStringLiteral("；"));
    QCOMPARE(log->Cell(6, 1), QString());
    // Each file's row says what it freed; a folder emptied first, nothing.
    QString sizes;
    for (int row = 0; row < 5; ++row) {
      // The closing slash tells a folder's row from a file's. Its size cell stays empty because
      // its files have already been counted in rows of their own.
      if (log->Cell(row, 0).endsWith(QStringLiteral("/"))) {
        QCOMPARE(log->Cell(row, 3), QString());
      } else {
        sizes += log->Cell(row, 3);
      }
    }
    QVERIFY2(!sizes.isEmpty() && !sizes.contains(QStringLiteral("0 字节")), qPrintable(sizes));
    QVERIFY(dlg.findChild<QPushButton*>("btnAddDir")->isEnabled());
    QCOMPARE(dlg.findChild<QProgressBar*>("progress")->value(), 0);
    // The listed folders themselves stay even when emptied, as Q/ shows; only what lies inside
    // them is deleted.
    QCOMPARE(test::ListTree(m_dir->path()), (std::vector<std::string>{"P/", "P/b.cpp", "Q/"}));

    dlg.findChild<QPushButton*>("btnToggleLog")->click();
    const QString shot = QCoreApplication::applicationDirPath() + "/main-dialog.png";
    QVERIFY(dlg.grab().save(shot));

    // A second run starts from an empty log.
    RunAndWait(dlg);
    // Nothing is left to delete, so only the empty row and the summary are written. Without the
    // clearing there would be nine rows.
    QCOMPARE(log->rowCount(), 2);
  }

  void runButton_stopsARunThatGoesOn() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    std::vector<std::string> files;
    for (int i = 0; i < 4000; ++i)
      files.push_back("P/d" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".obj");
    test::MakeTree(m_dir->path(), files);
    WriteDword(kDeleteToRecycle, 0);
    // The first deletion waits until the stop has been asked for.
    struct GatedFileSystem : FileSystemWrapper {
      GatedFileSystem() : FileSystemWrapper(test::SystemFileSystem()) {}
      std::atomic<bool> open{false};
      // Holds the run's deleting thread at its first deletion, while the test's own thread goes on
      // to press stop. The flag is atomic because the two threads share it.
      Status UnlinkAt(int dirfd, const char* name, int flags) override {
        while (!open.load()) std::this_thread::yield();
        return FileSystemWrapper::UnlinkAt(dirfd, name, flags);
      }
    } gated;
    // gated is declared before the dialog and so outlives it; the dialog's run works through this
    // object.
    TamsorDlg dlg(*m_prompts, gated);
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    auto* button = dlg.findChild<QPushButton*>("btnScan");
    bool answered = false;
    // The assignment is also the return value: it notes that the preview came up and accepts it at
    // once.
    dlg.answerPreview = [&](PreviewDlg&) { return answered = true; };
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QVERIFY(dlg.Busy());  // deleting now
    // The second click on the same button asks for the stop. It has to come before the gate opens,
    // or the run could be finished before it is asked to stop.
    button->click();
    gated.open.store(true);
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
    QVERIFY(dlg.findChild<QLabel*>("statusPart0")->text().startsWith(QStringLiteral("已停止")));
    // If each of the 4000 files had gone, P/ and its 40 folders would still be listed, 41 entries.
    // One more than that proves at least one file was spared.
    QVERIFY2(test::ListTree(m_dir->path()).size() > 41, "stopped before the end");
    const LogModel* log = dlg.Log()->Model();
    // A stopped run still ends its log with the summary row, so the user sees what was deleted up
    // to then.
    QVERIFY(log->Cell(log->rowCount() - 1, 0).startsWith(QStringLiteral("共删除文件和目录")));
  }

  // Esc never closes the window, Enter presses only the button that has the focus, Delete
  // removes the selected folder from the list, and Tab goes through the window as it is laid out.
  void keys_behaveAsTheWindowShowsThem() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    test::MakeTree(m_dir->path(), {"P/a.obj"});
    WriteDword(kDeleteToRecycle, 0);
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    dlg.DirList()->AppendPath(QStringLiteral("/elsewhere"));
    int previews = 0;
    // Counts how often a run gets as far as the preview and always declines, so the same files
    // serve the later steps.
    dlg.answerPreview = [&](PreviewDlg&) {
      ++previews;
      return false;
    };
    dlg.DirList()->setFocus();
    dlg.DirList()->setCurrentRow(1);
    // Esc is sent to the list and then to the window, because either could act on it.
    QTest::keyClick(dlg.DirList(), Qt::Key_Escape);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    // Enter in the list must not press the run button for the user; no run starts and no preview
    // appears.
    QTest::keyClick(dlg.DirList(), Qt::Key_Return);
    QVERIFY(!dlg.Busy());
    QCOMPARE(previews, 0);
    // Row 1, /elsewhere, is selected, so this takes that entry off the list and leaves P.
    QTest::keyClick(dlg.DirList(), Qt::Key_Delete);
    QCOMPARE(dlg.DirList()->count(), 1);
    QCOMPARE(dlg.DirList()->item(0)->text(), Q(*m_dir / "P"));

    auto* scan = dlg.findChild<QPushButton*>("btnScan");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Return);
    // Both conditions are needed: the key must have led to one preview, and the declined run must
    // have wound down before its status text is read.
    QTRY_VERIFY_WITH_TIMEOUT(previews == 1 && !dlg.Busy(), 20000);
    QCOMPARE(dlg.findChild<QLabel*>("statusPart0")->text(),
             QStringLiteral("已取消：没有删除任何文件"));
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/", "P/a.obj"}));

    QStringList order;
    QWidget* at = dlg.findChild<QPushButton*>("btnAddDir");
    for (int i = 0; i < 8; ++i, at = at->nextInFocusChain()) {
      while (at->focusPolicy() == Qt::NoFocus || !at->isVisible()) at = at->nextInFocusChain();
      order << at->objectName();
    }
    QCOMPARE(order.mid(0, 7),
             QStringList({"btnAddDir", "btnDeleteDir", "btnToggleLog", "btnSettings", "btnScan",
                          "checkSavePathList", "listDirs"}));

    // With the preview turned off, Enter on the list starts nothing either.
    WriteDword(kPreviewFirst, 0);
    // A new dialog is built after the setting is written, so it works without the preview from its
    // start.
    TamsorDlg oneClick(*m_prompts, test::SystemFileSystem());
    oneClick.show();
    oneClick.DirList()->AppendPath(Q(*m_dir / "P"));
    oneClick.DirList()->setFocus();
    QTest::keyClick(oneClick.DirList(), Qt::Key_Return);
    QVERIFY(!oneClick.Busy());
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/", "P/a.obj"}));
    // Nor does a click delete for good without a question: 取消 keeps everything.
    m_prompts->messages.clear();
    oneClick.findChild<QPushButton*>("btnScan")->click();
    // No confirmation is queued, which counts as a no. The question is asked within the click, so
    // the run has already been given up here.
    QVERIFY(!oneClick.Busy());
    QCOMPARE(m_prompts->messages.size(), 1);
    QVERIFY(m_prompts->messages.front().contains(QStringLiteral("永久删除")));
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/", "P/a.obj"}));
    // One yes is queued; the same click now goes through and deletes a.obj, while the listed
    // folder P stays.
    m_prompts->confirms = {true};
    RunAndWait(oneClick);
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/"}));
  }

  // What changed between the preview and the answer stays, with a row that says why.
  void preview_deletesWhatItShowedAndNoMore() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    // A trash folder the preview leaves alone, with a row the run gives again, once.
    test::MakeTree(m_dir->path(),
                   {"P/a.obj", "P/b.obj", "P/Debug/x.obj", "P/.Trash-0/files/t.obj"});
    WriteDword(kDeleteToRecycle, 0);
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    int rows = 0;
    // Starts as true so that the check further down fails if the preview is never shown.
    bool deleteIsDefault = true;
    dlg.answerPreview = [&](PreviewDlg& preview) {
      rows = preview.Model()->rowCount();
      deleteIsDefault = preview.DeleteButton()->isDefault();
      // a.obj is removed and made again under the same path. It is then no longer the file the
      // user agreed to, so the run must leave it.
      std::filesystem::remove(*m_dir / "P/a.obj");
      // new.obj was not in the preview and may not be touched. keep.txt makes Debug hold something
      // unseen, so x.obj goes but its folder has to stay.
      test::MakeTree(m_dir->path(), {"P/a.obj", "P/new.obj", "P/Debug/keep.txt"});
      return true;
    };
    RunAndWait(dlg);
    // The four rows are a.obj, b.obj, Debug/x.obj and Debug. The trash folder is not among them.
    QCOMPARE(rows, 4);
    // Cancel is what Enter means when nothing can be undone.
    QVERIFY(!deleteIsDefault);
    QCOMPARE(test::ListTree(m_dir->path()),
             std::vector<std::string>({"P/", "P/.Trash-0/", "P/.Trash-0/files/",
                                       "P/.Trash-0/files/t.obj", "P/Debug/", "P/Debug/keep.txt",
                                       "P/a.obj", "P/new.obj"}));
    const LogModel* log = dlg.Log()->Model();
    QStringList skipped;
    for (int i = 0; i < log->rowCount(); ++i) {
      // Column 2 holds the outcome. The test's own folder is cut from the path so the expected
      // names are the same wherever it lies.
      if (log->Cell(i, 2) == QStringLiteral("跳过"))
        skipped << log->Cell(i, 0).mid(Q(m_dir->path()).size());
    }
    skipped.sort();
    // new.obj has no row, as it was never planned; the other three were met and left, and the
    // status text and summary below must count the same three.
    QCOMPARE(skipped, QStringList({"/P/.Trash-0/", "/P/Debug/", "/P/a.obj"}));
    QVERIFY2(dlg.findChild<QLabel*>("statusPart0")->text().contains(QStringLiteral("、跳过 3 个")),
             qPrintable(dlg.findChild<QLabel*>("statusPart0")->text()));
    QVERIFY(log->Cell(log->rowCount() - 1, 0).endsWith(QStringLiteral("跳过：3 个；")));
  }

  void endClose_closesAndStoresTheList() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    WriteDword(kEndClose, 1);
    test::MakeTree(m_dir->path(), {"P/a.obj"});
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.show();
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    RunAndWait(dlg);
    // The window closes by itself after the run, possibly a little after Busy() ends, so its
    // disappearance is waited for.
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(LoadList(), QStringList({Q(*m_dir / "P")}));
  }

  void closingDuringARun_stopsItFirst() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    std::vector<std::string> files;
    for (int i = 0; i < 3000; ++i)
      files.push_back("P/d" + std::to_string(i % 50) + "/f" + std::to_string(i) + ".obj");
    test::MakeTree(m_dir->path(), files);
    WriteDword(kDeleteToRecycle, 0);
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    dlg.findChild<QPushButton*>("btnScan")->click();
    // Called while the run has only just begun. The next line does not wait, so CloseRoutine must
    // have stopped the run by the time it returns, and must still store the list.
    dlg.CloseRoutine();
    QVERIFY(!dlg.Busy());
    QCOMPARE(LoadList(), QStringList({Q(*m_dir / "P")}));
  }

  void statusBar_namesTheSchemeRunsUse() {
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    auto* name = dlg.findChild<QLabel*>("statusScheme");
    QCOMPARE(name->text(), QStringLiteral("方案：内置"));
    const std::string file = *m_dir / "cpp.xml";
    // Stands in for the settings window: it only writes the chosen file name, as picking a scheme
    // there would. The dialog must look at the setting again once this returns.
    dlg.openSettings = [&](QWidget*) {
      std::u16string chosen = Utf8ToUtf16(file);
      WriteString(kCurrentTreeFile, chosen);
    };
    dlg.findChild<QPushButton*>("btnSettings")->click();
    // The file has not been made yet. The label says it is missing, and the tooltip gives the full
    // path, since the label shows only the name.
    QCOMPARE(name->text(), QStringLiteral("方案：cpp.xml（找不到）"));
    QCOMPARE(name->toolTip(), Q(file));
    test::MakeTree(m_dir->path(), {"cpp.xml"});
    // The chosen name is the same as before but the file now exists, so the label must be worked
    // out anew and not kept because the setting is unchanged.
    dlg.findChild<QPushButton*>("btnSettings")->click();
    QCOMPARE(name->text(), QStringLiteral("方案：cpp.xml"));
  }

  void brokenStoredScheme_isSaidAndNothingIsDeleted() {
    test::FakePrompts prompts;
    test::MakeTree(m_dir->path(), {"P/a.obj"});
    std::u16string gone = Utf8ToUtf16(*m_dir / "gone.xml");
    WriteString(kCurrentTreeFile, gone);
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    dlg.findChild<QPushButton*>("btnScan")->click();
    // The missing scheme stops everything within the click. Falling back to the built-in scheme
    // would have found a.obj, so the untouched tree below shows that this did not happen.
    QVERIFY(!dlg.Busy());
    QCOMPARE(prompts.icons.back(), Prompts::kError);
    QVERIFY(prompts.messages.back().contains(Q(*m_dir / "gone.xml")));
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/", "P/a.obj"}));
  }

  // Undo shows how far it is and can be stopped; what it did not reach can be undone later.
  void undo_showsProgressAndStops() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    // Made before the dialog, so that trash and undo history go to the test's own folder and are
    // gone from the environment only after the dialog is destroyed.
    const OwnDataHome data;
    std::vector<std::string> files;
    for (int i = 0; i < 3000; ++i) files.push_back("P/f" + std::to_string(i) + ".obj");
    test::MakeTree(m_dir->path(), files);
    const std::vector<std::string> before = test::ListTree(m_dir->path());
    WriteDword(kDeleteToRecycle, 1);
    test::FakePrompts prompts;
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    RunAndWait(dlg);
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/"}));
    auto* undo = dlg.findChild<QPushButton*>("btnUndo");
    auto* stop = dlg.findChild<QPushButton*>("btnScan");
    undo->click();
    QVERIFY(dlg.Busy());
    QVERIFY(stop->isEnabled());  // the run button stops an undo too
    // Stop is pressed right after the undo starts, so how many files are back by then differs from
    // run to run; the lines below accept either case.
    stop->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
    const QString status = dlg.findChild<QLabel*>("statusPart0")->text();
    // The list of the tree includes the folder P/ itself, so one is taken off to get the number of
    // files put back.
    const std::size_t back = test::ListTree(m_dir->path()).size() - 1;
    // If the undo finished before the stop took effect there is nothing left to do, and the last
    // comparison covers that case too.
    if (back < files.size()) {
      // Stopped part-way: said so, and the rest is one more undo away.
      QVERIFY2(status.startsWith(QStringLiteral("撤销已停止")), qPrintable(status));
      QVERIFY(undo->isVisible());
      undo->click();
      QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
    }
    QCOMPARE(test::ListTree(m_dir->path()), before);
  }

  void undo_putsBackTheLastTrashRunAfterAsking() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    const OwnDataHome data;
    test::FakePrompts prompts;
    test::MakeTree(m_dir->path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj"});
    const std::vector<std::string> before = test::ListTree(m_dir->path());
    WriteDword(kDeleteToRecycle, 1);
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    auto* undo = dlg.findChild<QPushButton*>("btnUndo");
    QVERIFY(!undo->isVisible());
    QVERIFY(MenuState(dlg.Log()->BuildContextMenu({5, 5})).contains("-撤销上次清理"));
    RunAndWait(dlg);
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/", "P/b.cpp"}));
    QVERIFY(undo->isVisible());
    // A preview answered 取消 leaves the way back as it was.
    test::MakeTree(m_dir->path(), {"P/c.obj"});
    dlg.answerPreview = [](PreviewDlg&) { return false; };
    dlg.findChild<QPushButton*>("btnScan")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
    QVERIFY(undo->isVisible());
    // c.obj was made after the snapshot, so it must go again or the final comparison with before
    // would fail.
    std::filesystem::remove(*m_dir / "P/c.obj");
    QVERIFY(MenuState(dlg.Log()->BuildContextMenu({5, 5})).contains("+撤销上次清理"));
    {
      // A restart offers the way back as long as there is one.
      TamsorDlg restarted(prompts, test::SystemFileSystem());
      // This dialog is never shown, so isVisible() would be false for any button in it.
      // isVisibleTo asks whether the button would appear along with its window.
      QVERIFY(restarted.findChild<QPushButton*>("btnUndo")->isVisibleTo(&restarted));
    }

    // One refusal is queued for the first click. The second click below finds the queue empty,
    // which here counts as consent.
    prompts.okAnswers = {false};
    undo->click();
    QCOMPARE(prompts.icons.back(), Prompts::kQuestion);
    // Two items, not three: a.obj and the folder Debug, which went to the trash whole with x.obj
    // inside.
    QVERIFY(prompts.messages.back().contains(QStringLiteral("2 个")));
    QVERIFY(!dlg.Busy());
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/", "P/b.cpp"}));

    undo->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
    QCOMPARE(test::ListTree(m_dir->path()), before);
    QVERIFY(!undo->isVisible());
    const LogModel* log = dlg.Log()->Model();
    // One row for each of the two items, then the empty row and the summary at 3. The rows of the
    // cleaning run are gone.
    QCOMPARE(log->rowCount(), 4);
    QCOMPARE(log->index(0, 2).data().toString(), QStringLiteral("已还原"));
    QCOMPARE(log->index(3, 0).data().toString(),
             QStringLiteral("共恢复文件和目录：2 个；失败：0 个；已不在回收站：0 个；"));
    TamsorDlg again(prompts, test::SystemFileSystem());
    QVERIFY(!again.findChild<QPushButton*>("btnUndo")->isVisibleTo(&again));
    QVERIFY(MenuState(dlg.Log()->BuildContextMenu({5, 5})).contains("-撤销上次清理"));
  }

  // Emptying finds what runs moved, asks with its count and size, and deletes only that; what
  // was emptied can no longer be undone.
  void emptyTrash_asksThenDeletesOnlyWhatRunsMoved() {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    const OwnDataHome data;
    test::FakePrompts prompts;
    test::MakeTree(m_dir->path(), {"P/a.obj", "P/b.cpp"});
    WriteDword(kDeleteToRecycle, 1);
    TamsorDlg dlg(prompts, test::SystemFileSystem());
    dlg.show();
    // Looks the command up by object name, so the test does not depend on its wording or place in
    // the menu, then waits for the work to end. A timeout leaves only this lambda.
    auto emptyTrash = [&] {
      for (QAction* a : dlg.Log()->BuildContextMenu({5, 5})->actions()) {
        if (a->objectName() == QLatin1String("actionEmptyTrash")) a->trigger();
      }
      QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 20000);
    };
    auto status = [&] { return dlg.findChild<QLabel*>("statusPart0")->text(); };
    emptyTrash();
    QCOMPARE(status(), QStringLiteral("回收站中没有本程序移入的项目"));
    // With nothing to empty, the status bar says so and the user is not bothered with a question.
    QVERIFY(prompts.messages.isEmpty());

    dlg.DirList()->AppendPath(Q(*m_dir / "P"));
    RunAndWait(dlg);
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    // A complete foreign item, a file with its trashinfo, is placed in the same trash. It looks
    // like any trashed file, so only the program's own record of its runs can tell it apart.
    test::WriteFile(trash + "/files/theirs.obj", "another program's");
    test::WriteFile(trash + "/info/theirs.obj.trashinfo",
                    "[Trash Info]\nPath=/home/theirs.obj\nDeletionDate=2026-01-01T00:00:00\n");
    const std::vector<std::string> inTrash = test::ListTree(trash + "/files");
    QCOMPARE(inTrash.size(), std::size_t{2});

    // 取消 deletes nothing.
    emptyTrash();
    // The trash holds two files but the question must count one, the file the run moved there.
    QVERIFY2(prompts.messages.back().contains(QStringLiteral("1 个文件和文件夹")),
             qPrintable(prompts.messages.back()));
    QCOMPARE(status(), QStringLiteral("已取消：没有删除任何文件"));
    QCOMPARE(test::ListTree(trash + "/files"), inTrash);
    // Declining leaves the trash as it was, so the way back must still be offered.
    QVERIFY(dlg.findChild<QPushButton*>("btnUndo")->isVisible());

    prompts.confirms = {true};
    emptyTrash();
    // Only a.obj is deleted for good. With it goes the last thing that could be restored, so the
    // undo button disappears.
    QCOMPARE(test::ListTree(trash + "/files"), std::vector<std::string>({"theirs.obj"}));
    QVERIFY2(status().startsWith(QStringLiteral("已从回收站永久删除：1 项")), qPrintable(status()));
    QVERIFY(!dlg.findChild<QPushButton*>("btnUndo")->isVisible());
    QCOMPARE(test::ListTree(m_dir->path()), std::vector<std::string>({"P/", "P/b.cpp"}));
  }

  void logMenu_commands() {
    test::FakePrompts prompts;
    test::MakeTree(m_dir->path(), {"P/Debug/"});
    ResultLog log(prompts);
    log.resize(600, 300);
    log.show();
    QCOMPARE(MenuState(log.BuildContextMenu({5, 250})),
             QStringList({"-打开文件所在目录", "-清除所有记录", "-清除成功记录", "-清除失败记录",
                          "-保存记录到文件"}));
    const QString p = Q(*m_dir / "P");
    auto row = [](const QString& text, RowKind kind, Outcome outcome, const char16_t* why = u"") {
      // The -1 stands where the size goes and means none is known; it comes out as an empty cell
      // in the CSV below.
      return LogEntry{text.toStdU16String(), kind, outcome, -1, why};
    };
    // Seven rows: one deleted file, three failures, one deleted folder and two summary rows, of
    // which the first is empty.
    std::vector<LogEntry> rows = {row(p + "/Debug/a.obj", kLogFile, kOutcomeSucceeded),
                                  row(p + "/x.obj", kLogFile, kOutcomeFailed, u"Permission denied"),
                                  row(p + "/y.obj", kLogFile, kOutcomeFailed),
                                  row(p + "/z.obj", kLogFile, kOutcomeFailed),
                                  row(p + "/Debug/", kLogFolder, kOutcomeSucceeded),
                                  row(QString(), kLogSummary, kOutcomeSucceeded),
                                  row(QStringLiteral("共删除…"), kLogSummary, kOutcomeSucceeded)};
    log.Model()->Append(std::move(rows));
    // The point lies below the last row, so the commands for the whole log are on, while opening a
    // folder needs a row and stays greyed.
    QCOMPARE(MenuState(log.BuildContextMenu({5, 290})),
             QStringList({"-打开文件所在目录", "+清除所有记录", "+清除成功记录", "+清除失败记录",
                          "+保存记录到文件"}));
    // Opening the folder of a file row, of a folder row, and of the summary row.
    log.setCurrentIndex(log.Model()->index(0, 0));
    log.OpenItemFolder();
    log.setCurrentIndex(log.Model()->index(4, 0));
    log.OpenItemFolder();
    // Both rows open the folder that contains the item: P/Debug for a.obj, and P for the folder
    // Debug, not Debug itself.
    QCOMPARE(prompts.opened, QStringList({p + "/Debug", p}));
    log.setCurrentIndex(log.Model()->index(6, 0));
    log.OpenItemFolder();
    // The summary row has no path, so nothing more is opened and the message is shown instead.
    QCOMPARE(prompts.messages, QStringList({"文件所在目录已经被删除，无法打开！"}));

    // The log saved as CSV, every row included.
    prompts.files = {Q(*m_dir / "log.csv")};
    log.SaveToFile();
    const std::string csv = test::ReadFile(*m_dir / "log.csv");
    // A match at position 0 means the file begins with this text. The byte order mark in front
    // lets spreadsheet programs recognise the file as UTF-8.
    QVERIFY(csv.rfind("\xEF\xBB\xBF名 称,类 型,状 态,大 小,原 因\r\n", 0) == 0);
    QVERIFY(csv.find(p.toStdString() + "/x.obj,文件,失败,,Permission denied\r\n") !=
            std::string::npos);
    QVERIFY(csv.find(p.toStdString() + "/y.obj,文件,失败,,\r\n") != std::string::npos);
    // Summary rows fill only the first cell and leave the other four empty, so each still has its
    // four commas and the columns stay in line.
    QVERIFY(csv.find("\r\n,,,,\r\n共删除…,,,,\r\n") != std::string::npos);

    log.ClearFailed();
    // The three failures go: 7 - 3 = 4.
    QCOMPARE(log.Model()->rowCount(), 4);
    log.ClearSucceeded();
    // The two summary rows also carry the outcome succeeded, yet they stay: only the file and the
    // folder are cleared, 4 - 2 = 2.
    QCOMPARE(log.Model()->rowCount(), 2);
    QCOMPARE(log.Model()->Cell(1, 0), QStringLiteral("共删除…"));
    log.ClearAll();
    QCOMPARE(log.Model()->rowCount(), 0);
  }
};

}  // namespace tamsor

// Supplies the main function that runs the class. The moc file is included below because a class
// with Q_OBJECT defined in a source file needs its generated code in the same place, after the
// definition.
TAMSOR_QTEST_MAIN(tamsor::TamsorDlgTest)
#include "tamsor_dlg_test.moc"
