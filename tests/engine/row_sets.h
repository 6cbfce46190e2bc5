// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/clean_run.h"
#include "report/reason_text.h"

namespace tamsor::test {

// A row's reason in the English words the assertions are written in.
inline std::string EnglishReason(const Reason& reason) {
  return ReasonText(reason, Language::kEnglish);
}

// A run's rows as sets of paths relative to `root` (a folder's ending in '/'), by outcome: done
// (deleted, or previewed), skipped and failed; every row kept as it came.
class RowSets : public CleanSink {
 public:
  explicit RowSets(std::string root) : m_root(std::move(root)) {}
  void AddLogRow(const LogRow& row) override {
    if (row.kind == kLogSummary) return;
    std::string path = row.path.substr(std::min(row.path.size(), m_root.size() + 1));
    if (row.kind == kLogFolder) path += '/';
    (row.outcome == kOutcomeSkipped  ? skipped
     : row.outcome == kOutcomeFailed ? failed
                                     : done)
        .insert(path);
    if (row.outcome == kOutcomeSkipped) reasons.push_back(path + ": " + EnglishReason(row.reason));
    if (!row.why.empty()) why.push_back(path + ": " + row.why);
    rows.push_back(row);
  }
  std::set<std::string> done, skipped, failed;
  std::vector<LogRow> rows;
  std::vector<std::string> reasons;  // "path: why it was skipped"
  std::vector<std::string> why;      // "path: rule, guard" of each folder removed whole

 private:
  std::string m_root;
};

}  // namespace tamsor::test
