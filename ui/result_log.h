// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "desktop/run_log.h"
#include "ui/prompts.h"

namespace tamsor {

// Rows the window takes into the log per timer tick: a tick stays short whatever a run
// produces.
inline constexpr std::size_t kRowsPerTick = 20000;

// Shows the RunLog's rows: a face over the desktop core's log.
class LogModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit LogModel(QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Append(std::vector<LogEntry>&& rows);
  void Clear();
  void RemoveWithOutcome(Outcome outcome);
  const RunLog& Log() const { return m_log; }
  const LogEntry& At(int i) const { return m_log.at(static_cast<std::size_t>(i)); }
  // The three columns' texts of row i.
  QString Cell(int i, int column) const;

 private:
  RunLog m_log;
};

// The result log: three columns, full-row selection, grid lines, and its context menu.
class ResultLog : public QTableView {
  Q_OBJECT
 public:
  explicit ResultLog(Prompts& prompts, QWidget* parent = nullptr);
  LogModel* Model() const { return m_model; }
  // Appends rows; the view follows the end when it showed the end before.
  void AppendRows(std::vector<LogEntry>&& rows);
  // Appends what a job queued, in the program's words.
  void AppendQueued(std::vector<QueuedRow>&& rows);

  // The commands of the context menu.
  void OpenItemFolder();  // "打开文件所在目录"
  void ClearAll();        // "清除所有记录"
  void ClearSucceeded();  // "清除成功记录"
  void ClearFailed();     // "清除失败记录"
  void SaveToFile();      // "保存记录到文件"

  // The "撤销上次清理" command of the menu: offered when onUndo is set, enabled while
  // undoAvailable says so.
  std::function<bool()> undoAvailable;
  std::function<void()> onUndo;
  // The command that empties the trash of what runs moved there: offered when onEmptyTrash is
  // set, enabled while idle says so.
  std::function<bool()> idle;
  std::function<void()> onEmptyTrash;
  // The log as UTF-8 CSV with a byte-order mark: the three columns, every row.
  QByteArray ToCsv() const;

  // Builds the context menu as a right click at `pos` (viewport coordinates) would show it.
  class QMenu* BuildContextMenu(const QPoint& pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Spans the summary and warning rows from row `from` on across every column (from 0: all
  // rows, after rows were taken out).
  void SpanSummaries(int from);

  Prompts& m_prompts;
  LogModel* m_model;
};

}  // namespace tamsor
