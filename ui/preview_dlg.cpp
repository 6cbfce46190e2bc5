// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/preview_dlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>

#include "desktop/settings_form.h"
#include "engine/clean_run.h"
#include "platform/dir_walk.h"
#include "platform/text.h"
#include "platform/trash.h"
#include "report/run_text.h"
#include "ui/dialog_units.h"

namespace tamsor {

namespace {

// Shows a CleanPlan before anything is deleted and reports the user's choice as the dialog's
// result. The constructor stacks a notice on where the files go, the totals, two tables by
// directory and by rule, the full list, and the buttons. PlanModel makes the list's cells on
// request from m_rows, and sorting reorders m_rows itself. Accepting and rejecting both end in
// done, which remembers the window size.
QString Shown(const std::string& path, RowKind kind) {
  return QString::fromStdString(EscapeForDisplay(path)) +
         (kind == kLogFolder ? QStringLiteral("/") : QString());
}

QString Size(long long bytes) {
  // Uses the default locale and units of 1024: 1536 bytes read as 1.50 KiB in an English locale.
  return QLocale().formattedDataSize(bytes);
}

// A small table of totals: one row per listed directory or per rule.
QTreeWidget* TotalsTable(QWidget* parent, const char* name, const QString& first) {
  auto* table = new QTreeWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setRootIsDecorated(false);
  table->setHeaderLabels({first, QCoreApplication::translate("Tamsor", "文件"),
                          QCoreApplication::translate("Tamsor", "文件夹"),
                          QCoreApplication::translate("Tamsor", "大小")});
  // The name column takes the spare width and the three number columns fit their contents, which
  // is why the last section must not stretch.
  table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < 4; ++c)
    table->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  table->header()->setStretchLastSection(false);
  table->setSortingEnabled(true);
  return table;
}

void AddTotals(QTreeWidget* table, const QString& name, const PlanTotals& t) {
  auto* item = new QTreeWidgetItem(table);
  item->setText(0, name);
  item->setText(1, QString::number(t.files));
  item->setText(2, QString::number(t.folders));
  item->setText(3, Size(t.bytes));
  for (int c = 1; c < 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

PlanModel::PlanModel(const CleanPlan& plan, QObject* parent)
    : QAbstractTableModel(parent), m_rows(plan) {}

int PlanModel::rowCount(const QModelIndex& parent) const {
  // A cell has no children, so a valid parent gives 0; otherwise the tree view would look for rows
  // beneath rows.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant PlanModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kPath:
        return QString::fromStdString(m_rows.PathText(row));
      case kSize:
        return QString::fromStdU16String(m_rows.SizeText(row));
      default:
        return QString::fromStdU16String(m_rows.RuleText(row));
    }
  }
  if (role == Qt::TextAlignmentRole && index.column() == kSize) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  // An empty value leaves the view to its default for that role.
  return {};
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kPath:
      return tr("路径");
    case kSize:
      return tr("大小");
    default:
      return tr("规则");
  }
}

void PlanModel::sort(int column, Qt::SortOrder order) {
  // The two signals must enclose the reordering, because the view keeps layout data that goes
  // stale when m_rows changes. The hint says that rows move and columns do not.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  m_rows.Sort(static_cast<PlanRows::Column>(column), order == Qt::AscendingOrder);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

PreviewDlg::PreviewDlg(const CleanPlan& plan, FileSystem& fs, QWidget* parent)
    : QDialog(parent), m_plan(plan), m_fs(fs) {
  setObjectName(QStringLiteral("CPreviewDlg"));
  setWindowTitle(tr("删除前预览"));
  auto* layout = new QVBoxLayout(this);

  m_where = new QLabel(WhereText(), this);
  m_where->setObjectName(QStringLiteral("previewWhere"));
  m_where->setWordWrap(true);
  if (plan.mode == DeleteMode::kPermanent) {
    // Permanent deletion must not be missed.
    m_where->setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-weight: bold; }"));
  }
  layout->addWidget(m_where);
  m_totals = new QLabel(TotalsText(), this);
  m_totals->setObjectName(QStringLiteral("previewTotals"));
  m_totals->setWordWrap(true);
  layout->addWidget(m_totals);

  auto* split = new QSplitter(Qt::Vertical, this);
  auto* sums = new QSplitter(Qt::Horizontal, split);
  QTreeWidget* byDir = TotalsTable(sums, "previewByDir", tr("目录"));
  // Listed directories are passed as kLogFile, so Shown adds no slash to them.
  for (const PlanRoot& r : plan.roots) AddTotals(byDir, Shown(r.path, kLogFile), r.totals);
  QTreeWidget* byRule = TotalsTable(sums, "previewByRule", tr("规则"));
  for (const PlanRule& r : plan.rules)
    AddTotals(byRule, QString::fromStdU16String(r.name), r.totals);
  // Sorted once the rows are in, so both tables open in name order with a matching header arrow.
  byDir->sortByColumn(0, Qt::AscendingOrder);
  byRule->sortByColumn(0, Qt::AscendingOrder);

  m_model = new PlanModel(plan, this);
  auto* list = new QTreeView(split);
  list->setObjectName(QStringLiteral("previewList"));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);  // what keeps a million rows quick
  list->setAlternatingRowColors(true);
  // Must come before the resize modes below: the header has no sections until the model supplies
  // its columns.
  list->setModel(m_model);
  list->header()->setSectionResizeMode(PlanModel::kPath, QHeaderView::Stretch);
  list->header()->setSectionResizeMode(PlanModel::kSize, QHeaderView::ResizeToContents);
  list->header()->setStretchLastSection(false);
  list->setSortingEnabled(true);
  // With sorting enabled, setting the indicator also sorts the model, so the list opens in path
  // order.
  list->header()->setSortIndicator(PlanModel::kPath, Qt::AscendingOrder);
  // Index 1 is the list, the second widget placed in this splitter, so it is favoured when the
  // window grows.
  split->setStretchFactor(1, 3);
  layout->addWidget(split, 1);

  auto* buttons = new QDialogButtonBox(this);
  m_btnDelete = buttons->addButton(tr("删除"), QDialogButtonBox::AcceptRole);
  m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
  QPushButton* cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // An empty plan can still be shown, but it can only be cancelled.
  m_btnDelete->setEnabled(!plan.entries.empty());
  // Enter deletes only what can be undone.
  const bool trash = plan.mode == DeleteMode::kTrash;
  // This condition and the one for cancel are exact opposites, so one button is the default in
  // every case. A permanent plan with five entries leaves Delete enabled but gives Enter to
  // cancel.
  m_btnDelete->setDefault(trash && !plan.entries.empty());
  // An auto-default button becomes the default when it gets the focus. Without this, tabbing to
  // Delete in a permanent plan would let Enter press it.
  m_btnDelete->setAutoDefault(trash);
  cancel->setDefault(!trash || plan.entries.empty());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  const DialogUnits du(font());
  // With m_cx 7 and m_cy 16 the minimum is 300 * 7 / 4 = 525 by 200 * 16 / 8 = 400 pixels.
  setMinimumSize(du.X(300), du.Y(200));
  // The first size is 820 by 560 unless a large font needs more: with m_cx 12 the minimum width is
  // 900, and that wins.
  resize(std::max(820, minimumWidth()), std::max(560, minimumHeight()));
  // Comes last so that a remembered size replaces the default one; without a remembered size the
  // default stays.
  if (const auto size = RememberedSize(kPreviewSize, minimumWidth(), minimumHeight())) {
    resize(size->first, size->second);
  }
}

void PreviewDlg::done(int result) {
  // A maximized size is not stored, so the size remembered earlier is kept for the next opening.
  if (!isMaximized()) WriteNumberPair(kPreviewSize, width(), height());
  QDialog::done(result);
}

QString PreviewDlg::WhereText() const {
  // Tested before the mode, so an empty plan does not get the text about permanent deletion.
  if (m_plan.entries.empty()) return tr("没有要删除的文件和文件夹。");
  if (m_plan.mode == DeleteMode::kPermanent) {
    return tr("注意：以下文件和文件夹将被永久删除，不经过回收站，无法恢复！");
  }
  QString text = tr("以下文件和文件夹将移到回收站，之后可以用“撤销上次清理”放回原处。");
  // A trash other than the home one is made at the top of another file system: said first.
  for (const PlanRoot& root : m_plan.roots) {
    // A directory that loses nothing needs no notice. Files and folders are added up, so one with
    // 0 files and 1 folder still counts.
    if (root.totals.files + root.totals.folders == 0) continue;
    const std::string other = OtherTrashFor(m_fs, root.path);
    // An empty answer means there is no other trash to name for this directory.
    if (other.empty()) continue;
    text += tr("\n%1 中的文件将移到该文件系统的回收站 %2")
                .arg(QString::fromStdString(root.path), QString::fromStdString(other));
  }
  return text;
}

QString PreviewDlg::TotalsText() const {
  return QString::fromStdU16String(PreviewTotalsText(m_plan));
}

}  // namespace tamsor
