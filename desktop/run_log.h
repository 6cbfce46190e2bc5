// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/row_queue.h"
#include "engine/run_types.h"

namespace tamsor {

// One row of the main window's log.
struct LogEntry {
  std::u16string text;
  RowKind kind = kLogSummary;
  Outcome outcome = kOutcomeSucceeded;
  long long contained = -1;  // a folder removed whole: the files it held
  // Why it was skipped or failed; for a folder removed whole, the rule and guard that let it
  // go. The face shows it beside the row (a tooltip).
  std::u16string reason{};
  long long bytes = 0;  // what deleting it freed
};

// The log rows a face shows for what a job queued. `wholePrefix` starts the reason of a folder
// removed whole ("removed whole, by rule ").
std::vector<LogEntry> LogEntries(std::vector<QueuedRow>&& rows, std::u16string_view wholePrefix);

// The rows of the main window's log and what its context menu does with them. Rows come in
// batches, so a million of them cost a face a few notifications.
class RunLog {
 public:
  static constexpr int kColumns = 4;  // name, kind, status, size

  std::size_t size() const { return m_rows.size(); }
  const LogEntry& at(std::size_t i) const { return m_rows[i]; }
  void Append(std::vector<LogEntry>&& rows);
  void Clear();
  // "清除成功记录" and "清除失败记录": the rows whose status is `outcome` go; blank rows,
  // warnings and the summary stay. Succeeded takes the rows an undo put back too.
  void RemoveWithOutcome(Outcome outcome);
  // The text of a column as the log shows it.
  std::u16string Cell(std::size_t i, int column) const;

  // The log as UTF-8 CSV with a byte-order mark: a header of the three columns and the reason
  // (`headers`, in the face's words), then every row.
  std::string Csv(const std::array<std::u16string, kColumns + 1>& headers) const;
  // The folder that held the item of a row's text (a folder row's parent); empty for a text
  // that is no path.
  static std::u16string FolderOf(std::u16string_view text);

 private:
  std::vector<LogEntry> m_rows;
};

}  // namespace tamsor
