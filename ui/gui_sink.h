// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <mutex>
#include <vector>

#include "engine/clean_run.h"
#include "ui/result_log.h"

namespace tamsor {

// Rows the window takes into the log per timer tick: a tick stays short whatever a run
// produces.
inline constexpr std::size_t kRowsPerTick = 20000;

// Collects what a run reports on its thread, in order, for the window's timer to take in one
// batch per tick: a million rows never cost a million cross-thread calls.
class GuiSink : public CleanSink {
 public:
  struct Batch {
    std::vector<LogModel::Row> rows;
    bool rangeSet = false;
    long long range = 0;
    bool finished = false;
    bool endClose = false;
  };

  GuiSink() = default;
  // A preview's sink keeps only what went wrong: the preview dialog shows the rest.
  explicit GuiSink(bool previewOnly) : m_previewOnly(previewOnly) {}

  void OnStarted(long long total) override;
  void AddLogRow(const LogRow& row) override;
  // A blank row and the run's summary row end the log (a preview's sink keeps neither).
  void OnFinished(const CleanStats& stats, bool endClose) override;
  // The end of an undo: a blank row and `summary`.
  void FinishUndo(const std::u16string& summary);
  // Shown in the log as a row of its own.
  void OnWarning(const Reason& warning) override;

  // Everything reported since the last call, at most `maxRows` rows of it (the rest waits for
  // the next call; "finished" only comes with the last rows).
  Batch Take(std::size_t maxRows);

 private:
  void AddSummary(const std::u16string& text);

  bool m_previewOnly = false;
  std::mutex m_mutex;
  std::vector<LogModel::Row> m_rows;
  std::size_t m_taken = 0;
  bool m_rangeSet = false;
  long long m_range = 0;
  bool m_finished = false;
  bool m_endClose = false;
};

}  // namespace tamsor
