// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>

#include "desktop/run_request.h"
#include "desktop/settings_form.h"
#include "engine/undo.h"
#include "platform/text.h"
#include "platform/trash_history.h"
#include "report/messages.h"
#include "report/run_text.h"
#include "settings/settings.h"
#include "win/artwork.h"
#include "win/preview_dialog.h"
#include "win/resource.h"
#include "win/settings_dialog.h"
#include "win/texts.h"

namespace tamsor {

namespace {

// Runs the main window: a folder list, a log and a status bar on top of a controller that does the
// work. Handle and OnCommand turn messages, buttons and menu choices into calls. A job goes from
// BeginJob through OnTimer, which collects rows and progress from the controller, to Finish, and a
// confirmed preview starts a second job from there. While m_busy is set ClearLog does nothing, so
// the log is cleared before BeginJob. OnInit measures the template once, and Layout works from
// those measurements at later resizes. CloseRoutine stops the work, stores the settings and
// destroys the window.
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMs = 100;
// Taken from the WM_APP range, so it cannot collide with system messages or with those of the
// standard controls.
constexpr UINT kTrayMessage = WM_APP + 1;
// The log area cut off when the log is hidden, in dialog units (from "清理状态" down).
constexpr int kLogAreaDlu = 145;
// What a report list view puts around a cell's text.
constexpr int kCellPadding = 16;

std::wstring WideOf(const std::u16string& s) {
  return Wide(s);
}

// Copies unit by unit, which is exact because wchar_t is 16 bits wide on Windows: a surrogate pair
// stays two units.
std::u16string U16Of(const std::wstring& s) {
  return std::u16string(s.begin(), s.end());
}

}  // namespace

// The controller, the folder list and the settings and preview dialogs all work on the same fs, so
// the caller must keep it alive as long as the window.
MainWindow::MainWindow(FileSystem& fs, WinPrompts& prompts, std::string historyPath)
    : DialogWindow(IDD_MAIN),
      m_fs(fs),
      m_prompts(prompts),
      m_historyPath(historyPath),
      m_controller(fs, std::move(historyPath)),
      m_folders(fs) {
  // The callback captures this, so each call reads the current m_busy and not its value at
  // construction.
  m_folders.SetLock([this] { return m_busy; });
}

// Work is stopped before the window goes. The handle is tested because CloseRoutine may have
// destroyed the window already.
MainWindow::~MainWindow() {
  m_controller.StopAndWait();
  if (m_hwnd) DestroyWindow(m_hwnd);
}

HWND MainWindow::Create(HINSTANCE instance) {
  // Comes before the window is created, because OnInit already puts T's texts on the controls.
  LoadTexts(instance);
  return CreateModeless(nullptr, instance);
}

// Returns TRUE for a message dealt with here and FALSE to leave it to the default handling.
// WM_VKEYTOITEM is different: its result is a number for the list box.
INT_PTR MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only the id is passed on, so a button and a menu entry with the same id would do the same
      // thing; notifications from other controls end in OnCommand's default case.
      OnCommand(LOWORD(wParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kTimerId) OnTimer();
      return TRUE;
    case WM_NOTIFY: {
      // The log is a virtual list: it holds no texts and asks for each cell as it draws it, which
      // OnLogText answers.
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == IDC_LOG && header->code == LVN_GETDISPINFOW) {
        OnLogText(reinterpret_cast<NMLVDISPINFOW*>(lParam));
        return TRUE;
      }
      return FALSE;
    }
    case WM_DROPFILES: {
      auto* drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::wstring> paths;
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        // Without a buffer the call returns the length less the terminator. For "C:\src" that is
        // 6, so the buffer gets 7 characters, and the second call's result of 6 cuts the
        // terminator off again.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(std::move(path));
      }
      // Frees the drop's memory, so it has to wait until the paths have been copied out.
      DragFinish(drop);
      AddDroppedPaths(paths);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The status bar sends this because SetStatus marks its text as owner drawn. The flags match
      // those FitStatus measures with; otherwise the lines would break elsewhere than the height
      // allows for.
      if (item->CtlID == IDC_STATUS) {
        RECT text = item->rcItem;
        SetBkMode(item->hDC, TRANSPARENT);
        DrawTextW(item->hDC, m_statusText.c_str(), static_cast<int>(m_statusText.size()), &text,
                  DT_WORDBREAK | DT_NOPREFIX);
        return TRUE;
      }
      if (item->CtlID != IDC_BANNER) return FALSE;
      const HINSTANCE instance =
          reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hwnd, GWLP_HINSTANCE));
      const int side = item->rcItem.bottom - item->rcItem.top;
      // Loaded at the banner's own height for each paint and not shared, so it is destroyed again
      // below.
      HICON mark = static_cast<HICON>(
          LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, side, side, 0));
      PaintBanner(item->hDC, item->rcItem, mark, T(u"清理工程目录中的编译中间文件"));
      if (mark) DestroyIcon(mark);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // The signed macros matter: on a screen left of or above the primary one the coordinates are
      // negative.
      OnContextMenu(reinterpret_cast<HWND>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of this wParam itself, so they are masked off. IDM_ABOUT
      // can match only if its own low four bits are zero.
      if ((wParam & 0xFFF0) == IDM_ABOUT) {
        ShowAbout();
        return TRUE;
      }
      return FALSE;
    case WM_SIZE:
      // Where the desktop has no tray the window minimises as usual instead of vanishing.
      if (wParam == SIZE_MINIMIZED && !m_inTray && ReadDword(kMiniTray).value_or(0) == 1) {
        ShowTrayIcon(true);
      }
      Layout();
      return FALSE;
    case kTrayMessage:
      OnTrayMessage(static_cast<UINT>(LOWORD(lParam)));
      return TRUE;
    case WM_GETMINMAXINFO: {
      // Before OnInit has measured the window there is no minimum to give.
      if (m_fullWidth == 0) return FALSE;
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      // The minimum follows the log: with it hidden the window may shrink to the height without
      // the log area.
      limits->ptMinTrackSize = {m_fullWidth, m_logShown ? m_fullHeight : m_collapsedHeight};
      return TRUE;
    }
    case WM_CLOSE:
      CloseRoutine();
      return TRUE;
    case WM_VKEYTOITEM:
      // Delete removes the selected folder from the list, as its menu does.
      if (LOWORD(wParam) == VK_DELETE &&
          reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hwnd, IDC_DIRS)) {
        // With nothing selected the key does nothing, while the button would ask for a selection.
        if (!m_busy && SendMessageW(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0) != LB_ERR) {
          OnDeleteDirectory();
        }
        // -2 tells the list box that the key has been dealt with; -1 below lets it handle the key
        // itself.
        return -2;
      }
      return -1;
    case WM_DESTROY:
      KillTimer(m_hwnd, kTimerId);
      return FALSE;
    default:
      return FALSE;
  }
}

// The order matters: measure the template's sizes, record the anchors, apply the stored size and
// place, then set the log's visibility, which needs all of these.
BOOL MainWindow::OnInit() {
  SetWindowTextW(m_hwnd, L"Tamsor");
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hwnd, GWLP_HINSTANCE));
  // The small icon set here is the one ShowTrayIcon later asks the window for.
  for (const auto& [kind, size] :
       {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
    const int px = GetSystemMetrics(size);
    if (HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, px, px, 0)) {
      SendMessageW(m_hwnd, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
  }
  const std::pair<int, std::u16string_view> captions[] = {
      {IDC_SCAN, u"【扫描并删除】"},   {IDC_SETTINGS, u"设置信息"},
      {IDC_DELETE_DIR, u"删除目录"},   {IDC_ADD_DIR, u"添加目录"},
      {IDC_TOGGLE_LOG, u"显示日志↓"},  {IDC_GROUP_OPTIONS, u"清理选项"},
      {IDC_GROUP_STATUS, u"清理状态"}, {IDC_SAVE_PATHS, u"保存目录列表"},
  };
  for (const auto& [id, text] : captions) SetDlgItemTextW(m_hwnd, id, T(text).c_str());
  if (HMENU system = GetSystemMenu(m_hwnd, FALSE)) {
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(system, MF_STRING, IDM_ABOUT, L"&About Tamsor...");
  }

  // The bar gets IDC_STATUS as its id, which is how WM_DRAWITEM tells it from the banner.
  m_status =
      CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hwnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUS)), nullptr, nullptr);

  HWND log = GetDlgItem(m_hwnd, IDC_LOG);
  ListView_SetExtendedListViewStyle(log, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The loop below takes its captions and widths from here by index, so RunLog::kColumns must not
  // exceed these four entries.
  const std::pair<std::u16string_view, int> columns[] = {
      {u"名 称", 400}, {u"类 型", 70}, {u"状 态", 60}, {u"大 小", 80}};
  for (int i = 0; i < RunLog::kColumns; ++i) {
    // A local copy, because pszText wants a writable pointer; it has to live until the insert call
    // returns.
    std::wstring text = T(columns[i].first);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[i].second;
    column.pszText = text.data();
    ListView_InsertColumn(log, i, &column);
  }

  RECT outer{};
  GetWindowRect(m_hwnd, &outer);
  RECT area{0, 0, 0, kLogAreaDlu};
  // Turns dialog units into pixels for this dialog's font. With a vertical base unit of 16 pixels,
  // 145 units become 145 * 16 / 8 = 290.
  MapDialogRect(m_hwnd, &area);
  m_logAreaPx = area.bottom;
  m_fullWidth = outer.right - outer.left;
  m_fullHeight = m_shownHeight = outer.bottom - outer.top;
  // A template 500 pixels high with a log area of 290 collapses to 210.
  m_collapsedHeight = m_fullHeight - m_logAreaPx;
  RECT client{};
  GetClientRect(m_hwnd, &client);
  m_baseClient = {client.right, client.bottom};
  // Makes the bar take its place and natural height first, so that the height measured below is
  // that of one line.
  SendMessageW(m_status, WM_SIZE, 0, 0);
  RECT bar{};
  GetWindowRect(m_status, &bar);
  m_statusLineHeight = bar.bottom - bar.top;
  using Row = Anchor::Row;
  const Anchor anchors[] = {
      {IDC_PROGRESS, {}, Row::kTop},
      {IDC_DIRS, {}, Row::kFolders},
      {IDC_GROUP_OPTIONS, {}, Row::kFolders},
      {IDC_GROUP_STATUS, {}, Row::kLog},
      {IDC_LOG, {}, Row::kLog},
  };
  // Each rectangle is kept as the template has it, in client coordinates. Layout adds the growth
  // to these and not to the current positions, so rounding does not build up over many resizes.
  for (Anchor a : anchors) {
    HWND control = GetDlgItem(m_hwnd, a.id);
    GetWindowRect(control, &a.rect);
    // The count of 2 treats the rectangle as its two corner points.
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&a.rect), 2);
    m_anchors.push_back(a);
  }
  // The size it had, never below the smallest; where it was, while that is on a screen.
  if (const std::optional<std::pair<int, int>> size = ReadNumberPair(kWindowSize)) {
    if (size->first > 0 && size->second > 0) {
      // Only the width is applied here. The stored height belongs to the window with its log shown
      // and waits in m_shownHeight.
      SetWindowPos(m_hwnd, nullptr, 0, 0, std::max(size->first, m_fullWidth), m_fullHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Set after the resize, because the resize can reach Layout, which writes the current height
      // into one of the two remembered heights.
      m_shownHeight = std::max(size->second, m_fullHeight);
    }
  }
  if (const std::optional<std::pair<int, int>> where = ReadNumberPair(kWindowPos)) {
    // A point a little inside the corner is tested, so a window stored slightly off the edge still
    // counts: (-8, 0) is tested as (12, 20). With no monitor there, the window stays where it was
    // created.
    const POINT corner{where->first + 20, where->second + 20};
    if (MonitorFromPoint(corner, MONITOR_DEFAULTTONULL)) {
      SetWindowPos(m_hwnd, nullptr, where->first, where->second, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Read only now, since the resize above may have overwritten it through Layout. A missing value
  // becomes 0, and SetLogVisible raises that to the collapsed height.
  m_hiddenHeight = static_cast<int>(ReadDword(kHiddenLogHeight).value_or(0));
  SetLogVisible(false);
  // Goes through the button's command, so its caption changes too. It is a toggle and relies on
  // the log having been hidden just before.
  if (ReadDword(kLogShown) == 1) OnCommand(IDC_TOGGLE_LOG);

  CleanOptions options;
  ReadCleanOptions(options);
  CheckDlgButton(m_hwnd, IDC_SAVE_PATHS, options.savePathList == 1 ? BST_CHECKED : BST_UNCHECKED);
  if (options.savePathList == 1) {
    m_folders.Restore(ReadList(kLastPathList).value_or(std::vector<std::u16string>()));
    ShowFolders();
  }
  return TRUE;
}

void MainWindow::OnCommand(int id) {
  switch (id) {
    case IDC_BANNER:  // a click on it, as on Linux
      ShowAbout();
      break;
    case IDC_ADD_DIR:
      OnAddDirectory();
      break;
    case IDC_DELETE_DIR:
      OnDeleteDirectory();
      break;
    case IDC_SCAN:
      OnScan();
      break;
    case IDOK:  // Enter away from a button: it starts nothing
      break;
    case IDC_TOGGLE_LOG:
      SetLogVisible(!m_logShown);
      SetDlgItemTextW(m_hwnd, IDC_TOGGLE_LOG, T(m_logShown ? u"隐藏日志↑" : u"显示日志↓").c_str());
      break;
    case IDC_SAVE_PATHS:
      WriteDword(kSavePathList, IsDlgButtonChecked(m_hwnd, IDC_SAVE_PATHS) == BST_CHECKED ? 1 : 0);
      break;
    case IDCANCEL:  // Esc: the window stays; a preview under way stops
      // Esc stops a preview only; a run that deletes or an undo goes on until the scan button
      // stops it.
      if (m_busy && m_controller.job() == JobKind::kPreview) m_controller.Stop();
      break;
    case IDM_DIR_ADD:
      OnAddDirectory();
      break;
    case IDM_TRAY_SHOW:
      if (m_inTray) ShowTrayIcon(false);
      break;
    case IDM_TRAY_QUIT:
      CloseRoutine();
      break;
    case IDC_SETTINGS:
      if (!m_busy) {
        // A callback, where one is set, takes the place of the dialog.
        if (openSettings) {
          openSettings();
        } else {
          SettingsDialog settings(m_prompts, m_fs);
          settings.SetPreviewDirectories(m_folders.Utf8Paths());
          settings.Run(m_hwnd);
        }
      }
      break;
    case IDM_DIR_DELETE:
      if (!m_busy) OnDeleteDirectory();
      break;
    case IDM_DIR_DELETE_ALL:
      // The menu greys this entry during a job and while the list is empty.
      m_folders.Clear();
      ShowFolders();
      break;
    case IDM_LOG_OPEN_FOLDER:
      OnOpenItemFolder();
      break;
    case IDM_LOG_CLEAR_ALL:
      ClearLog(std::nullopt);
      break;
    case IDM_LOG_CLEAR_SUCCEEDED:
      ClearLog(kOutcomeSucceeded);
      break;
    case IDM_LOG_CLEAR_FAILED:
      ClearLog(kOutcomeFailed);
      break;
    case IDM_LOG_SAVE:
      OnSaveLog();
      break;
    case IDM_LOG_UNDO:
      OnUndo();
      break;
    default:
      break;
  }
}

// Fills the list box anew in the order of m_folders. The two must stay in step, because
// OnDeleteDirectory uses the list box's index for RemoveAt. The refill also drops the selection.
void MainWindow::ShowFolders() {
  HWND list = GetDlgItem(m_hwnd, IDC_DIRS);
  // Drawing is off during the refill, so the list does not flicker; it has to be turned on again
  // and the list invalidated to show the result.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::u16string& path : m_folders.paths()) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideOf(path).c_str()));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// Gathers the notes on folders listed twice or inside one another into a single message box. The
// caller passes the position from which the folders are new; with nothing to say no box appears.
void MainWindow::SayNested(std::size_t from) {
  const std::vector<std::u16string>& listed = m_folders.paths();
  std::wstring said;
  for (const NestedListing& n : m_folders.NestedSince(from)) {
    if (!said.empty()) said += L"\n";
    said += Arg(Arg(T(n.same ? u"%1 与 %2 是同一个文件夹：清理时只清理一次。"
                             : u"%1 在同样列出的 %2 之内：清理时只清理一次，作为后者的一部分。"),
                    1, WideOf(listed[n.index])),
                2, WideOf(listed[n.outer]));
  }
  if (!said.empty()) m_prompts.Message(m_hwnd, said, WinPrompts::Icon::kInformation, false);
}

void MainWindow::OnAddDirectory() {
  if (m_busy) return;
  const std::wstring path = m_prompts.ChooseFolder(m_hwnd, T(u"请选择一文件夹..."));
  // An empty path means that no folder was chosen.
  if (path.empty()) return;
  if (m_folders.Add(U16Of(path)) == FolderList::Added::kAlreadyListed) {
    m_prompts.Message(m_hwnd, T(u"路径已存在！"), WinPrompts::Icon::kWarning, false);
    return;
  }
  ShowFolders();
  SayNested(m_folders.size() - 1);
}

void MainWindow::AddDroppedPaths(const std::vector<std::wstring>& paths) {
  // Taken before the paths are added, so SayNested looks at the dropped ones only.
  const std::size_t from = m_folders.size();
  std::vector<std::u16string> dropped;
  for (const std::wstring& path : paths) dropped.push_back(U16Of(path));
  if (m_folders.AddDropped(dropped) == 0) return;
  ShowFolders();
  SayNested(from);
}

void MainWindow::OnDeleteDirectory() {
  const LRESULT selected = SendDlgItemMessageW(m_hwnd, IDC_DIRS, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) {
    m_prompts.Message(m_hwnd, T(u"请先选择一个路径！"), WinPrompts::Icon::kWarning, false);
    return;
  }
  if (m_folders.RemoveAt(static_cast<std::size_t>(selected))) ShowFolders();
}

// Takes rows over at the end of the log. Widths are measured first, because the rows are moved
// into m_log afterwards.
void MainWindow::AppendRows(std::vector<LogEntry>&& rows) {
  if (rows.empty()) return;
  HWND log = GetDlgItem(m_hwnd, IDC_LOG);
  // A summary reads whole: its column widens (the list scrolls) rather than cut it.
  int widest = ListView_GetColumnWidth(log, 0);
  for (const LogEntry& row : rows) {
    if (row.kind != kLogSummary || row.text.empty()) continue;
    const std::wstring text = WideOf(row.text);
    widest = std::max(widest, ListView_GetStringWidth(log, text.c_str()) + kCellPadding);
  }
  if (widest > ListView_GetColumnWidth(log, 0)) ListView_SetColumnWidth(log, 0, widest);
  m_log.Append(std::move(rows));
  // The list takes an int, hence the clamp. Earlier rows have not changed, so the flags keep the
  // list from redrawing them all; the next call does the scrolling.
  ListView_SetItemCountEx(log, static_cast<int>(std::min<std::size_t>(m_log.size(), INT_MAX)),
                          LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  ListView_EnsureVisible(log, static_cast<int>(m_log.size()) - 1, FALSE);
}

// Copies a cell's text into the buffer the list supplies. A request for a row outside the log, or
// without room for text, leaves the buffer untouched.
void MainWindow::OnLogText(NMLVDISPINFOW* info) {
  LVITEMW& item = info->item;
  if (!(item.mask & LVIF_TEXT) || item.iItem < 0 ||
      static_cast<std::size_t>(item.iItem) >= m_log.size() || item.cchTextMax <= 0) {
    return;
  }
  m_cell = WideOf(m_log.Cell(static_cast<std::size_t>(item.iItem), item.iSubItem));
  // One place is kept for the terminator: a buffer of 260 takes at most 259 characters, and a
  // longer text is cut.
  const std::size_t n = std::min<std::size_t>(m_cell.size(), item.cchTextMax - 1);
  std::copy_n(m_cell.data(), n, item.pszText);
  item.pszText[n] = L'\0';
}

HMENU MainWindow::BuildFolderMenu() const {
  HMENU menu = CreatePopupMenu();
  const bool selected = SendDlgItemMessageW(m_hwnd, IDC_DIRS, LB_GETCURSEL, 0, 0) != LB_ERR;
  // During a job each of the three entries is grey, whatever its own condition says.
  const auto add = [&](UINT id, std::u16string_view text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled && !m_busy ? 0 : MF_GRAYED), id, T(text).c_str());
  };
  add(IDM_DIR_ADD, u"添加目录", true);
  add(IDM_DIR_DELETE, u"删除此目录", selected);
  add(IDM_DIR_DELETE_ALL, u"删除所有目录", m_folders.size() > 0);
  return menu;
}

// Takes the selected row, or -1 for none. Opening a folder and saving stay available during a job;
// clearing and undoing do not.
HMENU MainWindow::BuildLogMenu(int row) const {
  HMENU menu = CreatePopupMenu();
  const bool rows = m_log.size() > 0;
  const auto add = [&](UINT id, std::u16string_view text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), id, T(text).c_str());
  };
  add(IDM_LOG_OPEN_FOLDER, u"打开文件所在目录", rows && row >= 0);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(IDM_LOG_CLEAR_ALL, u"清除所有记录", rows && !m_busy);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(IDM_LOG_CLEAR_SUCCEEDED, u"清除成功记录", rows && !m_busy);
  add(IDM_LOG_CLEAR_FAILED, u"清除失败记录", rows && !m_busy);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(IDM_LOG_SAVE, u"保存记录到文件", rows);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // The history is consulted only when no job is running, because && stops at m_busy.
  add(IDM_LOG_UNDO, u"撤销上次清理", !m_busy && UndoAvailable());
  return menu;
}

void MainWindow::OnContextMenu(HWND control, int x, int y) {
  HMENU menu = nullptr;
  if (control == GetDlgItem(m_hwnd, IDC_DIRS)) {
    // A right click on an entry selects it first.
    POINT at{x, y};
    ScreenToClient(control, &at);
    const LRESULT hit = SendMessageW(control, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
    // The low word is the nearest entry's index; a nonzero high word says the point lies outside
    // the list's client area, and then the selection stays as it is.
    if (HIWORD(hit) == 0) SendMessageW(control, LB_SETCURSEL, LOWORD(hit), 0);
    menu = BuildFolderMenu();
  } else if (control == GetDlgItem(m_hwnd, IDC_LOG)) {
    menu = BuildLogMenu(ListView_GetNextItem(control, -1, LVNI_SELECTED));
  }
  if (!menu) return;
  // The choice arrives later as WM_COMMAND, so the menu can be destroyed as soon as this returns.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, m_hwnd, nullptr);
  DestroyMenu(menu);
}

// For changes other than appending: rows may have moved to other indices, so the whole list is
// redrawn.
void MainWindow::RefreshLog() {
  HWND log = GetDlgItem(m_hwnd, IDC_LOG);
  ListView_SetItemCountEx(log, static_cast<int>(std::min<std::size_t>(m_log.size(), INT_MAX)), 0);
  InvalidateRect(log, nullptr, TRUE);
}

// No outcome means all rows. The call is ignored during a job, so code that starts one has to
// clear the log before BeginJob.
void MainWindow::ClearLog(std::optional<Outcome> outcome) {
  if (m_busy) return;
  if (outcome) {
    m_log.RemoveWithOutcome(*outcome);
  } else {
    m_log.Clear();
  }
  RefreshLog();
}

void MainWindow::OnOpenItemFolder() {
  const int row = ListView_GetNextItem(GetDlgItem(m_hwnd, IDC_LOG), -1, LVNI_SELECTED);
  if (row < 0 || static_cast<std::size_t>(row) >= m_log.size()) return;
  std::u16string text = m_log.at(static_cast<std::size_t>(row)).text;
  // The path goes to FolderOf with forward slashes, and the folder is turned back to backslashes
  // for Windows.
  std::replace(text.begin(), text.end(), u'\\', u'/');
  std::wstring folder = WideOf(RunLog::FolderOf(text));
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  if (!folder.empty() && GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) {
    m_prompts.OpenFolder(folder);
  } else {
    m_prompts.Message(m_hwnd, T(u"文件所在目录已经被删除，无法打开！"),
                      WinPrompts::Icon::kInformation, false);
  }
}

void MainWindow::OnSaveLog() {
  const std::wstring path = m_prompts.ChooseCsvFile(m_hwnd);
  if (path.empty()) return;
  // The file gets a fifth heading, for the reason, which the list on screen has no column for.
  const std::string csv = m_log.Csv({U16Of(T(u"名 称")), U16Of(T(u"类 型")), U16Of(T(u"状 态")),
                                     U16Of(T(u"大 小")), U16Of(T(u"原 因"))});
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok = file != INVALID_HANDLE_VALUE &&
                  WriteFile(file, csv.data(), static_cast<DWORD>(csv.size()), &written, nullptr) &&
                  written == csv.size();
  // Read before CloseHandle, which could replace the error code.
  const DWORD error = GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) {
    wchar_t* words = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    // FormatMessageW leaves words null if it fails, so the message then has only its first part.
    // On success the buffer is ours and goes back through LocalFree.
    m_prompts.Message(m_hwnd, T(u"保存记录失败：") + (words ? words : L""),
                      WinPrompts::Icon::kError, false);
    if (words) LocalFree(words);
  }
}

bool MainWindow::UndoAvailable() const {
  const auto last = m_controller.LastUndoable();
  // A run id of 0 stands for no run that can be undone.
  return last.ok() && last.value().runId != 0;
}

void MainWindow::OnUndo() {
  if (m_busy) return;
  // Asked afresh, so that an unreadable history and one with nothing to undo each get their own
  // message.
  const auto last = m_controller.LastUndoable();
  if (!last.ok() || last.value().runId == 0) {
    m_prompts.Message(
        m_hwnd,
        last.ok() ? T(u"没有可以撤销的清理。")
                  : T(u"无法读取清理历史：") + Wide(Utf8ToUtf16(Say(last.status().message()))),
        last.ok() ? WinPrompts::Icon::kInformation : WinPrompts::Icon::kError, false);
    return;
  }
  const long long runId = last.value().runId;
  const std::wstring question = Arg(T(u"把上次清理移到回收站的 %1 个文件和文件夹放回原处吗？\n"
                                      u"原处已有同名文件的不会被覆盖，仍留在回收站里。"),
                                    1, last.value().entries);
  if (!m_prompts.Message(m_hwnd, question, WinPrompts::Icon::kQuestion, true)) return;
  // Has to come before BeginJob, which sets m_busy and would turn this call into nothing.
  ClearLog(std::nullopt);
  BeginJob();
  m_controller.StartUndo(runId);
}

void MainWindow::ShowAbout() {
  m_prompts.Message(m_hwnd,
                    L"Tamsor " + Wide(Utf8ToUtf16(TAMSOR_VERSION)) + L"\n\n" +
                        T(u"清理工程目录中的编译中间文件") + L"\n\nMIT License",
                    WinPrompts::Icon::kInformation, false);
}

void MainWindow::SetStatus(const std::wstring& text) {
  m_statusText = text;
  // Drawn by the window, which wraps it; the part's own text would be cut at one line.
  SendMessageW(m_status, SB_SETTEXTW, SBT_OWNERDRAW,
               reinterpret_cast<LPARAM>(m_statusText.c_str()));
  Layout();
  InvalidateRect(m_status, nullptr, TRUE);
}

std::wstring MainWindow::StatusText() const {
  return m_statusText;
}

// Measures the wrapped text and sets the bar's height to match. Layout calls it at each resize,
// since a new width can change the number of lines.
void MainWindow::FitStatus() {
  RECT client{};
  GetClientRect(m_hwnd, &client);
  int borders[3] = {};
  SendMessageW(m_status, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  // The part's drawing area: the bar less its edges and the size grip's corner.
  RECT text{0, 0, client.right - 2 * borders[0] - GetSystemMetrics(SM_CXVSCROLL), 0};
  HDC dc = GetDC(m_status);
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_status, WM_GETFONT, 0, 0)));
  // An empty text is measured as one blank, so the bar keeps the height of a line.
  DrawTextW(dc, m_statusText.empty() ? L" " : m_statusText.c_str(),
            m_statusText.empty() ? 1 : static_cast<int>(m_statusText.size()), &text,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(m_status, dc);
  // Rounds up to whole lines: a text 45 pixels high in a 16 pixel font gives (45 + 15) / 16 = 3.
  // With a one-line bar of 22 pixels the height becomes 22 + 2 * 16 = 54.
  const int lines = std::max(
      1, static_cast<int>((text.bottom + metrics.tmHeight - 1) / std::max(1L, metrics.tmHeight)));
  const int height = m_statusLineHeight + (lines - 1) * metrics.tmHeight;
  RECT bar{};
  GetWindowRect(m_status, &bar);
  if (bar.bottom - bar.top == height) return;
  // The bar adds its vertical borders to this minimum, so they are taken off first. The new height
  // shows only after the WM_SIZE that follows.
  SendMessageW(m_status, SB_SETMINHEIGHT, height - 2 * borders[1], 0);
  SendMessageW(m_status, WM_SIZE, 0, 0);
  // Where the bar takes no minimum height as its own, it is placed by hand.
  GetWindowRect(m_status, &bar);
  if (bar.bottom - bar.top != height) {
    SetWindowPos(m_status, nullptr, 0, client.bottom - height, client.right, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainWindow::SetLogVisible(bool show) {
  // Comes before m_logShown changes, so Layout files the restored height under the state that is
  // ending.
  if (IsZoomed(m_hwnd) && !show) ShowWindow(m_hwnd, SW_RESTORE);
  // Set before the resize below, because both Layout and the minimum size read it.
  m_logShown = show;
  // A hidden log is out of reach of the mouse and of Tab.
  for (const int id : {IDC_GROUP_STATUS, IDC_LOG})
    ShowWindow(GetDlgItem(m_hwnd, id), show ? SW_SHOWNA : SW_HIDE);
  RECT r{};
  GetWindowRect(m_hwnd, &r);
  // Each state comes back to the height it had.
  SetWindowPos(m_hwnd, nullptr, 0, 0, r.right - r.left,
               show ? m_shownHeight : std::max(m_hiddenHeight, m_collapsedHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
}

// Shares out the room the window has gained over its template size. It does nothing to the
// controls until OnInit has filled m_anchors.
void MainWindow::Layout() {
  if (m_status) {
    SendMessageW(m_status, WM_SIZE, 0, 0);
    FitStatus();
  }
  if (m_anchors.empty()) return;
  RECT client{};
  GetClientRect(m_hwnd, &client);
  RECT bar{};
  GetWindowRect(m_status, &bar);
  const int dx = std::max(0, static_cast<int>(client.right - m_baseClient.cx));
  // A status line of more lines than one takes its room from the folder list.
  const int dy = client.bottom - (m_baseClient.cy - (m_logShown ? 0 : m_logAreaPx)) -
                 (bar.bottom - bar.top - m_statusLineHeight);
  // With the log shown the folder rows get a third of the growth and the log the rest: 90 extra
  // pixels become 30 and 60. With the log hidden the folder rows take all of it.
  const int foldersTaller = m_logShown ? std::max(0, dy) / 3 + std::min(0, dy) : dy;
  const int logTaller = m_logShown ? std::max(0, dy) - std::max(0, dy) / 3 : 0;
  for (const Anchor& a : m_anchors) {
    int top = a.rect.top;
    int h = a.rect.bottom - a.rect.top;
    // The folder rows never go below half their template height: 100 pixels less 70 would be 30,
    // but 50 are kept.
    if (a.row == Anchor::Row::kFolders) h = std::max(h / 2, h + foldersTaller);
    if (a.row == Anchor::Row::kLog) {
      // The log rows move down by as much as the folder rows above them grow.
      top += std::max(0, foldersTaller);
      h += logTaller;
    }
    SetWindowPos(GetDlgItem(m_hwnd, a.id), nullptr, a.rect.left, top,
                 a.rect.right - a.rect.left + dx, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Maximized and minimized sizes are not remembered, so the stored heights are those of a normal
  // window.
  if (!IsZoomed(m_hwnd) && !IsIconic(m_hwnd)) {
    RECT outer{};
    GetWindowRect(m_hwnd, &outer);
    (m_logShown ? m_shownHeight : m_hiddenHeight) = outer.bottom - outer.top;
  }
}

// Puts the window into its working state; the caller starts the controller right after. The scan
// button stays enabled, as it now stops the job.
void MainWindow::BeginJob() {
  m_busy = true;
  m_started = std::chrono::steady_clock::now();
  for (int id : {IDC_ADD_DIR, IDC_DELETE_DIR}) EnableWindow(GetDlgItem(m_hwnd, id), FALSE);
  SetDlgItemTextW(m_hwnd, IDC_SCAN, T(u"停止").c_str());
  SendDlgItemMessageW(m_hwnd, IDC_PROGRESS, PBM_SETPOS, 0, 0);
  SetTimer(m_hwnd, kTimerId, kTickMs, nullptr);
}

void MainWindow::EndJob() {
  m_busy = false;
  KillTimer(m_hwnd, kTimerId);
  // The scan button is in this list but not in BeginJob's, because OnScan disables it once a stop
  // has been asked for.
  for (int id : {IDC_ADD_DIR, IDC_DELETE_DIR, IDC_SCAN}) EnableWindow(GetDlgItem(m_hwnd, id), TRUE);
  SetDlgItemTextW(m_hwnd, IDC_SCAN, T(u"【扫描并删除】").c_str());
}

// The same button starts and stops. A start checks the folders and the scheme first, then either
// previews or, after a question where deletion is permanent, runs at once.
void MainWindow::OnScan() {
  if (m_busy) {
    // During a job the button stops it: the entry at hand is finished, then the summary.
    m_controller.Stop();
    // Disabled so that a stop is asked for once; EndJob enables it again.
    EnableWindow(GetDlgItem(m_hwnd, IDC_SCAN), FALSE);
    return;
  }
  m_log.Clear();
  ListView_SetItemCountEx(GetDlgItem(m_hwnd, IDC_LOG), 0, 0);
  if (m_folders.size() == 0) {
    m_prompts.Message(m_hwnd, T(u"请先选择或添加要清理的目录！"), WinPrompts::Icon::kInformation,
                      false);
    return;
  }
  // The scheme is settled before the run: one that cannot be used is said, and nothing goes.
  const PreparedRun prepared = PrepareRun(m_folders.Utf8Paths());
  if (!prepared.schemeStatus.ok()) {
    m_prompts.Message(m_hwnd,
                      Arg(Arg(T(u"当前方案无法使用，没有删除任何文件：\n%1\n%2\n"
                                u"请在“设置信息”中选择其他方案。"),
                              1, Wide(Utf8ToUtf16(prepared.request.scheme))),
                          2, Wide(Utf8ToUtf16(prepared.schemeStatus.message()))),
                      WinPrompts::Icon::kError, false);
    return;
  }
  if (prepared.previewFirst) {
    BeginJob();
    m_controller.StartPreview(prepared.request);
    return;
  }
  // Without a preview and without the trash, one click would delete for good: that is asked.
  if (prepared.request.mode == DeleteMode::kPermanent &&
      !m_prompts.ConfirmIrreversible(
          m_hwnd, T(u"不先预览，也不经过回收站：方案选中的文件和文件夹将被立即永久删除，无法恢复。"
                    u"确定要删除吗？"))) {
    SetStatus(T(u"已取消：没有删除任何文件"));
    if (onIdle) onIdle();
    return;
  }
  BeginJob();
  m_controller.StartScan(prepared.request);
}

// Rows and progress are shown before Finish is called, so the last batch is in the log ahead of
// any summary or dialog. Finish may destroy the window, so nothing may follow it.
void MainWindow::OnTimer() {
  RowQueue::Batch batch = m_controller.Take(20000);
  HWND progress = GetDlgItem(m_hwnd, IDC_PROGRESS);
  if (batch.rangeSet) {
    // The progress bar works with 32-bit values, so larger counts are held at INT_MAX here and for
    // the position below.
    SendMessageW(progress, PBM_SETRANGE32, 0,
                 static_cast<LPARAM>(std::min<long long>(batch.range, INT_MAX)));
  }
  AppendRows(LogEntries(std::move(batch.rows), U16Of(T(u"整个删除，依据规则 "))));
  const RunController::Progress p = m_controller.progress();
  SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(std::min<long long>(p.done, INT_MAX)), 0);
  if (batch.finished) Finish(batch.endClose);
}

// Shows the finished plan for confirmation and then runs it. The plan belongs to the controller: a
// refusal drops it, while a confirmed one has to stay until Finish is done with the run.
void MainWindow::AfterPreview() {
  const CleanPlan& plan = *m_controller.plan();
  SetStatus(Wide(PreviewStatusText(plan)));
  // With nothing to delete there is nothing to confirm: the run only reports its totals.
  if (!plan.entries.empty()) {
    PreviewDialog preview(plan, m_fs);
    // answerPreview, where set, decides in place of the dialog.
    const bool yes = answerPreview ? answerPreview(preview) : preview.Run(m_hwnd) == IDOK;
    if (!yes) {
      SetStatus(T(u"已取消：没有删除任何文件"));
      m_controller.DropPlan();
      if (onIdle) onIdle();
      return;
    }
  }
  // The run reports the preview's own rows again, each in its place.
  ClearLog(std::nullopt);
  BeginJob();
  m_controller.StartPlanRun();
}

// EndJob comes first, because AfterPreview clears the log and begins a new job, which needs m_busy
// to be false. What follows depends on the kind of job that ended.
void MainWindow::Finish(bool endClose) {
  EndJob();
  if (m_controller.job() == JobKind::kPreview) {
    // A preview that was stopped or whose scheme had a problem never reaches the confirmation; its
    // plan is dropped.
    if (m_controller.stopped() || !m_controller.schemeProblem().empty()) {
      SetStatus(T(u"已停止：没有删除任何文件"));
      m_controller.DropPlan();
      if (onIdle) onIdle();
    } else {
      AfterPreview();
    }
    return;
  }
  if (m_controller.job() == JobKind::kUndo) {
    const Status& status = m_controller.undoStatus();
    const UndoStats& stats = m_controller.undoStats();
    const std::wstring summary = !status.ok() ? Wide(Utf8ToUtf16(status.message()))
                                 : stats.stopped ? T(u"已停止：") + Wide(FormatUndoSummary(stats)) +
                                                       T(u"其余的仍在回收站，可以再次撤销；")
                                                 : Wide(FormatUndoSummary(stats));
    std::vector<LogEntry> rows;
    // An empty row sets the summary apart from the rows before it.
    rows.push_back({});
    rows.push_back({U16Of(summary)});
    AppendRows(std::move(rows));
    SetStatus(T(m_controller.stopped() ? u"撤销已停止：其余的仍在回收站，可以再次撤销"
                                       : u"撤销完成，详见日志"));
    if (onIdle) onIdle();
    return;
  }
  // Counted from the last BeginJob, so after a preview neither its time nor the time spent in the
  // dialog is included.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  SetStatus(Wide(
      RunStatusText(m_controller.stats(), m_controller.stopped(), m_controller.mode(), seconds)));
  m_controller.DropPlan();
  if (onIdle) onIdle();
  // Last, since it destroys the window.
  if (endClose) CloseRoutine();
}

void MainWindow::RemoveTrayIcon() {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = m_hwnd;
  // The window and this number together identify the icon, so ShowTrayIcon must add it under the
  // same number.
  icon.uID = 1;
  notifyIcon(NIM_DELETE, &icon);
  m_inTray = false;
}

// With false it removes the icon and brings the window back. With true it hides the window, but
// only once the icon is in place; if adding fails, the window stays reachable on the taskbar.
bool MainWindow::ShowTrayIcon(bool add) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = m_hwnd;
  icon.uID = 1;
  if (!add) {
    RemoveTrayIcon();
    ShowWindow(m_hwnd, SW_RESTORE);
    SetForegroundWindow(m_hwnd);
    return true;
  }
  icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  icon.uCallbackMessage = kTrayMessage;
  icon.hIcon = reinterpret_cast<HICON>(SendMessageW(m_hwnd, WM_GETICON, ICON_SMALL, 0));
  lstrcpynW(icon.szTip, L"Tamsor v1.0", ARRAYSIZE(icon.szTip));
  if (!notifyIcon(NIM_ADD, &icon)) return false;
  m_inTray = true;
  ShowWindow(m_hwnd, SW_HIDE);
  return true;
}

HMENU MainWindow::BuildTrayMenu() const {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, IDM_TRAY_SHOW, T(u"显示窗口").c_str());
  AppendMenuW(menu, MF_STRING, IDM_TRAY_QUIT, T(u"退出程序").c_str());
  return menu;
}

void MainWindow::OnTrayMessage(UINT mouse) {
  // A single click restores too, as a double one does.
  if (mouse == WM_LBUTTONUP || mouse == WM_LBUTTONDBLCLK) {
    ShowTrayIcon(false);
    return;
  }
  if (mouse != WM_RBUTTONUP && mouse != WM_CONTEXTMENU) return;
  HMENU menu = BuildTrayMenu();
  POINT at{};
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only while the window is in front.
  SetForegroundWindow(m_hwnd);
  // TPM_RETURNCMD hands the choice back here and sends no WM_COMMAND; 0 means that nothing was
  // chosen.
  const int id =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hwnd, nullptr);
  DestroyMenu(menu);
  // The empty message makes the window's queue run once more, which Windows needs for a tray menu
  // to close properly.
  PostMessageW(m_hwnd, WM_NULL, 0, 0);
  // Comes last, because quitting destroys the window.
  if (id != 0) OnCommand(id);
}

// Ends the program's work in a fixed order: the icon goes while its window exists, the controller
// and timer stop, settings are stored, and the window is destroyed at the end.
void MainWindow::CloseRoutine() {
  if (m_inTray) RemoveTrayIcon();
  if (m_controller.Busy()) m_controller.StopAndWait();
  KillTimer(m_hwnd, kTimerId);
  m_busy = false;
  // An empty list leaves the stored one as it was.
  if (m_folders.size() > 0) WriteList(kLastPathList, m_folders.paths());
  WriteDword(kLogShown, m_logShown ? 1 : 0);
  WINDOWPLACEMENT place{};
  place.length = sizeof place;
  if (GetWindowPlacement(m_hwnd, &place)) {
    // The normal position is used, so closing while minimized or maximized does not store that
    // state's place.
    const RECT& normal = place.rcNormalPosition;
    WriteNumberPair(kWindowPos, normal.left, normal.top);
    // The height comes from m_shownHeight, because with the log hidden the normal rectangle has
    // the smaller height, which is stored separately.
    WriteNumberPair(kWindowSize, normal.right - normal.left, m_shownHeight);
    WriteDword(kHiddenLogHeight, m_hiddenHeight);
  }
  DestroyWindow(m_hwnd);
}

}  // namespace tamsor
