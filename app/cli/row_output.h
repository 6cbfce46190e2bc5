// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/printable.h"
#include "engine/clean_run.h"

namespace tamsor {

// Rows as the command line prints them: the path, kind and outcome separated by TABs, or one
// JSON object per row and, at the end of a run, one for the summary. Warnings go to `err`.
class CliSink : public CleanSink {
 public:
  CliSink(std::ostream& out, std::ostream& err, bool json) : m_out(out), m_err(err), m_json(json) {}
  void AddLogRow(const LogRow& row) override;
  void OnFinished(const CleanStats& s, bool) override;
  void OnWarning(const Reason& warning) override;

  // The run's trash folders other than the home trash, named after the summary when set.
  const std::vector<std::string>* otherTrashes = nullptr;

 private:
  // "KIND\tOUTCOME" of a row that names no count, made once per kind and outcome.
  const std::string& Words(RowKind kind, Outcome outcome);

  std::ostream& m_out;
  std::ostream& m_err;
  bool m_json;
  std::array<std::string, 10> m_words;  // by kind and outcome
};

}  // namespace tamsor
