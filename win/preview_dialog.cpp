// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/preview_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "desktop/settings_form.h"
#include "platform/text.h"
#include "platform/trash.h"
#include "report/run_text.h"
#include "win/resource.h"
#include "win/texts.h"

namespace tamsor {

namespace {

// Shows a clean plan in a dialog and returns the user's answer. The constructor keeps references
// to the plan and the file system and sorts the rows by path; OnInit then writes the texts, fills
// the two totals lists and sizes the window, and Handle serves the messages that follow. The
// entries list is given only a row count: it asks for each cell with LVN_GETDISPINFOW and Cell
// answers from the current order of m_rows, so a new sort needs just a repaint. The plan must
// outlive the dialog, as it is read again after construction.
std::wstring WideUtf8(const std::string& s) {
  return Wide(Utf8ToUtf16(s));
}

std::wstring Size(long long bytes) {
  return Wide(SizeText(bytes));
}

// Numbers to the right, words to the left.
void AddColumns(HWND list, const std::vector<std::pair<std::wstring, int>>& columns,
                int firstNumber, int lastNumber) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A writable copy, because pszText is not a pointer to const; the control takes its own copy
    // when the column is inserted.
    std::wstring text = columns[i].first;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    const int at = static_cast<int>(i);
    // Both bounds are inclusive column indexes: with 1 and 3 the name in column 0 stays left and
    // the three numbers after it go right.
    column.fmt = at >= firstNumber && at <= lastNumber ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = columns[i].second;
    column.pszText = text.data();
    ListView_InsertColumn(list, static_cast<int>(i), &column);
  }
}

// Appends one row: the present item count is the index of the new last row. Inserting an item can
// set only column 0, so the other three cells follow through ListView_SetItemText.
void AddTotals(HWND list, const std::wstring& name, const PlanTotals& t) {
  const int row = ListView_GetItemCount(list);
  std::wstring cells[] = {name, std::to_wstring(t.files), std::to_wstring(t.folders),
                          Size(t.bytes)};
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = cells[0].data();
  ListView_InsertItem(list, &item);
  for (int c = 1; c < 4; ++c) ListView_SetItemText(list, row, c, cells[c].data());
}

}  // namespace

PreviewDialog::PreviewDialog(const CleanPlan& plan, FileSystem& fs)
    : DialogWindow(IDD_PREVIEW), m_plan(plan), m_fs(fs), m_rows(plan) {
  // Matches the initial m_sortColumn and m_ascending, so a first click on the path header turns
  // the order round.
  m_rows.Sort(PlanRows::kPath, true);
}

INT_PTR PreviewDialog::Run(HWND owner) {
  return RunModal(owner);
}

HWND PreviewDialog::Create(HWND owner) {
  return CreateModeless(owner);
}

// An empty plan is tested first, so it never shows the warning about permanent deletion, whatever
// its mode. In trash mode a line is added for each folder whose entries go to another trash.
std::wstring PreviewDialog::WhereText() const {
  if (m_plan.entries.empty()) return T(u"没有要删除的文件和文件夹。");
  if (m_plan.mode == DeleteMode::kPermanent) {
    return T(u"注意：以下文件和文件夹将被永久删除，不经过回收站，无法恢复！");
  }
  std::wstring text = T(u"以下文件和文件夹将移到回收站，之后可以用“撤销上次清理”放回原处。");
  // A trash other than the home one is made at the top of another file system: said first.
  for (const PlanRoot& root : m_plan.roots) {
    // A folder with nothing to delete moves nothing, so no trash is named for it.
    if (root.totals.files + root.totals.folders == 0) continue;
    const std::string other = OtherTrashFor(m_fs, root.path);
    if (other.empty()) continue;
    text += Arg(Arg(T(u"\n%1 中的文件将移到该文件系统的回收站 %2"), 1, WideUtf8(root.path)), 2,
                WideUtf8(other));
  }
  return text;
}

std::wstring PreviewDialog::TotalsText() const {
  return Wide(PreviewTotalsText(m_plan));
}

std::wstring PreviewDialog::Cell(int row, int column) const {
  // Tested while still signed: cast to size_t, a row of -1 would become a huge index.
  if (row < 0 || row >= RowCount()) return {};
  const auto r = static_cast<std::size_t>(row);
  switch (column) {
    case PlanRows::kPath:
      return WideUtf8(m_rows.PathText(r));
    case PlanRows::kSize:
      return Wide(m_rows.SizeText(r));
    default:
      return Wide(m_rows.RuleText(r));
  }
}

void PreviewDialog::SortBy(int column) {
  // Compared before m_sortColumn is overwritten. From the initial order, a click on the path gives
  // descending, then one on the size gives size ascending, and one on the path gives ascending
  // again.
  m_ascending = column == m_sortColumn ? !m_ascending : true;
  m_sortColumn = column;
  m_rows.Sort(static_cast<PlanRows::Column>(column), m_ascending);
  // Before the window exists only the order changes. Afterwards the whole list is repainted, since
  // any row may now stand for another entry.
  if (m_hwnd) InvalidateRect(GetDlgItem(m_hwnd, IDC_PREVIEW_LIST), nullptr, TRUE);
}

BOOL PreviewDialog::OnInit() {
  SetWindowTextW(m_hwnd, T(u"删除前预览").c_str());
  SetDlgItemTextW(m_hwnd, IDC_PREVIEW_WHERE, WhereText().c_str());
  SetDlgItemTextW(m_hwnd, IDC_PREVIEW_TOTALS, TotalsText().c_str());
  SetDlgItemTextW(m_hwnd, IDOK, T(u"删除").c_str());
  SetDlgItemTextW(m_hwnd, IDCANCEL, T(u"取消").c_str());
  const std::wstring files = T(u"文件");
  const std::wstring folders = T(u"文件夹");
  const std::wstring size = T(u"大小");
  HWND byDir = GetDlgItem(m_hwnd, IDC_PREVIEW_BY_DIR);
  AddColumns(byDir, {{T(u"目录"), 120}, {files, 45}, {folders, 50}, {size, 75}}, 1, 3);
  for (const PlanRoot& r : m_plan.roots) AddTotals(byDir, WideUtf8(r.path), r.totals);
  HWND byRule = GetDlgItem(m_hwnd, IDC_PREVIEW_BY_RULE);
  AddColumns(byRule, {{T(u"规则"), 120}, {files, 45}, {folders, 50}, {size, 75}}, 1, 3);
  for (const PlanRule& r : m_plan.rules) AddTotals(byRule, Wide(r.name), r.totals);
  HWND list = GetDlgItem(m_hwnd, IDC_PREVIEW_LIST);
  AddColumns(list, {{T(u"路径"), 300}, {size, 110}, {T(u"规则"), 100}}, 1, 1);
  ListView_SetItemCountEx(list, RowCount(), LVSICF_NOINVALIDATEALL);

  const bool trash = m_plan.mode == DeleteMode::kTrash;
  // Handle also refuses IDOK for an empty plan, so the greyed button is not the only guard.
  EnableWindow(GetDlgItem(m_hwnd, IDOK), !m_plan.entries.empty());
  // Enter deletes only what can be undone.
  const bool deleteIsDefault = trash && !m_plan.entries.empty();
  // DM_SETDEFID decides which button Enter presses; the two BM_SETSTYLE messages below make the
  // buttons look that way. Change them together.
  SendMessageW(m_hwnd, DM_SETDEFID, deleteIsDefault ? IDOK : IDCANCEL, 0);
  SendDlgItemMessageW(m_hwnd, IDOK, BM_SETSTYLE, deleteIsDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                      TRUE);
  SendDlgItemMessageW(m_hwnd, IDCANCEL, BM_SETSTYLE,
                      deleteIsDefault ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
  SetFocus(GetDlgItem(m_hwnd, deleteIsDefault ? IDOK : IDCANCEL));

  RECT outer{};
  GetWindowRect(m_hwnd, &outer);
  // Measured before the remembered size is applied, so the template's size becomes the minimum.
  // Measured later, a large remembered size could no longer be made smaller.
  m_minimum = {outer.right - outer.left, outer.bottom - outer.top};
  if (const auto stored = RememberedSize(kPreviewSize, m_minimum.cx, m_minimum.cy)) {
    SetWindowPos(m_hwnd, nullptr, 0, 0, stored->first, stored->second,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Called directly, so the controls are placed even when there is no remembered size to apply.
  Layout();
  return FALSE;  // the focus is set
}

// Widths follow the client area, while the tops and heights of the texts and totals lists are read
// back from the controls and kept. Only the entries list takes up a change in height, between the
// totals lists and the buttons.
void PreviewDialog::Layout() {
  RECT client{};
  GetClientRect(m_hwnd, &client);
  RECT unit{0, 0, 7, 14};  // the margin and a button's height, in dialog units
  MapDialogRect(m_hwnd, &unit);
  const int m = unit.right;
  const int buttonH = unit.bottom;
  RECT button{0, 0, 52, 0};
  MapDialogRect(m_hwnd, &button);
  const int buttonW = button.right;
  const int width = client.right - 2 * m;
  // Negative sizes become 0, as a small client area can leave less than nothing for a control.
  const auto place = [this](int id, int x, int y, int w, int h) {
    SetWindowPos(GetDlgItem(m_hwnd, id), nullptr, x, y, std::max(w, 0), std::max(h, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  RECT r{};
  GetWindowRect(GetDlgItem(m_hwnd, IDC_PREVIEW_WHERE), &r);
  // GetWindowRect gives screen coordinates; the rectangle is mapped as two points into the client
  // coordinates that SetWindowPos needs for a child.
  MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
  place(IDC_PREVIEW_WHERE, m, r.top, width, r.bottom - r.top);
  GetWindowRect(GetDlgItem(m_hwnd, IDC_PREVIEW_TOTALS), &r);
  MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
  place(IDC_PREVIEW_TOTALS, m, r.top, width, r.bottom - r.top);
  GetWindowRect(GetDlgItem(m_hwnd, IDC_PREVIEW_BY_DIR), &r);
  MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
  // With a margin of 10 and a width of 400, each half is (400 - 5) / 2 = 197, which leaves a gap
  // of 6 between the two lists.
  const int half = (width - m / 2) / 2;
  place(IDC_PREVIEW_BY_DIR, m, r.top, half, r.bottom - r.top);
  // Reuses the top and height of the list on the left, so the two stay level.
  place(IDC_PREVIEW_BY_RULE, client.right - m - half, r.top, half, r.bottom - r.top);
  const int listTop = r.bottom + m / 2;
  const int buttonsTop = client.bottom - m - buttonH;
  place(IDC_PREVIEW_LIST, m, listTop, width, buttonsTop - m / 2 - listTop);
  // The path takes what the size and the rule leave, in every list.
  for (const int id : {IDC_PREVIEW_BY_DIR, IDC_PREVIEW_BY_RULE, IDC_PREVIEW_LIST}) {
    HWND list = GetDlgItem(m_hwnd, id);
    RECT inner{};
    GetClientRect(list, &inner);
    int others = 0;
    HWND header = ListView_GetHeader(list);
    const int columns = header ? Header_GetItemCount(header) : 0;
    for (int c = 1; c < columns; ++c) others += ListView_GetColumnWidth(list, c);
    // With columns of 45, 50 and 75 the others take 170: an inner width of 300 leaves 130 for the
    // first column, while 220 would leave 50 and is raised to 80.
    ListView_SetColumnWidth(list, 0, std::max<int>(inner.right - others, 80));
  }
  place(IDCANCEL, client.right - m - buttonW, buttonsTop, buttonW, buttonH);
  place(IDOK, client.right - m - 2 * buttonW - m, buttonsTop, buttonW, buttonH);
}

INT_PTR PreviewDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        if (LOWORD(wParam) == IDOK && m_plan.entries.empty()) return TRUE;
        // A maximised size is not stored, so the last normal one stays remembered. Both answers
        // store it, and before Finish, while the window can still be measured.
        if (!IsZoomed(m_hwnd)) {
          RECT outer{};
          GetWindowRect(m_hwnd, &outer);
          WriteNumberPair(kPreviewSize, outer.right - outer.left, outer.bottom - outer.top);
        }
        Finish(LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom != IDC_PREVIEW_LIST) return FALSE;
      if (header->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        if (info->item.mask & LVIF_TEXT) {
          // Kept in a member because the list reads the text after this handler has returned; the
          // next request overwrites it.
          m_cell = Cell(info->item.iItem, info->item.iSubItem);
          info->item.pszText = m_cell.data();
        }
        return TRUE;
      }
      if (header->code == LVN_COLUMNCLICK) {
        SortBy(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CTLCOLORSTATIC:
      // Permanent deletion must not be missed.
      if (m_plan.mode == DeleteMode::kPermanent && !m_plan.entries.empty() &&
          reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hwnd, IDC_PREVIEW_WHERE)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0xB0, 0, 0x20));
        SetBkMode(dc, TRANSPARENT);
        // For this message the result is the background brush itself, not a TRUE or FALSE.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      return FALSE;
    case WM_SIZE:
      Layout();
      return FALSE;
    case WM_GETMINMAXINFO:
      // Windows sends this during creation too, before OnInit has measured the window; m_minimum
      // is still zero then and sets no limit.
      if (m_minimum.cx > 0) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {m_minimum.cx, m_minimum.cy};
      }
      return TRUE;
    case WM_CLOSE:
      // Closing goes through the Cancel path, so the window's size is stored here as well.
      SendMessageW(m_hwnd, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace tamsor
