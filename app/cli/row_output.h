// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <array>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/printable.h"
#include "engine/clean_run.h"

namespace tamsor {

// How the command line prints a run.
struct RowFormat {
  bool json = false;
  bool quiet = false;       // the summary only
  bool exactBytes = false;  // sizes to the byte, not in KiB, MiB...
  bool intoTrash = false;   // a run into the trash: what went was moved there
  // The listed directories as the run walks them: each gets a subtotal when there are several.
  std::vector<std::string> dirs;
};

// The progress line a terminal shows under the rows, on standard error: anything the run
// writes erases it first, and the next draw puts it back below.
class ProgressLine {
 public:
  explicit ProgressLine(std::ostream& out) : m_out(out) {}
  // Draws `text` in place, after what was written meanwhile has been shown.
  void Draw(const std::string& text);
  // Erases it; it stays erased until drawn again.
  void Clear();
  // Erased and held: nothing draws until the lock goes.
  std::unique_lock<std::mutex> Hold();

 private:
  void ClearLocked();
  std::ostream& m_out;
  std::mutex m_mutex;
  bool m_drawn = false;
};

// Rows as the command line prints them: the path, kind, outcome and size separated by TABs (then
// why, where there is a reason), or one JSON object per row and, at the end of a run, one for the
// summary. Warnings go to `err`.
class CliSink : public CleanSink {
 public:
  CliSink(std::ostream& out, std::ostream& err, RowFormat format);
  void AddLogRow(const LogRow& row) override;
  void OnFinished(const CleanStats& s, bool) override;
  void OnWarning(const Reason& warning) override;

  // The run's trash folders other than the home trash, named after the summary when set.
  const std::vector<std::string>* otherTrashes = nullptr;
  // The run printed, for the history's number of a run into the trash.
  const CleanRun* run = nullptr;
  // The progress line on the same terminal, when one is drawn.
  ProgressLine* progress = nullptr;

 private:
  // "KIND\tOUTCOME" of a row that names no count, made once per kind and outcome.
  const std::string& Words(RowKind kind, Outcome outcome);
  std::string Size(long long bytes) const;
  void AddToSubtotal(const LogRow& row);

  std::ostream& m_out;
  std::ostream& m_err;
  RowFormat m_format;
  std::array<std::string, 10> m_words;  // by kind and outcome
  std::vector<PlanTotals> m_subtotals;  // by listed directory
};

}  // namespace tamsor
