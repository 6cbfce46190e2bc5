// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/clean_plan.h"
#include "platform/file_system.h"

namespace tamsor {

// The live preview's scheduling: what a scheme being edited would delete in the listed folders,
// computed on a worker once the edits have rested a moment; a newer edit cancels the
// computation under way. It deletes nothing and never blocks the face, which polls it on a
// timer and passes the time in (so tests need no clock).
class LivePreviewJobs {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kRest{300};

  explicit LivePreviewJobs(FileSystem& fs);
  ~LivePreviewJobs();  // cancels what is under way and waits for it
  LivePreviewJobs(const LivePreviewJobs&) = delete;
  LivePreviewJobs& operator=(const LivePreviewJobs&) = delete;

  void SetDirectories(std::vector<std::string> dirs);
  // The scheme as its file would hold it, and whether rules apply inside their folders; false,
  // and nothing is scheduled, when both are what they were.
  bool SchemeChanged(std::string schemeText, bool scopeRules, Clock::time_point now);

  enum class Update {
    kNone,              // nothing new to show
    kComputing,         // a computation has just started
    kNothingToPreview,  // no folder or no scheme
    kReady,             // plan() is the newest result
  };
  Update Poll(Clock::time_point now);
  const CleanPlan& plan() const { return m_plan; }
  // Whether the face should keep polling: an edit waits, or a computation runs or ends.
  bool NeedsPolling() const;
  // An edit waits or its computation runs.
  bool Busy() const;

  int started() const { return m_started; }
  int cancelled() const { return m_cancelled; }

 private:
  struct Job;
  Update Start();

  FileSystem& m_fs;
  std::vector<std::string> m_dirs;
  std::string m_text;
  bool m_scope = true;
  bool m_pending = false;
  Clock::time_point m_due{};
  std::unique_ptr<Job> m_job;
  std::vector<std::unique_ptr<Job>> m_ending;  // cancelled; joined once done
  CleanPlan m_plan;
  int m_started = 0;
  int m_cancelled = 0;
};

// What the live preview lists: each rule of a plan with how many entries it names and the first
// few of their paths (escaped for display).
struct RuleSample {
  std::u16string rule;
  long long count = 0;
  std::vector<std::string> paths;
};
std::vector<RuleSample> SampleByRule(const CleanPlan& plan, std::size_t pathsPerRule);

}  // namespace tamsor
