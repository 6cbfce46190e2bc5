// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/language.h"
#include "settings/settings.h"
#include "tests/windows/fake_prompts.h"
#include "tests/windows/win_test_support.h"
#include "win/resource.h"
#include "win/settings_dialog.h"

namespace tamsor {

namespace {

namespace fs = std::filesystem;
using test::Utf8;

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / fs::path(u8"tamsor settings 测试");
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteDword(kDeleteToRecycle, 1);
    WriteDword(kPreviewFirst, 1);
    WriteString(kCurrentTreeFile, u"");
    WriteString(kInitStartTree, u"");
    WriteList(kTreesList, {});
    WriteString(kSettingsSize, u"");
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    tree = dialog.TreeControl().hwnd();
  }
  void TearDown() override { fs::remove_all(dir); }

  void Click(int id) { SendMessageW(dialog.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // The rule with this label, first in display order.
  NodeId Find(std::u16string_view text) {
    NodeId found = kNoNode;
    SchemeEditor& t = dialog.Tree();
    t.VisitInOrder(t.GetRootItem(), [&](NodeId h, int) {
      if (found == kNoNode && t.GetItemText(h) == text) found = h;
    });
    return found;
  }
  // The check picture the tree view shows for the rule.
  int ShownState(NodeId item) {
    HTREEITEM handle = dialog.TreeControl().HandleOf(item);
    return static_cast<int>(TreeView_GetItemState(tree, handle, TVIS_STATEIMAGEMASK) >> 12);
  }
  int ShownCount() { return static_cast<int>(TreeView_GetCount(tree)); }
  std::wstring ShownText(NodeId item) {
    wchar_t text[256] = {};
    TVITEMW it{};
    it.mask = TVIF_HANDLE | TVIF_TEXT;
    it.hItem = dialog.TreeControl().HandleOf(item);
    it.pszText = text;
    it.cchTextMax = 256;
    TreeView_GetItem(tree, &it);
    return text;
  }
  std::wstring ChooserText() {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog.hwnd(), IDC_CHOOSER, text, 512);
    return text;
  }
  // A left click on the rule's check box, as the mouse makes it.
  void ClickBox(NodeId item) {
    HTREEITEM handle = dialog.TreeControl().HandleOf(item);
    TreeView_EnsureVisible(tree, handle);
    RECT label{};
    ASSERT_TRUE(TreeView_GetItemRect(tree, handle, &label, TRUE));
    const int icon = GetSystemMetrics(SM_CXSMICON);
    // The label, then the rule's picture, then the check box to the left of it.
    const POINT at{label.left - icon - icon / 2 - 3, (label.top + label.bottom) / 2};
    TVHITTESTINFO hit{};
    hit.pt = at;
    TreeView_HitTest(tree, &hit);
    ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON) << "aimed at the box";
    // The view waits for the button to come up before it says "clicked": it is queued first.
    PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  fs::path dir;
  FakePrompts prompts;
  SettingsDialog dialog{prompts, test::SystemFileSystem()};
  HWND tree = nullptr;
};

// The tree view shows the scheme the editor holds, each rule with its check picture; the
// boxes show the stored options.
TEST_F(SettingsDialogTest, opensWithTheSchemeAndTheStoredOptions) {
  ASSERT_GT(dialog.Tree().GetCount(), 10);
  EXPECT_EQ(ShownCount(), dialog.Tree().GetCount());
  EXPECT_EQ(ChooserText(), L"默认目录树结构 ...");
  const NodeId obj = Find(u"*.obj");
  ASSERT_NE(obj, kNoNode);
  EXPECT_EQ(ShownState(obj), StateImageOf(dialog.Tree().ShownBox(obj)));
  EXPECT_NE(ShownState(obj), 0);
  EXPECT_TRUE(dialog.Options().recycle);
  EXPECT_EQ(dialog.DeleteNote(), L"");
  CheckDlgButton(dialog.hwnd(), IDC_RECYCLE, BST_UNCHECKED);
  Click(IDC_RECYCLE);
  EXPECT_EQ(dialog.DeleteNote(), L"删除后无法恢复");
}

// A click on a box ticks or clears the rule, its folder's box follows, and the pictures the
// view shows are the tree's.
TEST_F(SettingsDialogTest, aClickOnABoxChangesTheRuleAndItsFolder) {
  const NodeId obj = Find(u"*.obj");
  ASSERT_NE(obj, kNoNode);
  const NodeId folder = dialog.Tree().GetParentItem(obj);
  const int before = dialog.Tree().GetNodeData(obj)->checked;
  ClickBox(obj);
  EXPECT_NE(dialog.Tree().GetNodeData(obj)->checked != 0, before != 0);
  EXPECT_EQ(ShownState(obj), StateImageOf(dialog.Tree().ShownBox(obj)));
  EXPECT_EQ(ShownState(folder), StateImageOf(dialog.Tree().ShownBox(folder)));
  EXPECT_EQ(dialog.Tree().BoxPictureOf(folder).mark, BoxPicture::Mark::kPartial);
  // The space bar on the selected rule puts it back.
  SendMessageW(tree, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(dialog.Tree().GetNodeData(obj)->checked != 0, before != 0);
  EXPECT_EQ(ShownState(folder), StateImageOf(dialog.Tree().ShownBox(folder)));
}

// A label edited in place renames the rule; a folder name with / is refused and said.
TEST_F(SettingsDialogTest, rulesAreRenamedInPlace) {
  const NodeId obj = Find(u"*.obj");
  const NodeId folder = dialog.Tree().GetParentItem(obj);
  const auto rename = [this](NodeId item, const wchar_t* text) {
    ASSERT_TRUE(dialog.TreeControl().EditLabel(item));
    HWND edit = TreeView_GetEditControl(tree);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, text);
    TreeView_EndEditLabelNow(tree, FALSE);
  };
  rename(obj, L"*.o");
  EXPECT_EQ(dialog.Tree().GetItemText(obj), u"*.o");
  EXPECT_EQ(ShownText(obj), L"*.o");
  const std::u16string folderName = dialog.Tree().GetItemText(folder);
  rename(folder, L"De/bug");
  EXPECT_EQ(dialog.Tree().GetItemText(folder), folderName);
  EXPECT_EQ(ShownText(folder), std::wstring(folderName.begin(), folderName.end()));
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back().rfind(L"文件夹名字中不能含有以下字符：", 0), 0u);
}

// The context menu adds rules where they may go, and deletes them after asking.
TEST_F(SettingsDialogTest, theContextMenuAddsAndDeletesRules) {
  const NodeId obj = Find(u"*.obj");
  const NodeId folder = dialog.Tree().GetParentItem(obj);
  const int count = dialog.Tree().GetCount();
  HMENU menu = dialog.TreeControl().BuildMenu(obj);
  HMENU kinds = GetSubMenu(menu, GetMenuItemCount(menu) - 1);
  EXPECT_TRUE(GetMenuState(kinds, IDM_KIND_WHOLE, MF_BYCOMMAND) & MF_GRAYED)
      << "a file type is never removed whole";
  DestroyMenu(menu);
  Click(IDM_TREE_ADD_FOLDER);  // under a file type: refused
  EXPECT_EQ(dialog.Tree().GetCount(), count);
  EXPECT_EQ(prompts.messages.back(), L"文件类型下面不允许添加子结点！");

  DestroyMenu(dialog.TreeControl().BuildMenu(folder));
  Click(IDM_TREE_ADD_TYPE);
  EXPECT_EQ(dialog.Tree().GetCount(), count + 1);
  EXPECT_EQ(ShownCount(), count + 1);
  const NodeId added = dialog.Tree().GetSelectedItem();
  EXPECT_EQ(dialog.Tree().GetParentItem(added), folder);
  EXPECT_EQ(dialog.Tree().GetItemText(added), u"*.");
  TreeView_EndEditLabelNow(tree, TRUE);

  prompts.answer = false;
  Click(IDM_TREE_DELETE);
  EXPECT_EQ(dialog.Tree().GetCount(), count + 1) << "declined";
  prompts.answer = true;
  Click(IDM_TREE_DELETE);
  EXPECT_EQ(dialog.Tree().GetCount(), count);
  EXPECT_EQ(ShownCount(), count);
  EXPECT_EQ(dialog.TreeControl().HandleOf(added), nullptr);
}

// Saved to a file and loaded back, the scheme is the same; the loaded file becomes the chosen
// entry.
TEST_F(SettingsDialogTest, aSchemeIsSavedAndLoadedBack) {
  const std::wstring path = (dir / "mine.xml").wstring();
  dialog.Tree().SetNodeCheck(Find(u"*.obj"), 0);
  const std::string text = dialog.Tree().FormatSchemeFile(dialog.Tree().GetRootItem());
  prompts.saveFiles = {path};
  Click(IDC_SAVE_LIST);
  ASSERT_TRUE(fs::exists(dir / "mine.xml"));

  Click(IDC_RESTORE_DEFAULT);
  EXPECT_NE(dialog.Tree().FormatSchemeFile(dialog.Tree().GetRootItem()), text);
  prompts.openFiles = {path};
  Click(IDC_LOAD_LIST);
  EXPECT_EQ(dialog.Tree().FormatSchemeFile(dialog.Tree().GetRootItem()), text);
  EXPECT_EQ(ShownCount(), dialog.Tree().GetCount());
  EXPECT_EQ(ChooserText(), path);
  EXPECT_EQ(ShownState(Find(u"*.obj")), StateImageOf(dialog.Tree().ShownBox(Find(u"*.obj"))));
  HWND chooser = GetDlgItem(dialog.hwnd(), IDC_CHOOSER);
  EXPECT_GE(SendMessageW(chooser, CB_GETDROPPEDWIDTH, 0, 0), test::CaptionWidth(chooser))
      << "the open list shows the path whole";
}

// 应用设置 stores the boxes and the chosen scheme; edits not saved are asked about first, and
// 返回 keeps the dialog open.
TEST_F(SettingsDialogTest, applyingStoresTheOptionsAfterAskingAboutEdits) {
  prompts.openFiles = {};
  const std::wstring path = (dir / "runs.xml").wstring();
  prompts.saveFiles = {path};
  Click(IDC_SAVE_LIST);
  prompts.openFiles = {path};
  Click(IDC_LOAD_LIST);
  CheckDlgButton(dialog.hwnd(), IDC_RECYCLE, BST_UNCHECKED);
  dialog.Tree().SetNodeCheck(Find(u"*.obj"), 0);

  prompts.choice = 2;  // 返回
  Click(IDOK);
  EXPECT_EQ(dialog.Result(), 0);
  EXPECT_EQ(prompts.messages.back(), L"方案树已修改，尚未保存。是否保存修改？");
  EXPECT_EQ(ReadDword(kDeleteToRecycle).value_or(-1), 1) << "nothing stored yet";

  prompts.choice = 0;  // 保存, to the file shown
  Click(IDOK);
  EXPECT_EQ(dialog.Result(), IDOK);
  EXPECT_EQ(ReadDword(kDeleteToRecycle).value_or(-1), 0);
  CleanOptions stored;
  ReadCleanOptions(stored);
  EXPECT_EQ(stored.currentTreeFile, std::u16string(path.begin(), path.end()));
  SchemeEditor reread;
  PrepareSchemeEditor(reread);
  ASSERT_TRUE(reread.LoadSchemeFile(Utf8(fs::path(path))).ok());
  EXPECT_EQ(reread.GetNodeCheck(reread.GetRootItem()), 0) << "the edit was saved";
}

// Beside the tree, the live preview says what the scheme being edited would delete in the listed
// folders, and follows a rule that is cleared.
TEST_F(SettingsDialogTest, theLivePreviewFollowsTheTree) {
  fs::create_directories(dir / "P" / "Debug");
  std::ofstream(dir / "P" / "Debug" / "x.obj") << "x";
  std::ofstream(dir / "P" / "main.cpp") << "int main() {}";
  dialog.SetPreviewDirectories({Utf8(dir / "P")});
  // Pumps the dialog's timers until the summary says `text`. The worker ends within seconds;
  // the bound only keeps a broken one from hanging the suite.
  const auto waitFor = [this](const std::wstring& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialog.LiveSummary().rfind(text, 0) != 0 &&
           std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(10);
    }
    return dialog.LiveSummary();
  };
  Click(IDC_LIVE_PREVIEW);
  ASSERT_TRUE(dialog.LivePreviewShown());
  HWND rules = GetDlgItem(dialog.hwnd(), IDC_LIVE_RULES);
  EXPECT_TRUE(GetWindowLongW(rules, GWL_STYLE) & WS_VISIBLE);
  // The object file, and the Debug folder it leaves empty.
  EXPECT_EQ(waitFor(L"1 个文件").rfind(L"1 个文件、1 个文件夹，共 ", 0), 0u);
  EXPECT_GE(TreeView_GetCount(rules), 2u) << "a rule and its path";

  dialog.Session().ToggleCheck(Find(u"*.obj"));
  EXPECT_EQ(waitFor(L"0 个文件").rfind(L"0 个文件、0 个文件夹，共 ", 0), 0u);
  EXPECT_EQ(TreeView_GetCount(rules), 0u);
  Click(IDC_LIVE_PREVIEW);
  EXPECT_FALSE(GetWindowLongW(rules, GWL_STYLE) & WS_VISIBLE);
}

// The dialog resizes: the tree takes the room (sharing it with the live preview when that
// shows), the buttons keep to the bottom, and the size is remembered.
TEST_F(SettingsDialogTest, theDialogResizesAndRemembersItsSize) {
  const auto rectOf = [this](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog.hwnd(), id), &r);
    MapWindowPoints(nullptr, dialog.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT outer{};
  GetWindowRect(dialog.hwnd(), &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const RECT treeAt = rectOf(IDC_TREE);
  const RECT ok = rectOf(IDOK);
  SetWindowPos(dialog.hwnd(), nullptr, 0, 0, width + 200, height + 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(rectOf(IDC_TREE).right - treeAt.right, 200);
  EXPECT_EQ(rectOf(IDC_TREE).bottom - treeAt.bottom, 100);
  EXPECT_EQ(rectOf(IDOK).left - ok.left, 200);
  EXPECT_EQ(rectOf(IDOK).top - ok.top, 100);
  Click(IDC_LIVE_PREVIEW);
  const RECT rules = rectOf(IDC_LIVE_RULES);
  EXPECT_GT(rules.left, rectOf(IDC_TREE).right);
  EXPECT_NEAR(rules.bottom, rectOf(IDC_TREE).bottom, 2);
  Click(IDC_LIVE_PREVIEW);
  Click(IDCANCEL);
  FakePrompts quiet;
  SettingsDialog again(quiet, test::SystemFileSystem());
  ASSERT_NE(again.Create(nullptr), nullptr);
  GetWindowRect(again.hwnd(), &outer);
  EXPECT_EQ(outer.right - outer.left, width + 200);
  EXPECT_EQ(outer.bottom - outer.top, height + 100);
}

// The text viewer resizes, its text taking the room, and opens at the size it was closed at.
TEST_F(SettingsDialogTest, theTextViewerResizesAndRemembersItsSize) {
  WriteString(kViewerSize, u"");
  HWND viewer = CreateTextViewer(nullptr, L"免责声明", L"MIT");
  ASSERT_NE(viewer, nullptr);
  const RECT smallest = test::WindowRect(viewer);
  const RECT text = test::WindowRect(GetDlgItem(viewer, IDC_TEXT));
  const RECT ok = test::WindowRect(GetDlgItem(viewer, IDOK));
  SetWindowPos(viewer, nullptr, 0, 0, smallest.right - smallest.left + 120,
               smallest.bottom - smallest.top + 80, SWP_NOMOVE | SWP_NOZORDER);
  const RECT wider = test::WindowRect(GetDlgItem(viewer, IDC_TEXT));
  EXPECT_EQ(wider.right - wider.left, text.right - text.left + 120);
  EXPECT_EQ(wider.bottom - wider.top, text.bottom - text.top + 80);
  EXPECT_EQ(test::WindowRect(GetDlgItem(viewer, IDOK)).right - ok.right, 120);
  SendMessageW(viewer, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(viewer));
  viewer = CreateTextViewer(nullptr, L"免责声明", L"MIT");
  const RECT again = test::WindowRect(viewer);
  EXPECT_EQ(again.right - again.left, smallest.right - smallest.left + 120);
  EXPECT_EQ(again.bottom - again.top, smallest.bottom - smallest.top + 80);
  SetWindowPos(viewer, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(test::WindowRect(viewer).right - test::WindowRect(viewer).left,
            smallest.right - smallest.left)
      << "never below its smallest";
  SendMessageW(viewer, WM_COMMAND, IDCANCEL, 0);
  WriteString(kViewerSize, u"");
}

// A window destroyed from outside (its owner closing, the system) leaves no handle to use.
TEST_F(SettingsDialogTest, aWindowDestroyedFromOutsideLeavesNoHandle) {
  ASSERT_NE(dialog.hwnd(), nullptr);
  DestroyWindow(dialog.hwnd());
  EXPECT_EQ(dialog.hwnd(), nullptr);
}

// Every caption fits its control in both languages.
TEST_F(SettingsDialogTest, everyCaptionFitsInBothLanguages) {
  for (const Language language : {Language::kChinese, Language::kEnglish}) {
    SetLanguage(language);
    FakePrompts quiet;
    SettingsDialog shown(quiet, test::SystemFileSystem());
    ASSERT_NE(shown.Create(nullptr), nullptr);
    const int box = GetSystemMetrics(SM_CXMENUCHECK) + 6;
    const std::pair<int, int> controls[] = {
        {IDC_APPLY, 12},        {IDC_SAVE_LIST, 12},       {IDC_LOAD_LIST, 12},
        {IDC_START_SCHEME, 12}, {IDC_RESTORE_DEFAULT, 12}, {IDC_DELETE_ALL, 12},
        {IDC_RECYCLE, box},     {IDC_PREVIEW_FIRST, box},  {IDC_END_CLOSE, box},
        {IDC_MINI_TRAY, box},   {IDC_SCOPED, box},         {IDC_GROUP_OTHER, 16},
        {IDC_DESCRIPTION, 12},  {IDC_DISCLAIMER, 12},      {IDOK, 12},
        {IDCANCEL, 12},         {IDC_LIVE_PREVIEW, 12},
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

}  // namespace

}  // namespace tamsor

int main(int argc, char** argv) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
