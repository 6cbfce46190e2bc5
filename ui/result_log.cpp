// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/result_log.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

#include "report/run_text.h"
#include "ui/dialog_units.h"
#include "ui/prompts.h"

namespace tamsor {

namespace {

QString FromU16(std::u16string_view s) {
  // The length is passed along because a string view need not end in a zero.
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

LogModel::LogModel(QObject* parent) : QAbstractTableModel(parent) {}

int LogModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows; Qt expects this of table
  // models.
  return parent.isValid() ? 0 : static_cast<int>(m_log.size());
}

int LogModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : RunLog::kColumns;
}

QString LogModel::Cell(int i, int column) const {
  return QString::fromStdU16String(m_log.Cell(static_cast<std::size_t>(i), column));
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
  // Cell and At do not check the row against the log's size themselves in this class, so stale or
  // foreign indexes are turned away here.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return Cell(index.row(), index.column());
  if (role == Qt::ToolTipRole) {
    const std::u16string& reason = At(index.row()).reason;
    const QString cell = Cell(index.row(), index.column());
    // The tooltip repeats the cell in full, since the view may have cut its middle, and puts the
    // reason for the row's outcome on a second line when there is one.
    return reason.empty() ? cell : cell + QStringLiteral("\n") + FromU16(reason);
  }
  return {};
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The texts are translated once, at the first call. The array needs an entry for each of
  // RunLog::kColumns, as that is the bound `section` is checked against.
  static const QString kHeaders[] = {tr("名 称"), tr("类 型"), tr("状 态"), tr("大 小")};
  return section >= 0 && section < RunLog::kColumns ? kHeaders[section] : QVariant();
}

void LogModel::Append(std::vector<LogEntry>&& rows) {
  // Without rows the last index would fall before the first, a range beginInsertRows does not
  // accept.
  if (rows.empty()) return;
  const int first = rowCount();
  // Both ends are inclusive: 3 rows added to 5 are announced as 5 to 7. The count has to be read
  // before the rows are moved away.
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  m_log.Append(std::move(rows));
  endInsertRows();
}

void LogModel::Clear() {
  beginResetModel();
  m_log.Clear();
  endResetModel();
}

void LogModel::RemoveWithOutcome(Outcome outcome) {
  // The rows to go may be scattered through the log, so the model is reset instead of announcing
  // many small ranges. A reset also drops the view's selection and current row.
  beginResetModel();
  m_log.RemoveWithOutcome(outcome);
  endResetModel();
}

ResultLog::ResultLog(Prompts& prompts, QWidget* parent)
    : QTableView(parent), m_prompts(prompts), m_model(new LogModel(this)) {
  setObjectName(QStringLiteral("listLog"));
  // The model goes in before the header calls below, because sections can be sized only once its
  // columns exist.
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setShowGrid(true);
  setWordWrap(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  // Fixed row heights keep a million rows cheap to lay out and scroll.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Long texts lose their middle, never their end; the tooltip has them whole.
  setTextElideMode(Qt::ElideMiddle);
  // The widths of this column and the size column are measured from long sample texts in the
  // current font, plus 12 pixels of room. The size sample is 1023 << 30 bytes, just under 1 TiB.
  horizontalHeader()->resizeSection(
      1,
      fontMetrics().horizontalAdvance(QString::fromStdU16String(RowKindText(kLogFolder, 10000))) +
          12);
  horizontalHeader()->resizeSection(2, 80);
  horizontalHeader()->resizeSection(
      3, fontMetrics().horizontalAdvance(QString::fromStdU16String(SizeText(1023LL << 30))) + 12);
  // The name column takes whatever width the others leave.
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void ResultLog::AppendQueued(std::vector<QueuedRow>&& rows) {
  // Goes through AppendRows so that queued rows get the same spans and end-following as others.
  AppendRows(LogEntries(std::move(rows), tr("整个删除，依据规则 ").toStdU16String()));
}

void ResultLog::AppendRows(std::vector<LogEntry>&& rows) {
  if (rows.empty()) return;
  // Has to be read before the append, which moves the maximum. An empty log has value and maximum
  // both 0 and so counts as being at the end.
  const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  // The old row count is the index of the first new row, so SpanSummaries looks at the new rows
  // alone and a long log is not scanned again at each append.
  const int from = m_model->rowCount();
  m_model->Append(std::move(rows));
  SpanSummaries(from);
  if (atEnd) scrollToBottom();
}

void ResultLog::SpanSummaries(int from) {
  // A summary or a warning reads across the whole log, not squeezed into the name column.
  if (from == 0) clearSpans();
  // The view keeps spans by row number, not by content. After a removal the old ones would cover
  // whichever rows moved into their place, so a call from 0 drops them and sets them afresh.
  for (int r = from; r < m_model->rowCount(); ++r) {
    const LogEntry& row = m_model->At(r);
    if (row.kind == kLogSummary && !row.text.empty()) setSpan(r, 0, 1, RunLog::kColumns);
  }
}

void ResultLog::OpenItemFolder() {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  // Works on the current row, which BuildContextMenu has set to the clicked one. An empty folder
  // name gets the same message as a folder that no longer exists.
  const QString folder = FromU16(RunLog::FolderOf(m_model->At(current.row()).text));
  if (!folder.isEmpty() && QFileInfo::exists(folder)) {
    m_prompts.OpenFolder(folder);
  } else {
    m_prompts.Message(this, tr("文件所在目录已经被删除，无法打开！"), Prompts::kInformation, false);
  }
}

void ResultLog::ClearAll() {
  m_model->Clear();
  clearSpans();
}
void ResultLog::ClearSucceeded() {
  m_model->RemoveWithOutcome(kOutcomeSucceeded);
  // Must follow the removal, since it reads the rows that are left.
  SpanSummaries(0);
}
void ResultLog::ClearFailed() {
  m_model->RemoveWithOutcome(kOutcomeFailed);
  SpanSummaries(0);
}

QByteArray ResultLog::ToCsv() const {
  std::array<std::u16string, RunLog::kColumns + 1> headers;
  for (int c = 0; c < RunLog::kColumns; ++c) {
    headers[static_cast<std::size_t>(c)] =
        m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdU16String();
  }
  // Then why a row was skipped or failed (or which guard let a folder go).
  headers.back() = tr("原 因").toStdU16String();
  // The array has one header more than the view has columns: the reason, which the view shows in
  // tooltips.
  return QByteArray::fromStdString(m_model->Log().Csv(headers));
}

void ResultLog::SaveToFile() {
  const QString path =
      m_prompts.ChooseSaveFile(this, tr("CSV 文件 (*.csv);;所有文件 (*)"), QStringLiteral("csv"));
  if (path.isEmpty()) return;
  QFile file(path);
  const QByteArray csv = ToCsv();
  // The steps stop at the first failure, so errorString() tells of that one. QFile buffers its
  // writes, and a full disk may show up only at flush(), hence the last test.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(csv) != csv.size() ||
      !file.flush()) {
    m_prompts.Message(this, tr("保存记录失败：") + file.errorString(), Prompts::kError, false);
  }
}

QMenu* ResultLog::BuildContextMenu(const QPoint& pos) {
  const QModelIndex hit = indexAt(pos);
  // The clicked row becomes current so that OpenItemFolder acts on it. A click on blank space
  // leaves the current row alone, and the open command is disabled below.
  if (hit.isValid()) setCurrentIndex(hit);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu136"));
  QAction* open = menu->addAction(tr("打开文件所在目录"), this, &ResultLog::OpenItemFolder);
  menu->addSeparator();
  QAction* all = menu->addAction(tr("清除所有记录"), this, &ResultLog::ClearAll);
  menu->addSeparator();
  QAction* ok = menu->addAction(tr("清除成功记录"), this, &ResultLog::ClearSucceeded);
  QAction* failed = menu->addAction(tr("清除失败记录"), this, &ResultLog::ClearFailed);
  menu->addSeparator();
  QAction* save = menu->addAction(tr("保存记录到文件"), this, &ResultLog::SaveToFile);
  if (m_model->rowCount() == 0) {
    for (QAction* a : {open, all, ok, failed, save}) a->setEnabled(false);
  } else if (!hit.isValid()) {
    open->setEnabled(false);
  }
  if (onUndo) {
    menu->addSeparator();
    // The lambda looks up onUndo when the command is triggered, so it runs the callback set at
    // that time.
    QAction* undo = menu->addAction(tr("撤销上次清理"), this, [this] { onUndo(); });
    undo->setObjectName(QStringLiteral("actionUndo"));
    // Without an undoAvailable callback the command is enabled. The callback is asked once, while
    // the menu is built.
    undo->setEnabled(!undoAvailable || undoAvailable());
  }
  if (onEmptyTrash) {
    // Undo and emptying share one group: the separator is added here only if the undo command has
    // not brought it.
    if (!onUndo) menu->addSeparator();
    QAction* empty =
        menu->addAction(tr("清空本程序移入回收站的项目..."), this, [this] { onEmptyTrash(); });
    empty->setObjectName(QStringLiteral("actionEmptyTrash"));
    empty->setEnabled(!idle || idle());
  }
  return menu;
}

void ResultLog::contextMenuEvent(QContextMenuEvent* event) {
  // BuildContextMenu uses indexAt, which wants viewport coordinates, while the menu itself is
  // placed by the global position.
  PopUpMenu(BuildContextMenu(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

}  // namespace tamsor
