// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The Windows main window driven in-process through its messages, as a user's clicks would.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/run_request.h"
#include "engine/clean_run.h"
#include "report/language.h"
#include "report/run_text.h"
#include "settings/settings.h"
#include "tests/support/largest_stats.h"
#include "tests/windows/fake_prompts.h"
#include "tests/windows/win_test_support.h"
#include "win/main_window.h"
#include "win/resource.h"
#include "win/texts.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using test::Utf8;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / fs::path(u8"tamsor window 测试");
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteDword(kPreviewFirst, 1);
    WriteDword(kDeleteToRecycle, 0);
    WriteDword(kSavePathList, 0);
    WriteDword(kEndClose, 0);
    WriteDword(kMiniTray, 0);
    WriteDword(kLogShown, 0);
    WriteString(kWindowSize, u"");
    WriteString(kWindowPos, u"");
    WriteString(kPreviewSize, u"");
    WriteDword(kHiddenLogHeight, 0);
    window.onIdle = [this] { idle = true; };
    // The preview is made as the user would see it, and answered as the prompts say.
    window.answerPreview = [this](PreviewDialog& preview) {
      EXPECT_NE(preview.Create(window.hwnd()), nullptr);
      previews.push_back(preview.WhereText());
      previewRows.clear();
      for (int row = 0; row < preview.RowCount(); ++row)
        previewRows.push_back(preview.Cell(row, 0));
      return prompts.answer;
    };
    ASSERT_NE(window.Create(GetModuleHandleW(nullptr)), nullptr);
  }
  void TearDown() override { fs::remove_all(dir); }

  void Make(const fs::path& root, const std::vector<std::string>& files) {
    for (const std::string& f : files) {
      const fs::path p = root / test::FromUtf8(f);
      fs::create_directories(p.parent_path());
      std::ofstream(p) << "x";
    }
  }
  static std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      out.push_back(Utf8(fs::relative(e.path(), root).generic_u8string()));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  void Click(int id) { SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Pumps the window's messages until it is idle again. A job here ends within seconds; the
  // bound only keeps a broken one from hanging the suite.
  void RunUntilIdle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!idle && std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(5);
    }
    ASSERT_TRUE(idle) << "the job never ended";
    idle = false;
  }
  std::wstring Wide(const fs::path& p) { return p.wstring(); }
  // "+text" for an enabled item, "-text" for a greyed one; separators left out.
  static std::vector<std::wstring> MenuState(HMENU menu) {
    std::vector<std::wstring> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[256] = {};
      if (GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION) == 0) continue;
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      items.push_back(std::wstring(state & MF_GRAYED ? L"-" : L"+") + text);
    }
    DestroyMenu(menu);
    return items;
  }

  fs::path dir;
  FakePrompts prompts;
  MainWindow window{test::SystemFileSystem(), prompts,
                    Utf8(fs::temp_directory_path() / "tamsor-window-history.txt")};
  bool idle = false;
  std::vector<std::wstring> previews;     // what each preview said first
  std::vector<std::wstring> previewRows;  // the last preview's paths, in the order shown
};

TEST_F(MainWindowTest, foldersAreAddedOnceAndRemovedBySelection) {
  fs::create_directories(dir / "P");
  fs::create_directories(dir / "Q");
  prompts.folders = {Wide(dir / "P"), Wide(dir / "P"), Wide(dir / "Q"), L""};
  for (int i = 0; i < 4; ++i) Click(IDC_ADD_DIR);
  ASSERT_EQ(window.Folders().size(), 2u);
  EXPECT_EQ(prompts.messages, std::vector<std::wstring>{L"路径已存在！"});
  HWND list = GetDlgItem(window.hwnd(), IDC_DIRS);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);

  Click(IDC_DELETE_DIR);
  EXPECT_EQ(prompts.messages.back(), L"请先选择一个路径！");
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  Click(IDC_DELETE_DIR);
  ASSERT_EQ(window.Folders().size(), 1u);
  EXPECT_EQ(window.Folders().Utf8Paths()[0], Utf8(dir / "Q"));
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);

  Click(IDC_TOGGLE_LOG);
  EXPECT_TRUE(window.LogShown());
  Click(IDC_TOGGLE_LOG);
  EXPECT_FALSE(window.LogShown());

  // Dropped on the window: folders not yet listed come in, a file does not.
  fs::create_directories(dir / "R");
  std::ofstream(dir / "note.txt") << "x";
  window.AddDroppedPaths({Wide(dir / "R"), Wide(dir / "Q"), Wide(dir / "note.txt")});
  ASSERT_EQ(window.Folders().size(), 2u);
  EXPECT_EQ(window.Folders().Utf8Paths()[1], Utf8(dir / "R"));
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);

  int settingsOpened = 0;
  window.openSettings = [&settingsOpened] { ++settingsOpened; };
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window.hwnd(), IDC_SETTINGS)));
  Click(IDC_SETTINGS);
  EXPECT_EQ(settingsOpened, 1);
}

// A click previews, asks, and deletes exactly what the command line's run deletes on the same
// tree; the log and the status line say what went.
// Esc never closes the window and Enter away from a button starts nothing; Delete in the list
// removes the selected folder; Tab goes through the window as it is laid out.
TEST_F(MainWindowTest, keysBehaveAsTheWindowShowsThem) {
  fs::create_directories(dir / "P");
  fs::create_directories(dir / "Q");
  window.AddDroppedPaths({Wide(dir / "P"), Wide(dir / "Q")});
  SendMessageW(window.hwnd(), WM_COMMAND, IDCANCEL, 0);
  SendMessageW(window.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(window.hwnd()));
  EXPECT_FALSE(window.Busy());
  HWND list = GetDlgItem(window.hwnd(), IDC_DIRS);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
  ASSERT_EQ(window.Folders().size(), 1u);
  EXPECT_EQ(window.Folders().Utf8Paths()[0], Utf8(dir / "Q"));

  std::vector<int> order;
  HWND at = GetDlgItem(window.hwnd(), IDC_ADD_DIR);
  for (int i = 0; i < 7; ++i, at = GetNextDlgTabItem(window.hwnd(), at, FALSE)) {
    order.push_back(GetDlgCtrlID(at));
  }
  EXPECT_EQ(order, (std::vector<int>{IDC_ADD_DIR, IDC_DELETE_DIR, IDC_TOGGLE_LOG, IDC_SETTINGS,
                                     IDC_SCAN, IDC_SAVE_PATHS, IDC_DIRS}));
}

TEST_F(MainWindowTest, aRunDeletesWhatTheCommandLineDeletes) {
  const std::vector<std::string> files = {"a.obj",       "b.cpp",        "Debug/x.obj",
                                          "Debug/y.pch", "res/icon.ico", "x64/Release/z.obj"};
  Make(dir / "P", files);
  Make(dir / "CLI", files);
  prompts.folders = {Wide(dir / "P")};
  Click(IDC_ADD_DIR);
  Click(IDC_SCAN);
  EXPECT_TRUE(window.Busy());
  RunUntilIdle();  // the preview, its question, the run
  EXPECT_FALSE(window.Busy());
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_NE(previews[0].find(L"永久删除"), std::wstring::npos) << "the preview said how";

  CleanRun cli(test::SystemFileSystem());
  struct : CleanSink {
    void AddLogRow(const LogRow&) override {}
  } sink;
  cli.ScanAndDelete(PrepareRun({Utf8(dir / "CLI")}).request, sink);
  EXPECT_EQ(Tree(dir / "P"), Tree(dir / "CLI"));
  EXPECT_LT(Tree(dir / "P").size(), 8u) << "the scheme named some of it";
  // The preview listed, sorted by path, what went.
  ASSERT_FALSE(previewRows.empty());
  EXPECT_TRUE(std::is_sorted(previewRows.begin(), previewRows.end()));
  for (const std::wstring& row : previewRows) {
    EXPECT_FALSE(fs::exists(fs::path(row))) << Utf8(fs::path(row));
  }

  ASSERT_GE(window.Log().size(), 3u);
  EXPECT_EQ(window.Log().at(window.Log().size() - 2).text, u"") << "a blank row, then the summary";
  EXPECT_EQ(window.StatusText().rfind(L"完成", 0), 0u) << Utf8(window.StatusText());
  EXPECT_EQ(ListView_GetItemCount(GetDlgItem(window.hwnd(), IDC_LOG)),
            static_cast<int>(window.Log().size()));
}

TEST_F(MainWindowTest, declinedPreviewDeletesNothing) {
  Make(dir / "P", {"a.obj", "Debug/x.obj"});
  const std::vector<std::string> before = Tree(dir / "P");
  prompts.folders = {Wide(dir / "P")};
  prompts.answer = false;
  Click(IDC_ADD_DIR);
  Click(IDC_SCAN);
  RunUntilIdle();
  EXPECT_EQ(Tree(dir / "P"), before);
  EXPECT_EQ(window.StatusText(), L"已取消：没有删除任何文件");
  Click(IDC_SCAN);  // the next click starts again
  RunUntilIdle();
  EXPECT_EQ(Tree(dir / "P"), before);
}

TEST_F(MainWindowTest, contextMenusOfferWhatCanBeDone) {
  using Items = std::vector<std::wstring>;
  EXPECT_EQ(MenuState(window.BuildFolderMenu()),
            (Items{L"+添加目录", L"-删除此目录", L"-删除所有目录"}));
  fs::create_directories(dir / "P");
  prompts.folders = {Wide(dir / "P")};
  Click(IDC_ADD_DIR);
  SendDlgItemMessageW(window.hwnd(), IDC_DIRS, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(MenuState(window.BuildFolderMenu()),
            (Items{L"+添加目录", L"+删除此目录", L"+删除所有目录"}));
  EXPECT_EQ(MenuState(window.BuildLogMenu(-1)).front(), L"-打开文件所在目录");
  Click(IDM_DIR_DELETE_ALL);
  EXPECT_EQ(window.Folders().size(), 0u);

  SendMessageW(window.hwnd(), WM_SYSCOMMAND, IDM_ABOUT, 0);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back().rfind(L"Tamsor ", 0), 0u);
}

// The preview sorts its entries by the column clicked, the other way on a second click, and
// its buttons' words fit in both languages; nothing to delete leaves only 取消.
TEST_F(MainWindowTest, thePreviewSortsAndFits) {
  Make(dir / "P", {"a.obj", "Debug/x.obj", "Debug/y.pch"});
  std::ofstream(dir / "P" / "Debug" / "big.obj") << std::string(100000, 'x');
  CleanRun run(test::SystemFileSystem());
  struct : CleanSink {
    void AddLogRow(const LogRow&) override {}
  } sink;
  const CleanPlan plan = run.Preview(PrepareRun({Utf8(dir / "P")}).request, sink);
  for (const Language language : {Language::kChinese, Language::kEnglish}) {
    SetLanguage(language);
    PreviewDialog preview(plan, test::SystemFileSystem());
    ASSERT_NE(preview.Create(window.hwnd()), nullptr);
    ASSERT_GE(preview.RowCount(), 3);
    for (const int id : {IDOK, IDCANCEL}) {
      HWND button = GetDlgItem(preview.hwnd(), id);
      EXPECT_LE(test::CaptionWidth(button) + 12, test::ClientWidth(button));
    }
    std::vector<std::wstring> paths;
    for (int row = 0; row < preview.RowCount(); ++row) paths.push_back(preview.Cell(row, 0));
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
    preview.SortBy(1);  // by size, smallest first
    EXPECT_EQ(preview.Cell(preview.RowCount() - 1, 0), (dir / "P" / "Debug" / "big.obj").wstring());
    preview.SortBy(1);
    EXPECT_EQ(preview.Cell(0, 0), (dir / "P" / "Debug" / "big.obj").wstring());
  }
  SetLanguage(Language::kChinese);
  // It opens at the size it was closed at.
  RECT grown{};
  {
    PreviewDialog preview(plan, test::SystemFileSystem());
    ASSERT_NE(preview.Create(window.hwnd()), nullptr);
    const RECT first = test::WindowRect(preview.hwnd());
    SetWindowPos(preview.hwnd(), nullptr, 0, 0, first.right - first.left + 90,
                 first.bottom - first.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    grown = test::WindowRect(preview.hwnd());
    SendMessageW(preview.hwnd(), WM_COMMAND, IDCANCEL, 0);
  }
  PreviewDialog reopened(plan, test::SystemFileSystem());
  ASSERT_NE(reopened.Create(window.hwnd()), nullptr);
  const RECT size = test::WindowRect(reopened.hwnd());
  EXPECT_EQ(size.right - size.left, grown.right - grown.left);
  EXPECT_EQ(size.bottom - size.top, grown.bottom - grown.top);
  SendMessageW(reopened.hwnd(), WM_COMMAND, IDCANCEL, 0);
  WriteString(kPreviewSize, u"");
  const CleanPlan empty;
  PreviewDialog nothing(empty, test::SystemFileSystem());
  ASSERT_NE(nothing.Create(window.hwnd()), nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(nothing.hwnd(), IDOK)));
  EXPECT_EQ(nothing.WhereText(), L"没有要删除的文件和文件夹。");
}

// With 最小化任务栏托盘 set, minimising puts the window into the tray; a click on the icon
// brings it back, and its menu offers to show the window or quit.
TEST_F(MainWindowTest, minimisingGoesToTheTrayWhenAsked) {
  bool tray = false;  // whether the desktop has a tray
  std::vector<DWORD> calls;
  window.notifyIcon = [&](DWORD what, NOTIFYICONDATAW* data) {
    EXPECT_EQ(data->hWnd, window.hwnd());
    calls.push_back(what);
    return tray;
  };
  ShowWindow(window.hwnd(), SW_SHOW);
  WriteDword(kMiniTray, 0);
  ShowWindow(window.hwnd(), SW_MINIMIZE);
  EXPECT_FALSE(window.InTray());
  EXPECT_TRUE(calls.empty());
  ShowWindow(window.hwnd(), SW_RESTORE);

  WriteDword(kMiniTray, 1);
  ShowWindow(window.hwnd(), SW_MINIMIZE);
  EXPECT_FALSE(window.InTray()) << "no tray: minimised as usual";
  EXPECT_TRUE(IsIconic(window.hwnd()));
  ShowWindow(window.hwnd(), SW_RESTORE);

  tray = true;
  ShowWindow(window.hwnd(), SW_MINIMIZE);
  ASSERT_TRUE(window.InTray());
  EXPECT_FALSE(IsWindowVisible(window.hwnd()));
  HMENU menu = window.BuildTrayMenu();
  wchar_t text[64] = {};
  GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"显示窗口");
  GetMenuStringW(menu, 1, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"退出程序");
  DestroyMenu(menu);
  window.OnTrayMessage(WM_LBUTTONUP);
  EXPECT_FALSE(window.InTray());
  EXPECT_TRUE(IsWindowVisible(window.hwnd()));
  EXPECT_FALSE(IsIconic(window.hwnd()));
  EXPECT_EQ(calls.back(), static_cast<DWORD>(NIM_DELETE)) << "the icon went with it";
  WriteDword(kMiniTray, 0);
}

// After a trash run the log's commands work on its rows, and undo puts everything back.
TEST_F(MainWindowTest, theLogIsSavedClearedAndATrashRunUndone) {
  Make(dir / "P", {"a.cpp", "Debug/x.obj", "Debug/y.obj"});
  const std::vector<std::string> before = Tree(dir / "P");
  WriteDword(kDeleteToRecycle, 1);
  prompts.folders = {Wide(dir / "P")};
  Click(IDC_ADD_DIR);
  Click(IDC_SCAN);
  RunUntilIdle();
  ASSERT_FALSE(fs::exists(dir / "P/Debug/x.obj"));
  ASSERT_TRUE(window.UndoAvailable());
  const std::size_t rows = window.Log().size();
  ASSERT_GE(rows, 4u);

  prompts.csv = Wide(dir / "log.csv");
  Click(IDM_LOG_SAVE);
  std::ifstream saved(dir / "log.csv", std::ios::binary);
  const std::string csv((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF名 称,类 型,状 态,大 小,原 因\r\n", 0), 0u);
  EXPECT_NE(csv.find("x.obj,文件,成功"), std::string::npos);

  // A file's folder is gone with it (the emptied Debug went too); a folder's parent is there.
  HWND log = GetDlgItem(window.hwnd(), IDC_LOG);
  ListView_SetItemState(log, 0, LVIS_SELECTED, LVIS_SELECTED);
  Click(IDM_LOG_OPEN_FOLDER);
  EXPECT_EQ(prompts.messages.back(), L"文件所在目录已经被删除，无法打开！");
  int folderRow = -1;
  for (std::size_t i = 0; i < window.Log().size(); ++i) {
    if (window.Log().at(i).kind == kLogFolder) folderRow = static_cast<int>(i);
  }
  ASSERT_GE(folderRow, 0);
  ListView_SetItemState(log, folderRow, LVIS_SELECTED, LVIS_SELECTED);
  Click(IDM_LOG_OPEN_FOLDER);
  ASSERT_EQ(prompts.opened.size(), 1u);
  EXPECT_EQ(fs::path(prompts.opened[0]), dir / "P");

  Click(IDM_LOG_CLEAR_SUCCEEDED);
  EXPECT_EQ(window.Log().size(), 2u) << "the blank row and the summary stay";

  Click(IDM_LOG_UNDO);
  RunUntilIdle();
  EXPECT_EQ(Tree(dir / "P"), before);
  EXPECT_EQ(window.StatusText(), L"撤销完成，详见日志");
  EXPECT_FALSE(window.UndoAvailable());
}

// Every caption fits its control in both languages: the text's extent in the control's own font
// against the room the control leaves for it.
TEST_F(MainWindowTest, everyCaptionFitsInBothLanguages) {
  for (const Language language : {Language::kChinese, Language::kEnglish}) {
    SetLanguage(language);
    MainWindow shown(test::SystemFileSystem(), prompts);
    ASSERT_NE(shown.Create(GetModuleHandleW(nullptr)), nullptr);
    const int box = GetSystemMetrics(SM_CXMENUCHECK) + 6;
    const std::pair<int, int> controls[] = {
        {IDC_SCAN, 12},          {IDC_SETTINGS, 12},     {IDC_DELETE_DIR, 12},
        {IDC_ADD_DIR, 12},       {IDC_TOGGLE_LOG, 12},   {IDC_SAVE_PATHS, box},
        {IDC_GROUP_OPTIONS, 16}, {IDC_GROUP_STATUS, 16},
    };
    for (const auto& [id, room] : controls) {
      HWND control = GetDlgItem(shown.hwnd(), id);
      wchar_t text[256] = {};
      GetWindowTextW(control, text, 256);
      EXPECT_LE(test::CaptionWidth(control) + room, test::ClientWidth(control))
          << Utf8(std::wstring(text)) << (language == Language::kEnglish ? " (English)" : "");
    }
  }
  SetLanguage(Language::kChinese);
}

// The window grows: the lists and the log take the room; it comes back at the size it had.
TEST_F(MainWindowTest, theWindowResizesAndRemembersItsSize) {
  HWND hwnd = window.hwnd();
  const auto rectOf = [](HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  };
  Click(IDC_TOGGLE_LOG);
  ASSERT_TRUE(window.LogShown());
  const RECT before = rectOf(hwnd);
  const RECT logBefore = rectOf(GetDlgItem(hwnd, IDC_LOG));
  const RECT dirsBefore = rectOf(GetDlgItem(hwnd, IDC_DIRS));
  SetWindowPos(hwnd, nullptr, 0, 0, before.right - before.left + 100,
               before.bottom - before.top + 80, SWP_NOMOVE | SWP_NOZORDER);
  const RECT log = rectOf(GetDlgItem(hwnd, IDC_LOG));
  const RECT dirs = rectOf(GetDlgItem(hwnd, IDC_DIRS));
  EXPECT_EQ(log.right - log.left, logBefore.right - logBefore.left + 100);
  EXPECT_EQ(dirs.right - dirs.left, dirsBefore.right - dirsBefore.left + 100);
  // The log takes most of the height, the folder list the rest, above it.
  EXPECT_EQ(log.bottom - log.top, logBefore.bottom - logBefore.top + 80 - 80 / 3);
  EXPECT_EQ(dirs.bottom - dirs.top, dirsBefore.bottom - dirsBefore.top + 80 / 3);
  EXPECT_LT(dirs.bottom, log.top);

  // Smaller than the template is not offered.
  SetWindowPos(hwnd, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  const RECT small = rectOf(hwnd);
  EXPECT_EQ(small.right - small.left, before.right - before.left);
  EXPECT_EQ(small.bottom - small.top, before.bottom - before.top);
  SetWindowPos(hwnd, nullptr, 0, 0, before.right - before.left + 100,
               before.bottom - before.top + 80, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(window.hwnd(), nullptr);

  MainWindow again(test::SystemFileSystem(), prompts);
  ASSERT_NE(again.Create(GetModuleHandleW(nullptr)), nullptr);
  EXPECT_TRUE(again.LogShown());
  const RECT restored = rectOf(again.hwnd());
  EXPECT_EQ(restored.right - restored.left, before.right - before.left + 100);
  EXPECT_EQ(restored.bottom - restored.top, before.bottom - before.top + 80);

  // Without the log, the folder list takes all the height given, and the log is out of reach.
  SendMessageW(again.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_TOGGLE_LOG, BN_CLICKED), 0);
  ASSERT_FALSE(again.LogShown());
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(again.hwnd(), IDC_LOG)));
  const RECT collapsed = rectOf(again.hwnd());
  const RECT listCollapsed = rectOf(GetDlgItem(again.hwnd(), IDC_DIRS));
  SetWindowPos(again.hwnd(), nullptr, 0, 0, collapsed.right - collapsed.left,
               collapsed.bottom - collapsed.top + 150, SWP_NOMOVE | SWP_NOZORDER);
  const RECT listTaller = rectOf(GetDlgItem(again.hwnd(), IDC_DIRS));
  EXPECT_EQ(listTaller.bottom - listTaller.top, listCollapsed.bottom - listCollapsed.top + 150);
  SendMessageW(again.hwnd(), WM_CLOSE, 0, 0);
  MainWindow third(test::SystemFileSystem(), prompts);
  ASSERT_NE(third.Create(GetModuleHandleW(nullptr)), nullptr);
  EXPECT_FALSE(third.LogShown());
  EXPECT_EQ(rectOf(third.hwnd()).bottom - rectOf(third.hwnd()).top,
            collapsed.bottom - collapsed.top + 150);
  SendMessageW(third.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_TOGGLE_LOG, BN_CLICKED), 0);
  EXPECT_EQ(rectOf(third.hwnd()).bottom - rectOf(third.hwnd()).top, before.bottom - before.top + 80)
      << "each state keeps its own height";
}

// The texts that change fit too: the longest status line a run can give wraps inside the status
// bar at the window's smallest width, taking its lines from the folder list; the preview's
// totals fit their line; the log's summary row fits its column.
TEST_F(MainWindowTest, theLongestDynamicTextsFitInBothLanguages) {
  const CleanStats most = test::LargestStats();
  for (const Language language : {Language::kChinese, Language::kEnglish}) {
    SetLanguage(language);
    MainWindow shown(test::SystemFileSystem(), prompts);
    ASSERT_NE(shown.Create(GetModuleHandleW(nullptr)), nullptr);
    HWND status = GetDlgItem(shown.hwnd(), IDC_STATUS);
    const RECT oneLine = test::WindowRect(status);
    for (const bool stopped : {false, true}) {
      for (const DeleteMode mode : {DeleteMode::kTrash, DeleteMode::kPermanent}) {
        const std::wstring text = Wide(RunStatusText(most, stopped, mode, 12345.6));
        shown.SetStatus(text);
        RECT part{};
        SendMessageW(status, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
        EXPECT_LE(test::WrappedHeight(status, text, part.right - part.left), part.bottom - part.top)
            << Utf8(text);
        const RECT bar = test::WindowRect(status);
        const RECT options = test::WindowRect(GetDlgItem(shown.hwnd(), IDC_GROUP_OPTIONS));
        EXPECT_LE(options.bottom, bar.top) << "the status bar covers nothing";
        EXPECT_EQ(bar.bottom, oneLine.bottom);
      }
    }
    shown.SetStatus(L"");
    EXPECT_EQ(test::WindowRect(status).top, oneLine.top) << "back to one line";
    HWND log = GetDlgItem(shown.hwnd(), IDC_LOG);
    std::vector<LogEntry> rows;
    rows.push_back({u"C:\\p\\gjpqy.obj", kLogFile, kOutcomeFailed});
    rows.push_back({FormatSummary(most), kLogSummary, kOutcomeSucceeded});
    const std::wstring summary = Wide(rows.back().text);
    shown.AppendRows(std::move(rows));
    EXPECT_GE(ListView_GetColumnWidth(log, 0), ListView_GetStringWidth(log, summary.c_str()) + 12)
        << Utf8(summary);

    CleanPlan plan;
    plan.roots.push_back({Utf8(dir), {}, {1234567, 123456, 999LL << 40}});
    plan.totals = {1234567, 123456, 999LL << 40};
    plan.skipped = 123456;
    plan.failed = {12345, 1234, 0};
    PreviewDialog preview(plan, test::SystemFileSystem());
    ASSERT_NE(preview.Create(shown.hwnd()), nullptr);
    for (const int id : {IDC_PREVIEW_TOTALS, IDC_PREVIEW_WHERE}) {
      HWND line = GetDlgItem(preview.hwnd(), id);
      wchar_t text[1024] = {};
      GetWindowTextW(line, text, 1024);
      EXPECT_LE(test::WrappedHeight(line, text, test::ClientWidth(line)),
                test::WindowRect(line).bottom - test::WindowRect(line).top)
          << Utf8(std::wstring(text));
    }
  }
  SetLanguage(Language::kChinese);
}

// "EndClose": the window closes once the run is over, keeping its list for the next start.
TEST_F(MainWindowTest, endCloseClosesTheWindowAfterTheRun) {
  Make(dir / "P", {"Debug/x.obj"});
  WriteDword(kEndClose, 1);
  prompts.folders = {Wide(dir / "P")};
  Click(IDC_ADD_DIR);
  Click(IDC_SCAN);
  RunUntilIdle();
  EXPECT_EQ(window.hwnd(), nullptr);
  EXPECT_FALSE(fs::exists(dir / "P/Debug/x.obj"));
  EXPECT_EQ(
      ReadList(kLastPathList),
      std::optional(std::vector<std::u16string>{test::FromUtf8(Utf8(dir / "P")).u16string()}));
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
