// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "app/cli/row_output.h"

#include <cstdio>

#include "platform/dir_walk.h"
#include "platform/text.h"
#include "report/language.h"
#include "report/messages.h"
#include "report/reason_text.h"
#include "report/run_text.h"

namespace tamsor {

// Turns a run's events into terminal text or JSON while sharing the screen with a progress line
// that may be redrawn meanwhile. A row is first added to the subtotal of its listed directory,
// then printed unless the run is quiet; the end of the run prints the subtotals and the summary.
// Before writing, the sink takes the progress line's lock, which erases the line and keeps it from
// being drawn until the whole row or summary is out. Without a progress line the sink takes no
// lock.
void ProgressLine::Draw(const std::string& text) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  // Rows go to another stream, which may still hold them in its buffer. Flushing first puts them
  // on the screen above the progress line and not into it.
  m_out.flush();
  // The carriage return goes back to the start of the line and the sequence after the text erases
  // the rest, so a shorter text leaves no tail of a longer one.
  std::fputs(("\r" + text + "\x1b[K").c_str(), stderr);
  std::fflush(stderr);
  m_drawn = true;
}

// The caller must hold m_mutex. When nothing is drawn nothing is written, which keeps escape
// sequences out of standard error in runs that never show progress.
void ProgressLine::ClearLocked() {
  if (!m_drawn) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  m_drawn = false;
}

void ProgressLine::Clear() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  ClearLocked();
}

// Calls ClearLocked and not Clear, because the mutex is not recursive and locking it again here
// would hang. The caller has to keep the returned lock in a variable for as long as it writes.
std::unique_lock<std::mutex> ProgressLine::Hold() {
  std::unique_lock<std::mutex> lock(m_mutex);
  ClearLocked();
  return lock;
}

// m_subtotals is sized from m_format.dirs, not from the parameter, which has been moved from by
// then. This relies on m_format being declared before m_subtotals in the class.
CliSink::CliSink(std::ostream& out, std::ostream& err, RowFormat format)
    : m_out(out), m_err(err), m_format(std::move(format)), m_subtotals(m_format.dirs.size()) {}

std::string CliSink::Size(long long bytes) const {
  return m_format.exactBytes ? std::to_string(bytes) : Utf16ToUtf8(SizeText(bytes));
}

void CliSink::AddToSubtotal(const LogRow& row) {
  // With fewer than two listed directories the summary says it all; OnFinished leaves the
  // subtotals out under the same condition.
  if (m_subtotals.size() < 2) return;
  if (row.outcome != kOutcomeSucceeded && row.outcome != kOutcomePreview) return;
  // The listed directory the row is in: the one whose path begins its path.
  for (std::size_t i = 0; i < m_format.dirs.size(); ++i) {
    const std::string& dir = m_format.dirs[i];
    // The character after the prefix must be a separator: for the directory /a/b, the row /a/bc/x
    // begins with it but has a 'c' there and does not count. A directory that ends in a separator,
    // such as the root, needs no such test. The size comparison comes first and keeps the index in
    // range.
    const bool inside = row.path.size() > dir.size() && row.path.compare(0, dir.size(), dir) == 0 &&
                        (dir.ends_with(kPathSeparator) || row.path[dir.size()] == kPathSeparator);
    if (!inside && row.path != dir) continue;
    ++(row.kind == kLogFolder ? m_subtotals[i].folders : m_subtotals[i].files);
    m_subtotals[i].bytes += row.bytes;
    // The first match ends the search, so a row is counted once even when listed directories
    // repeat or contain one another.
    return;
  }
}

void CliSink::AddLogRow(const LogRow& row) {
  if (row.kind == kLogSummary) return;
  // Done before the quiet test, since a quiet run prints no rows but still shows the subtotals at
  // its end.
  AddToSubtotal(row);
  if (m_format.quiet) return;
  // Held until the function returns, so no progress line can be drawn in the middle of a row.
  const std::unique_lock<std::mutex> held =
      progress ? progress->Hold() : std::unique_lock<std::mutex>();
  if (m_format.json) {
    // Names as the text rows show them: bytes that are no UTF-8 as \xHH, a '\' doubled.
    std::string path = Printable(row.path);
    if (row.kind == kLogFolder) path += kPathSeparator;
    // "ok" has three states: null for a preview or a skipped row, where nothing was attempted to
    // its end, true for succeeded or restored, and false for what remains.
    m_out << "{\"path\":" << JsonString(path)
          << ",\"kind\":" << (row.kind == kLogFolder ? "\"folder\"" : "\"file\"") << ",\"ok\":"
          << (row.outcome == kOutcomePreview || row.outcome == kOutcomeSkipped      ? "null"
              : row.outcome == kOutcomeSucceeded || row.outcome == kOutcomeRestored ? "true"
                                                                                    : "false")
          << ",\"bytes\":" << row.bytes;
    // A negative count means the row names none; 0 is a real count and is printed.
    if (row.contained >= 0) m_out << ",\"files\":" << row.contained;
    if (!row.why.empty()) m_out << ",\"rule\":" << JsonString(Printable(row.why));
    if (row.outcome == kOutcomeSkipped) m_out << ",\"skipped\":true";
    if (row.outcome == kOutcomePreview) m_out << ",\"dry_run\":true";
    // The words of --json are English in every language, with a code that never changes.
    if (row.outcome == kOutcomeFailed || row.outcome == kOutcomeSkipped) {
      m_out << ",\"error\":" << JsonString(Printable(ReasonText(row.reason, Language::kEnglish)));
      // A failed or skipped row with an empty reason still gets "error" but no "code", so readers
      // must not rely on the code being there.
      if (!row.reason.empty()) {
        m_out << ",\"code\":\"" << ReasonCodeName(row.reason.code) << '"';
      }
    }
    m_out << "}\n";
    return;
  }
  // File names are shown from their bytes, not from a lossy decoding of them.
  m_out << Printable(row.path);
  if (row.kind == kLogFolder) m_out << kPathSeparator;
  if (row.contained >= 0) {
    m_out << '\t' << Utf16ToUtf8(RowKindText(row.kind, row.contained)) << '\t'
          << Utf16ToUtf8(OutcomeText(row.outcome, m_format.intoTrash));
  } else {
    m_out << '\t' << Words(row.kind, row.outcome);
  }
  // What the row freed, or would: nothing for what stayed, or for a folder emptied first.
  const bool gone = (row.outcome == kOutcomeSucceeded || row.outcome == kOutcomePreview) &&
                    (row.kind != kLogFolder || row.bytes > 0);
  m_out << '\t' << (gone ? Size(row.bytes) : std::string("-"));
  // Only one last column is written, and the reason for a failure or skip wins over the rule that
  // chose the row. Without either, the row ends after the size.
  if ((row.outcome == kOutcomeFailed || row.outcome == kOutcomeSkipped) && !row.reason.empty())
    m_out << '\t' << Printable(ReasonText(row.reason));
  else if (!row.why.empty())
    m_out << '\t' << Printable(row.why);
  m_out << '\n';
}

// Folders take slots 5 to 9 and other kinds 0 to 4, so a folder with outcome value 3 uses slot 8.
// Outcome values must stay below 5, or the index runs into the other kind's slots or past the
// array. An empty string marks a slot not made yet, and the text can be kept because intoTrash
// does not change during the sink's life.
const std::string& CliSink::Words(RowKind kind, Outcome outcome) {
  std::string& words =
      m_words[static_cast<std::size_t>(kind == kLogFolder) * 5 + static_cast<std::size_t>(outcome)];
  if (words.empty()) {
    words = Utf16ToUtf8(RowKindText(kind, -1)) + '\t' +
            Utf16ToUtf8(OutcomeText(outcome, m_format.intoTrash));
  }
  return words;
}

// The lock is held over the whole summary, and both forms end with a flush so that the result is
// out when this returns. Optional JSON members appear only when they have something to say: the
// run number when it is above 0, the directories from two up, the trashes when the list is set and
// not empty.
void CliSink::OnFinished(const CleanStats& s, bool) {
  const std::unique_lock<std::mutex> held =
      progress ? progress->Hold() : std::unique_lock<std::mutex>();
  const bool others = otherTrashes && !otherTrashes->empty();
  if (m_format.json) {
    m_out << "{\"summary\":{\"total\":" << s.total << ",\"folders\":" << s.folders << ",\"files\":"
          << s.files
          // A dry run deleted nothing: what it counts is what would go.
          << (s.dryRun ? ",\"would_delete\":" : ",\"succeeded\":") << s.succeeded
          << ",\"failed\":" << s.failed << ",\"skipped\":" << s.skipped << ",\"bytes\":" << s.bytes
          << ",\"dry_run\":" << (s.dryRun ? "true" : "false")
          << ",\"mode\":" << (s.mode == DeleteMode::kTrash ? "\"trash\"" : "\"permanent\"");
    // The number `tamsor-cli undo` and `history` know the run by.
    if (run && run->HistoryRunId() > 0) m_out << ",\"run\":" << run->HistoryRunId();
    if (m_subtotals.size() > 1) {
      m_out << ",\"directories\":[";
      for (std::size_t i = 0; i < m_subtotals.size(); ++i) {
        const PlanTotals& t = m_subtotals[i];
        m_out << (i ? "," : "") << "{\"path\":" << JsonString(Printable(m_format.dirs[i]))
              << ",\"folders\":" << t.folders << ",\"files\":" << t.files
              << ",\"bytes\":" << t.bytes << '}';
      }
      m_out << ']';
    }
    if (others) {
      m_out << ",\"trashes\":[";
      for (std::size_t i = 0; i < otherTrashes->size(); ++i) {
        m_out << (i ? "," : "") << JsonString(Printable((*otherTrashes)[i]));
      }
      m_out << ']';
    }
    m_out << "}}\n";
    m_out.flush();
    return;
  }
  // The blank line parts the rows from the summary; a quiet run has printed no rows.
  if (!m_format.quiet) m_out << '\n';
  // Each listed directory's share, when there are several.
  if (m_subtotals.size() > 1) {
    for (std::size_t i = 0; i < m_subtotals.size(); ++i) {
      const PlanTotals& t = m_subtotals[i];
      m_out << Printable(m_format.dirs[i]) << '\t' << Utf16ToUtf8(CountText(t.files, kLogFile))
            << (CurrentLanguage() == Language::kEnglish ? ", " : "，")
            << Utf16ToUtf8(CountText(t.folders, kLogFolder)) << '\t' << Size(t.bytes) << '\n';
    }
  }
  m_out << Printable(FormatSummary(s, m_format.exactBytes)) << '\n';
  if (others) {
    for (const std::string& trash : *otherTrashes)
      m_out << Say("Also used the trash: {}", {Printable(trash)}) << '\n';
  }
  m_out.flush();
}

// Warnings are written as plain text to the error stream even with --json or a quiet run, so the
// JSON on standard output stays parseable.
void CliSink::OnWarning(const Reason& warning) {
  const std::unique_lock<std::mutex> held =
      progress ? progress->Hold() : std::unique_lock<std::mutex>();
  m_err << "tamsor-cli: " << Say("warning: {}", {Printable(ReasonText(warning))}) << '\n';
}

}  // namespace tamsor
