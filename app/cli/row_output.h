// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <ostream>
#include <string>

#include "engine/clean_run.h"

namespace tamsor {

// The text as a terminal may show it: control characters (C0, DEL, C1) and bytes that are not
// UTF-8 as \xHH, a backslash as \\, so that a name holding a newline or an escape sequence
// cannot forge a row or drive the terminal, and different names never print alike.
std::string Printable(const std::u16string& text);
std::string Printable(const std::string& bytes);

// A JSON string literal.
std::string JsonString(const std::string& utf8);

// Rows as the command line prints them: the path, kind and outcome separated by TABs, or one
// JSON object per row and, at the end of a run, one for the summary. Warnings go to `err`.
class CliSink : public ICleanSink {
 public:
  CliSink(std::ostream& out, std::ostream& err, bool json) : m_out(out), m_err(err), m_json(json) {}
  void AddLogRow(const LogRow& row) override;
  void OnFinished(const CleanStats& s, bool) override;
  void OnWarning(const std::string& text) override;

 private:
  std::ostream& m_out;
  std::ostream& m_err;
  bool m_json;
};

}  // namespace tamsor
