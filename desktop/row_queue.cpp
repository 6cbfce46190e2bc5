// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/row_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/text.h"
#include "report/reason_text.h"
#include "report/run_text.h"

namespace tamsor {

namespace {

// A chunk is handed over when it is this full, or this old: rows show soon even from a slow run.
constexpr std::size_t kChunkRows = 4096;
// Carries rows from the job's thread to the window's in chunks. Rows gather in m_filling without
// the lock, Hand moves the whole vector to m_chunks under it, and Take moves the chunks on to
// m_ready and cuts batches from there unlocked. MarkDone has to be the job's last call, since Take
// reports the end from its flag.
constexpr auto kChunkAge = std::chrono::milliseconds(40);

}  // namespace

// The age is tested at sizes 1, 65, 129 and so on. After a pause of 40 ms or more, the first new
// row is therefore handed over at once.
void RowQueue::Push(QueuedRow&& row) {
  if (m_filling.empty()) m_filling.reserve(kChunkRows);
  m_filling.push_back(std::move(row));
  if (m_filling.size() >= kChunkRows) {
    Hand();
  } else if ((m_filling.size() & 63) == 1) {
    // The clock is read now and then only: it costs more than a row.
    if (std::chrono::steady_clock::now() - m_handed >= kChunkAge) Hand();
  }
}

void RowQueue::Hand() {
  m_handed = std::chrono::steady_clock::now();
  if (m_filling.empty()) return;
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_chunks.push_back(std::move(m_filling));
  // A moved-from vector has no promised content; Push relies on an empty one to reserve the next
  // chunk.
  m_filling = {};
}

// Goes past the chunks straight to the shared fields, so the total can arrive before rows queued
// earlier. Take clears the flag, and of two totals between ticks the later one counts.
void RowQueue::OnStarted(long long total) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_rangeSet = true;
  m_range = total;
}

void RowQueue::AddLogRow(const LogRow& row) {
  if (m_previewOnly && (row.outcome == kOutcomePreview || row.kind == kLogSummary)) return;
  QueuedRow q;
  // A name that is not plain UTF-8 is shown by its bytes: two names never look alike.
  const std::string shown = EscapeForDisplay(row.path);
  // The escaped form is used only when escaping changed the path; the folder's '/' is then added
  // here.
  if (shown == row.path || row.kind == kLogSummary) {
    q.text = RowText(row);
  } else {
    q.text = Utf8ToUtf16(shown);
    if (row.kind == kLogFolder) q.text += u'/';
  }
  if (!row.reason.empty()) q.reason = Utf8ToUtf16(ReasonText(row.reason));
  q.row.kind = row.kind;
  q.row.outcome = row.outcome;
  q.row.bytes = row.bytes;
  q.row.contained = row.contained;
  q.row.why = row.why;
  q.row.reason = row.reason;
  Push(std::move(q));
}

void RowQueue::OnWarning(const Reason& warning) {
  QueuedRow q;
  q.kind = QueuedRow::Kind::kWarning;
  q.text = Utf8ToUtf16(ReasonText(warning));
  q.warning = warning;
  Push(std::move(q));
  Hand();
}

// The summary is handed over before m_endClose is set, so the request to close never overtakes the
// log's last rows.
void RowQueue::OnFinished(const CleanStats& stats, bool endClose) {
  if (!m_previewOnly) AddSummary(FormatSummary(stats));
  Hand();
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_endClose = endClose;
}

void RowQueue::AddSummary(std::u16string text) {
  QueuedRow blank;
  blank.kind = QueuedRow::Kind::kBlank;
  QueuedRow summary;
  summary.kind = QueuedRow::Kind::kSummary;
  summary.text = std::move(text);
  Push(std::move(blank));
  Push(std::move(summary));
}

// Hands over first: with the flag set earlier, Take could find no chunks left and report the end
// while rows were still in m_filling.
void RowQueue::MarkDone() {
  Hand();
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_done = true;
}

RowQueue::Batch RowQueue::Take(std::size_t maxRows) {
  Batch batch;
  bool done = false;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (std::vector<QueuedRow>& chunk : m_chunks) m_ready.push_back(std::move(chunk));
    m_chunks.clear();
    // Read under the same lock as the chunks, so a true value means that the last chunk is in
    // m_ready too.
    done = m_done;
    batch.endClose = m_endClose;
    batch.rangeSet = m_rangeSet;
    batch.range = m_range;
    m_rangeSet = false;
  }
  while (!m_ready.empty() && batch.rows.size() < maxRows) {
    std::vector<QueuedRow>& chunk = m_ready.front();
    // With maxRows 5000 and two chunks of 4096, the first call takes 4096 and 904 rows and leaves
    // m_offset at 904; the next takes the other 3192.
    const std::size_t n = std::min(maxRows - batch.rows.size(), chunk.size() - m_offset);
    const auto from = chunk.begin() + static_cast<std::ptrdiff_t>(m_offset);
    batch.rows.insert(batch.rows.end(), std::make_move_iterator(from),
                      std::make_move_iterator(from + static_cast<std::ptrdiff_t>(n)));
    m_offset += n;
    if (m_offset == chunk.size()) {
      m_ready.pop_front();
      m_offset = 0;
    }
  }
  batch.finished = done && m_ready.empty();
  return batch;
}

}  // namespace tamsor
