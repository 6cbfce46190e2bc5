// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "engine/clean_run.h"
#include "ui/prompts.h"

namespace tamsor {

// The rows of the result log. Appending takes whole rows in batches, so a row can never get
// cells meant for another, and a million rows cost a few model notifications.
class LogModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Row {
    QString text;
    RowKind kind;
    Outcome outcome;
    long long contained = -1;  // a folder removed whole: the files it held
    // Why it was skipped or failed; for a folder removed whole, the rule and guard that let
    // it go. Shown in the row's tooltip.
    QString reason{};
  };

  explicit LogModel(QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Append(std::vector<Row>&& rows);
  void Clear();
  // Removes the rows whose status column reads exactly `status`.
  void RemoveWithStatus(const QString& status);
  const Row& At(int i) const { return m_rows[static_cast<std::size_t>(i)]; }
  // The three columns' texts of row i.
  QString Cell(int i, int column) const;

 private:
  std::vector<Row> m_rows;
};

// The result log: three columns, full-row selection, grid lines, and its context menu.
class ResultLog : public QTableView {
  Q_OBJECT
 public:
  explicit ResultLog(Prompts& prompts, QWidget* parent = nullptr);
  LogModel* Model() const { return m_model; }
  // Appends rows; the view follows the end when it showed the end before.
  void AppendRows(std::vector<LogModel::Row>&& rows);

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
  // The folder that held the item logged in column 0 (a folder row's parent); empty for rows
  // without a path.
  static QString FolderOf(const QString& text);
  // The log as UTF-8 CSV with a byte-order mark: the three columns, every row.
  QByteArray ToCsv() const;

  // Builds the context menu as a right click at `pos` (viewport coordinates) would show it.
  class QMenu* BuildContextMenu(const QPoint& pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  Prompts& m_prompts;
  LogModel* m_model;
};

}  // namespace tamsor
