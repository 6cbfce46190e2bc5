// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/run_types.h"

namespace tamsor {

// What a job reports, queued on its worker for the window to take on its timer; each face
// words the rows itself.
struct QueuedRow {
  enum class Kind { kEntry, kWarning, kBlank, kSummary };
  Kind kind = Kind::kEntry;
  // Made on the job's thread, so that the window's timer only copies them: kEntry, the path as
  // shown (a folder's ending in the separator, bytes that are no UTF-8 as \xHH); kWarning and
  // kSummary, the words.
  std::u16string text;
  // kEntry: why it failed or was left alone, in words; empty when it went (see `why`).
  std::u16string reason;
  LogRow row;      // kEntry: the row as the run reported it, its path moved into `text`
  Reason warning;  // kWarning
};

// Collects what a job reports on its thread, in order, for the window's timer to take in one
// batch per tick: a million rows never cost a million cross-thread calls. The job fills chunks
// of its own and hands over whole ones, so neither side waits while the other copies rows.
class RowQueue : public CleanSink {
 public:
  struct Batch {
    std::vector<QueuedRow> rows;
    bool rangeSet = false;  // the total became known: range
    long long range = 0;
    bool finished = false;  // the job has ended (MarkDone) and every row is taken
    bool endClose = false;  // the request asked the program to close then
  };

  RowQueue() = default;
  // A preview's queue keeps only what went wrong: the preview shows the rest.
  explicit RowQueue(bool previewOnly) : m_previewOnly(previewOnly) {}

  // The job's side, from one thread.
  void OnStarted(long long total) override;
  void AddLogRow(const LogRow& row) override;
  void OnWarning(const Reason& warning) override;
  // A blank row and the summary end the log (a preview's queue keeps neither).
  void OnFinished(const CleanStats& stats, bool endClose) override;
  // A blank row and `text`.
  void AddSummary(std::u16string text);
  // The job has ended: nothing more comes.
  void MarkDone();

  // The window's side, from one thread: everything queued since the last call, at most
  // `maxRows` rows of it.
  Batch Take(std::size_t maxRows);

 private:
  void Push(QueuedRow&& row);
  // Hands the chunk being filled over to the taker.
  void Hand();

  const bool m_previewOnly = false;
  // The job's own.
  std::vector<QueuedRow> m_filling;
  std::chrono::steady_clock::time_point m_handed{};
  // Shared, under the lock.
  std::mutex m_mutex;
  std::deque<std::vector<QueuedRow>> m_chunks;
  bool m_rangeSet = false;
  long long m_range = 0;
  bool m_done = false;
  bool m_endClose = false;
  // The taker's own: the chunks taken, and how far into the first one.
  std::deque<std::vector<QueuedRow>> m_ready;
  std::size_t m_offset = 0;
};

}  // namespace tamsor
