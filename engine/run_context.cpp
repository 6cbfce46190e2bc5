// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/run_context.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "engine/file_ops.h"
#include "engine/whole_folder.h"
#include "platform/dir_walk.h"
#include "platform/text.h"

namespace tamsor {

RunContext::RunContext(FileSystem& fileSystem, const CleanRequest& runRequest, CleanSink& rowSink,
                       CleanStats& runStats, std::atomic<long long>& runProgress,
                       const std::atomic<bool>& stopFlag, CleanPlan* previewPlan,
                       Deleter& runDeleter)
    : fs(fileSystem),
      request(runRequest),
      sink(rowSink),
      stats(runStats),
      progress(runProgress),
      stop(stopFlag),
      plan(previewPlan),
      deleter(runDeleter) {}

RunContext::RunContext(RunContext& outer, CleanSink& rowSink, CleanStats& branchStats)
    : fs(outer.fs),
      request(outer.request),
      sink(rowSink),
      stats(branchStats),
      progress(outer.progress),
      stop(outer.stop),
      plan(nullptr),
      deleter(outer.deleter),
      m_outer(&outer) {}

bool RunContext::BeginBranch() {
  // Part of the walk that is on a thread of the run already gives away more only to a thread
  // that has nothing to do: a small folder is cheaper walked than handed over.
  if (m_outer) return m_outer->Pool()->Idle() > 0 && m_outer->BeginBranch();
  const TaskPool* pool = Pool();
  if (!pool || m_branches.fetch_add(1, std::memory_order_relaxed) < m_branchLimit) {
    return pool != nullptr;
  }
  m_branches.fetch_sub(1, std::memory_order_relaxed);
  return false;
}

void RunContext::EndBranch() {
  if (m_outer) return m_outer->EndBranch();
  m_branches.fetch_sub(1, std::memory_order_relaxed);
}

TaskPool* RunContext::Pool() {
  // One pool for the whole run: a branch's context was made after the run's had made it.
  if (m_outer) return m_outer->Pool();
  // Sized once a run: working out the cores reads /sys, which a call per entry cannot afford.
  if (!m_poolSized) {
    m_poolSized = true;
    const int jobs = request.jobs > 0 ? request.jobs : m_slow ? kSlowFileSystemJobs : DefaultJobs();
    if (jobs > 1) {
      m_pool = std::make_unique<TaskPool>(jobs - 1);
      // More than the threads, so that one that finishes a folder finds the next waiting; as
      // many as the files the process may open allow, each walk and its removals holding some.
      m_branchLimit = std::min(4 * m_pool->threads(), ConcurrentWalkLimit(kRemovalHandles));
    }
  }
  return m_pool.get();
}

// Needs a plan with at least one root, as the totals go to the last one: a root must be added
// before its entries.
void RunContext::AddToPlan(std::string_view path, RowKind kind, std::u16string_view rule,
                           long long bytes, const FileStat& st, long long contained) {
  if (!m_planWriter) m_planWriter = std::make_unique<PlanWriter>(*plan);
  // The rule's own text, with a folder rule told apart from a file rule of the same text.
  m_ruleKey.assign(kind == kLogFolder ? u"/" : u"f");
  m_ruleKey.append(rule);
  auto it = m_ruleIndex.find(m_ruleKey);
  if (it == m_ruleIndex.end()) {
    // The index is the size of the rules before push_back, so the map entry must be made first.
    it = m_ruleIndex.emplace(m_ruleKey, static_cast<std::uint32_t>(plan->rules.size())).first;
    plan->rules.push_back({std::u16string(rule), kind, {}});
  }
  if (!m_planWriter->Add(path, kind, it->second, bytes, contained, st)) {
    // Left out of the plan, it is not deleted either.
    if (!m_planFull) {
      // The flag limits this to one warning a run; later entries are still offered to the writer.
      m_planFull = true;
      sink.OnWarning(Reason::Of(ReasonCode::kPlanFull));
    }
    return;
  }
  for (PlanTotals* t :
       {&plan->totals, &plan->roots.back().totals, &plan->rules[it->second].totals}) {
    (kind == kLogFolder ? t->folders : t->files) += 1;
    t->bytes += bytes;
  }
}

}  // namespace tamsor
