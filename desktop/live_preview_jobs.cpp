// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/live_preview_jobs.h"

#include <atomic>
#include <thread>

#include "engine/clean_run.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Preview has to be given a sink; the rows it logs are dropped, as only the plan is wanted.
class NullSink : public CleanSink {
  void AddLogRow(const LogRow&) override {}
};

}  // namespace

// The worker holds a plain pointer to its Job, so a Job must stay at one address and outlive its
// thread.
struct LivePreviewJobs::Job {
  explicit Job(FileSystem& fs) : run(fs) {}
  CleanRun run;
  NullSink sink;
  CleanPlan plan;
  std::atomic<bool> done{false};
  std::thread thread;
};

LivePreviewJobs::LivePreviewJobs(FileSystem& fs) : m_fs(fs) {}

LivePreviewJobs::~LivePreviewJobs() {
  if (m_job) {
    // Jobs already in m_ending were told to stop when they were moved there, so only the current
    // one still needs it.
    m_job->run.RequestStop();
    m_ending.push_back(std::move(m_job));
  }
  for (auto& job : m_ending) {
    // Destroying a thread that is still joinable would end the program.
    if (job->thread.joinable()) job->thread.join();
  }
}

void LivePreviewJobs::SetDirectories(std::vector<std::string> dirs) {
  m_dirs = std::move(dirs);
  m_text.clear();  // recomputed on the next scheme
}

bool LivePreviewJobs::SchemeChanged(std::string schemeText, bool scopeRules,
                                    Clock::time_point now) {
  if (schemeText == m_text && scopeRules == m_scope) return false;
  m_text = std::move(schemeText);
  m_scope = scopeRules;
  m_pending = true;
  // Each change pushes the start back: edits at 0 and 200 ms start one computation, at the first
  // poll from 500 ms on.
  m_due = now + kRest;
  return true;
}

LivePreviewJobs::Update LivePreviewJobs::Start() {
  m_pending = false;
  if (m_job) {
    // The computation for an earlier edit is of no use now: it ends at its next entry.
    m_job->run.RequestStop();
    // Set aside rather than joined, because joining here would make the caller wait for the
    // worker.
    m_ending.push_back(std::move(m_job));
    ++m_cancelled;
  }
  if (m_dirs.empty() || m_text.empty()) {
    // Drops the last result, so plan() does not go on showing entries for folders or a scheme that
    // are gone.
    m_plan = CleanPlan();
    return Update::kNothingToPreview;
  }
  CleanRequest request;
  request.dirs = m_dirs;
  request.schemeText = m_text;
  request.scopeRules = m_scope;
  request.dryRun = true;
  m_job = std::make_unique<Job>(m_fs);
  // Taken before the thread starts, because m_job may hand the Job over to m_ending while the
  // worker runs; the Job itself does not move.
  Job* job = m_job.get();
  job->thread = std::thread([job, request = std::move(request)]() mutable {
    job->plan = job->run.Preview(std::move(request), job->sink);
    // Set last, after the plan is written, so whoever sees it true may read the plan and joins
    // almost at once.
    job->done.store(true);
  });
  ++m_started;
  return Update::kComputing;
}

LivePreviewJobs::Update LivePreviewJobs::Poll(Clock::time_point now) {
  std::erase_if(m_ending, [](std::unique_ptr<Job>& job) {
    if (!job->done.load()) return false;
    job->thread.join();
    return true;
  });
  // Comes before the check for a finished job: once a newer edit is due, an older result is
  // discarded, not shown.
  if (m_pending && now >= m_due) return Start();
  if (m_job && m_job->done.load()) {
    m_job->thread.join();
    m_plan = std::move(m_job->plan);
    m_job.reset();
    return Update::kReady;
  }
  return Update::kNone;
}

bool LivePreviewJobs::NeedsPolling() const {
  // Cancelled jobs count here though not in Busy, since Poll is what joins them.
  return m_pending || m_job || !m_ending.empty();
}

bool LivePreviewJobs::Busy() const {
  return m_pending || m_job;
}

std::vector<RuleSample> SampleByRule(const CleanPlan& plan, std::size_t pathsPerRule) {
  std::vector<RuleSample> samples;
  for (const PlanRule& rule : plan.rules) {
    // Samples keep the order of the plan's rules, so an entry's rule number indexes both. The
    // count comes from the totals and is not limited by pathsPerRule.
    samples.push_back({rule.name, rule.totals.files + rule.totals.folders, {}});
  }
  for (const PlannedEntry& e : plan.entries) {
    if (e.rule >= samples.size() || samples[e.rule].paths.size() >= pathsPerRule) continue;
    samples[e.rule].paths.push_back(EscapeForDisplay(plan.PathOf(e)));
  }
  return samples;
}

}  // namespace tamsor
