// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/gui_sink.h"

#include <QCoreApplication>

#include "platform/text.h"
#include "report/reason_text.h"
#include "report/run_text.h"

namespace tamsor {

void GuiSink::OnStarted(long long total) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_rangeSet = true;
  m_range = total;
}

void GuiSink::AddLogRow(const LogRow& row) {
  if (m_previewOnly && (row.outcome == kOutcomePreview || row.kind == kLogSummary)) return;
  LogModel::Row r{QString::fromStdU16String(RowText(row)), row.kind, row.outcome, row.contained};
  if (!row.why.empty()) {
    r.reason = QCoreApplication::translate("Tamsor", "整个删除，依据规则 ") +
               QString::fromStdString(row.why);
  } else if (!row.reason.empty()) {
    r.reason = QString::fromStdString(ReasonText(row.reason));
  }
  // A name that is not plain UTF-8 is shown by its bytes: two names never look alike.
  if (!row.path.empty() && row.kind != kLogSummary) {
    const std::string shown = EscapeForDisplay(row.path);
    if (shown != row.path) {
      r.text = QString::fromStdString(shown) +
               (row.kind == kLogFolder ? QStringLiteral("/") : QString());
    }
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_rows.push_back(std::move(r));
}

void GuiSink::OnWarning(const Reason& warning) {
  const QString text = QString::fromStdString(ReasonText(warning));
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_rows.push_back({text, kLogSummary, kOutcomeFailed});
}

void GuiSink::OnFinished(const CleanStats& stats, bool endClose) {
  if (!m_previewOnly) AddSummary(FormatSummary(stats));
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_finished = true;
  m_endClose = endClose;
}

void GuiSink::FinishUndo(const std::u16string& summary) {
  AddSummary(summary);
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_finished = true;
  m_endClose = false;
}

void GuiSink::AddSummary(const std::u16string& text) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_rows.push_back({QString(), kLogSummary, kOutcomeSucceeded});
  m_rows.push_back({QString::fromStdU16String(text), kLogSummary, kOutcomeSucceeded});
}

GuiSink::Batch GuiSink::Take(std::size_t maxRows) {
  Batch batch;
  const std::lock_guard<std::mutex> lock(m_mutex);
  const std::size_t n = std::min(maxRows, m_rows.size() - m_taken);
  batch.rows.assign(
      std::make_move_iterator(m_rows.begin() + static_cast<std::ptrdiff_t>(m_taken)),
      std::make_move_iterator(m_rows.begin() + static_cast<std::ptrdiff_t>(m_taken + n)));
  m_taken += n;
  if (m_taken == m_rows.size()) {
    m_rows.clear();
    m_taken = 0;
    batch.finished = m_finished;
    batch.endClose = m_endClose;
    m_finished = false;
  }
  batch.rangeSet = m_rangeSet;
  batch.range = m_range;
  m_rangeSet = false;
  return batch;
}

}  // namespace tamsor
