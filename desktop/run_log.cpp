// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/run_log.h"

#include <algorithm>
#include <iterator>

#include "platform/text.h"
#include "report/run_text.h"

namespace tamsor {

// Turns queued rows into log entries, keeps them, and gives their text to the window and to the
// CSV export. LogEntries makes a batch, Append adds it, and both the screen and Csv get their
// columns from Cell, so the two agree. Warnings, blank rows and summaries all take the kind
// kLogSummary, which leaves their other columns empty and spares them from RemoveWithOutcome.
std::vector<LogEntry> LogEntries(std::vector<QueuedRow>&& rows, std::u16string_view wholePrefix) {
  std::vector<LogEntry> shown;
  shown.reserve(rows.size());
  for (QueuedRow& q : rows) {
    switch (q.kind) {
      case QueuedRow::Kind::kEntry: {
        const LogRow& row = q.row;
        LogEntry e{std::move(q.text), row.kind, row.outcome, row.contained};
        e.bytes = row.bytes;
        // A row with a `why` takes its reason from that and the prefix, even if the queue also
        // worded a reason.
        if (!row.why.empty()) {
          e.reason = std::u16string(wholePrefix) + Utf8ToUtf16(row.why);
        } else {
          e.reason = std::move(q.reason);
        }
        shown.push_back(std::move(e));
        break;
      }
      case QueuedRow::Kind::kWarning:
        // The failed outcome is what sets a warning apart from a summary, which has the same kind.
        shown.push_back({std::move(q.text), kLogSummary, kOutcomeFailed});
        break;
      case QueuedRow::Kind::kBlank:
        shown.push_back({std::u16string(), kLogSummary, kOutcomeSucceeded});
        break;
      case QueuedRow::Kind::kSummary:
        shown.push_back({std::move(q.text), kLogSummary, kOutcomeSucceeded});
        break;
    }
  }
  return shown;
}

void RunLog::Append(std::vector<LogEntry>&& rows) {
  m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                std::make_move_iterator(rows.end()));
}

void RunLog::Clear() {
  m_rows.clear();
  // clear() alone keeps the memory, which is a lot after a million rows.
  m_rows.shrink_to_fit();
}

void RunLog::RemoveWithOutcome(Outcome outcome) {
  // What an undo put back went as wished too.
  const auto same = [outcome](Outcome o) {
    return o == outcome || (outcome == kOutcomeSucceeded && o == kOutcomeRestored);
  };
  // Later rows move up, so row numbers held from before no longer fit.
  std::erase_if(m_rows,
                [&](const LogEntry& r) { return r.kind != kLogSummary && same(r.outcome); });
}

std::u16string RunLog::Cell(std::size_t i, int column) const {
  // The index is not checked; callers stay below size().
  const LogEntry& r = m_rows[i];
  if (column == 0) return r.text;
  if (r.kind == kLogSummary) return {};
  if (column == 1) return RowKindText(r.kind, r.contained);
  if (column == 2) return std::u16string(OutcomeText(r.outcome));
  // What went, as much as it freed; a folder emptied first frees nothing of its own.
  if (r.outcome != kOutcomeSucceeded || (r.kind == kLogFolder && r.bytes == 0)) return {};
  return SizeText(r.bytes);
}

namespace {

// Quotes a field only when it holds a quote, comma or line break, and doubles the quotes inside:
// a,"b" becomes "a,""b""".
void AppendField(std::string& out, std::u16string_view text) {
  std::string s = Utf16ToUtf8(text);
  if (s.find_first_of("\",\n\r") == std::string::npos) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string RunLog::Csv(const std::array<std::u16string, kColumns + 1>& headers) const {
  // The byte-order mark tells spreadsheet programs that the text is UTF-8.
  std::string out("\xEF\xBB\xBF");
  for (std::size_t c = 0; c < headers.size(); ++c) {
    if (c > 0) out += ',';
    AppendField(out, headers[c]);
  }
  out += "\r\n";
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    for (int c = 0; c < kColumns; ++c) {
      AppendField(out, Cell(i, c));
      out += ',';
    }
    // The reason is no column of Cell, so it comes from the row itself, under the fifth header.
    AppendField(out, m_rows[i].reason);
    out += "\r\n";
  }
  return out;
}

// "/a/b/" gives "/a", "/a" gives "/", and both "a" and "/" give an empty string.
std::u16string RunLog::FolderOf(std::u16string_view text) {
  std::u16string_view path = text;
  if (!path.empty() && path.back() == u'/') path.remove_suffix(1);
  const std::size_t slash = path.rfind(u'/');
  if (slash == std::u16string_view::npos) return {};
  return slash == 0 ? u"/" : std::u16string(path.substr(0, slash));
}

}  // namespace tamsor
