// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/gui_sink.h"

#include <QCoreApplication>

namespace tamsor {

namespace {

// Turns the rows a job queued into rows for the log, keeping their order. ShownRows chooses by
// kind: entries go through EntryRow, and the rest become summary rows that differ in text and
// outcome. For an entry, a non-empty `why` wins over the queued reason and gets the prefix; with
// neither, the reason is not set.
LogModel::Row EntryRow(const QueuedRow& q, const QString& wholePrefix) {
  const LogRow& row = q.row;
  LogModel::Row r{QString::fromStdU16String(q.text), row.kind, row.outcome, row.contained};
  if (!row.why.empty()) {
    r.reason = wholePrefix + QString::fromStdString(row.why);
  } else if (!q.reason.empty()) {
    r.reason = QString::fromStdU16String(q.reason);
  }
  return r;
}

}  // namespace

std::vector<LogModel::Row> ShownRows(std::vector<QueuedRow>&& rows) {
  std::vector<LogModel::Row> shown;
  shown.reserve(rows.size());
  // Looked up once for the whole batch instead of once for each row.
  const QString wholePrefix = QCoreApplication::translate("Tamsor", "整个删除，依据规则 ");
  for (QueuedRow& q : rows) {
    switch (q.kind) {
      case QueuedRow::Kind::kEntry:
        shown.push_back(EntryRow(q, wholePrefix));
        break;
      case QueuedRow::Kind::kWarning:
        // The failed outcome is what tells a warning from an ordinary summary row.
        shown.push_back({QString::fromStdU16String(q.text), kLogSummary, kOutcomeFailed});
        break;
      case QueuedRow::Kind::kBlank:
        shown.push_back({QString(), kLogSummary, kOutcomeSucceeded});
        break;
      case QueuedRow::Kind::kSummary:
        shown.push_back({QString::fromStdU16String(q.text), kLogSummary, kOutcomeSucceeded});
        break;
    }
  }
  return shown;
}

}  // namespace tamsor
