// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "desktop/plan_rows.h"
#include "engine/clean_plan.h"
#include "platform/file_system.h"
#include "win/dialog_window.h"

namespace tamsor {

// What a run is about to delete, before anything goes: where it goes, the totals per listed
// folder and per rule, and every entry (sorted by a click on a column). 删除 accepts, 取消
// rejects; Enter deletes only what can be undone.
class PreviewDialog : public DialogWindow {
 public:
  // `fs` tells which trash the entries of each listed folder go to.
  PreviewDialog(const CleanPlan& plan, FileSystem& fs);

  // Shows it until it is closed: IDOK to delete.
  INT_PTR Run(HWND owner);
  // Creates it without waiting (for tests).
  HWND Create(HWND owner);

  std::wstring WhereText() const;
  std::wstring TotalsText() const;
  // The entries list's cell as shown.
  std::wstring Cell(int row, int column) const;
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // A click on a column's header: sorted by it, the other way on a second click.
  void SortBy(int column);

 private:
  BOOL OnInit() override;
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Layout();

  const CleanPlan& m_plan;
  FileSystem& m_fs;
  PlanRows m_rows;
  int m_sortColumn = PlanRows::kPath;
  bool m_ascending = true;
  SIZE m_minimum{};
  std::wstring m_cell;  // the text the list asked for last
};

}  // namespace tamsor
