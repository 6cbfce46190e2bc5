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

void CliSink::AddLogRow(const LogRow& row) {
  if (row.kind == kLogSummary) return;
  if (m_json) {
    // Names as the text rows show them: bytes that are no UTF-8 as \xHH, a '\' doubled.
    std::string path = Printable(row.path);
    if (row.kind == kLogFolder) path += kPathSeparator;
    m_out << "{\"path\":" << JsonString(path)
          << ",\"kind\":" << (row.kind == kLogFolder ? "\"folder\"" : "\"file\"") << ",\"ok\":"
          << (row.outcome == kOutcomePreview || row.outcome == kOutcomeSkipped      ? "null"
              : row.outcome == kOutcomeSucceeded || row.outcome == kOutcomeRestored ? "true"
                                                                                    : "false")
          << ",\"bytes\":" << row.bytes;
    if (row.contained >= 0) m_out << ",\"files\":" << row.contained;
    if (!row.why.empty()) m_out << ",\"rule\":" << JsonString(Printable(row.why));
    if (row.outcome == kOutcomeSkipped) m_out << ",\"skipped\":true";
    // The words of --json are English in every language, with a code that never changes.
    if (row.outcome == kOutcomeFailed || row.outcome == kOutcomeSkipped) {
      m_out << ",\"error\":" << JsonString(Printable(ReasonText(row.reason, Language::kEnglish)));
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
          << Utf16ToUtf8(OutcomeText(row.outcome));
  } else {
    m_out << '\t' << Words(row.kind, row.outcome);
  }
  if ((row.outcome == kOutcomeFailed || row.outcome == kOutcomeSkipped) && !row.reason.empty())
    m_out << '\t' << Printable(ReasonText(row.reason));
  else if (!row.why.empty())
    m_out << '\t' << Printable(row.why);
  m_out << '\n';
}

const std::string& CliSink::Words(RowKind kind, Outcome outcome) {
  std::string& words =
      m_words[static_cast<std::size_t>(kind == kLogFolder) * 5 + static_cast<std::size_t>(outcome)];
  if (words.empty()) {
    words = Utf16ToUtf8(RowKindText(kind, -1)) + '\t' + Utf16ToUtf8(OutcomeText(outcome));
  }
  return words;
}

void CliSink::OnFinished(const CleanStats& s, bool) {
  const bool others = otherTrashes && !otherTrashes->empty();
  if (!m_json) m_out << '\n' << Printable(FormatSummary(s)) << '\n';
  if (m_json) {
    m_out << "{\"summary\":{\"total\":" << s.total << ",\"folders\":" << s.folders
          << ",\"files\":" << s.files << ",\"succeeded\":" << s.succeeded
          << ",\"failed\":" << s.failed << ",\"bytes\":" << s.bytes;
    if (others) {
      m_out << ",\"trashes\":[";
      for (std::size_t i = 0; i < otherTrashes->size(); ++i) {
        m_out << (i ? "," : "") << JsonString(Printable((*otherTrashes)[i]));
      }
      m_out << ']';
    }
    m_out << "}}\n";
  } else if (others) {
    for (const std::string& trash : *otherTrashes)
      m_out << Say("Also used the trash: {}", {Printable(trash)}) << '\n';
  }
  m_out.flush();
}

void CliSink::OnWarning(const Reason& warning) {
  m_err << "tamsor-cli: " << Say("warning: {}", {Printable(ReasonText(warning))}) << '\n';
}

}  // namespace tamsor
