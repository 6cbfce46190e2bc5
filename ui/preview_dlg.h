// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/plan_rows.h"
#include "engine/clean_plan.h"
#include "platform/file_system.h"

class QLabel;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace tamsor {

// The entries of a plan as rows: path, size, rule (the desktop core's PlanRows).
class PlanModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    kPath = PlanRows::kPath,
    kSize = PlanRows::kSize,
    kRule = PlanRows::kRule,
    kColumns
  };

  explicit PlanModel(const CleanPlan& plan, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  // The plan entry shown in row `row`.
  const PlannedEntry& EntryAt(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }

 private:
  PlanRows m_rows;
};

// What a run is about to delete, before anything goes: where it goes, the totals per listed
// directory and per rule, and every entry. 删除 accepts, 取消 rejects.
class PreviewDlg : public QDialog {
  Q_OBJECT
 public:
  // `fs` tells which trash the entries of each listed directory go to.
  PreviewDlg(const CleanPlan& plan, FileSystem& fs, QWidget* parent = nullptr);

  PlanModel* Model() const { return m_model; }
  QPushButton* DeleteButton() const { return m_btnDelete; }
  // The line that says where everything goes.
  QString WhereText() const;
  // The line with the totals.
  QString TotalsText() const;

  // Remembers the dialog's size.
  void done(int result) override;

 private:
  const CleanPlan& m_plan;
  FileSystem& m_fs;
  PlanModel* m_model = nullptr;
  QLabel* m_where = nullptr;
  QLabel* m_totals = nullptr;
  QPushButton* m_btnDelete = nullptr;
};

}  // namespace tamsor
