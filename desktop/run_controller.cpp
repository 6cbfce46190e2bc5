// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/run_controller.h"

#include <utility>

#include "engine/deleter.h"
#include "platform/trash_history.h"

namespace tamsor {

// Runs the window's jobs one at a time on a worker thread. Begin refuses while m_busy is set,
// otherwise it makes a new run and queue; Launch then starts the thread, which ends with MarkDone.
// The job stays busy until Take has delivered the last rows and joined the worker, so the window
// must keep calling Take, or call StopAndWait. The worker writes results into members, which are
// to be read after the job.
RunController::RunController(FileSystem& fs, std::string historyPath)
    : m_fs(fs), m_historyPath(std::move(historyPath)), m_run(std::make_unique<CleanRun>(fs)) {}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so the join comes before any member goes.
RunController::~RunController() {
  if (m_worker.joinable()) {
    Stop();
    m_worker.join();
  }
}

bool RunController::Begin(JobKind job, bool previewOnly) {
  if (m_busy) return false;
  if (m_worker.joinable()) m_worker.join();  // ended, not yet taken
  m_job = job;
  m_stopped = false;
  m_run = std::make_unique<CleanRun>(m_fs);
  m_sink = std::make_unique<RowQueue>(previewOnly);
  // Last: a Stop from another thread sees the new run only once it is in place.
  m_busy = true;
  return true;
}

// MarkDone follows whichever way `work` returns, an early return on an error included; without it
// Take would never report the end.
void RunController::Launch(std::function<void()> work) {
  m_worker = std::thread([this, work = std::move(work)] {
    work();
    m_sink->MarkDone();
  });
}

bool RunController::StartPreview(const CleanRequest& request) {
  if (!Begin(JobKind::kPreview, true)) return false;
  m_plan = std::make_unique<CleanPlan>();
  // Kept as a member because the worker reads it after this call has returned, and StartPlanRun
  // uses it again for the same plan.
  m_planRequest = request;
  m_planRequest.historyPath = m_historyPath;
  // A preview is over in about the time counting would take first: its progress is what it
  // has looked at so far.
  m_planRequest.countTotal = false;
  Launch([this] { *m_plan = m_run->Preview(m_planRequest, *m_sink); });
  return true;
}

bool RunController::StartScan(const CleanRequest& request) {
  if (!Begin(JobKind::kScan, false)) return false;
  CleanRequest own = request;
  own.historyPath = m_historyPath;
  // Read before `own` is moved into the worker's closure below.
  m_mode = own.mode;
  Launch([this, own = std::move(own)] {
    const std::unique_ptr<Deleter> deleter = MakeDeleter(own.mode, m_fs, own.historyPath);
    m_run->ScanAndDelete(own, *m_sink, deleter.get());
  });
  return true;
}

bool RunController::StartPlanRun() {
  // The plan is checked before Begin, which would otherwise set m_busy with no worker to end the
  // job.
  if (m_busy || !m_plan) return false;
  Begin(JobKind::kPlanRun, false);
  m_mode = m_plan->mode;
  Launch([this] {
    const std::unique_ptr<Deleter> deleter =
        MakeDeleter(m_plan->mode, m_fs, m_planRequest.historyPath);
    m_run->RunPlan(*m_plan, m_planRequest, *m_sink, deleter.get());
  });
  return true;
}

bool RunController::StartTrashJob(JobKind job,
                                  std::function<Status(TrashHistory&, TrashBin&)> work) {
  if (!Begin(job, false)) return false;
  m_undo.done.store(0);
  m_undo.total.store(0);
  m_undo.stop.store(false);
  Launch([this, work = std::move(work)] {
    // Opened on the worker, so a history or trash that can't be opened shows up in m_undoStatus
    // after the job, not in the start call's result.
    auto history =
        TrashHistory::Open(m_historyPath.empty() ? TrashHistory::DefaultPath() : m_historyPath);
    if (!history.ok()) {
      m_undoStatus = history.status();
      return;
    }
    auto bin = OpenTrashBin(m_fs);
    m_undoStatus = bin.ok() ? work(*history.value(), *bin.value()) : bin.status();
  });
  return true;
}

bool RunController::StartUndo(long long runId) {
  // Checked ahead of Begin's own test because a job under way may be writing the stats that the
  // next line clears.
  if (m_busy) return false;
  m_undoStats = UndoStats();
  return StartTrashJob(JobKind::kUndo, [this, runId](TrashHistory& history, TrashBin& bin) {
    return UndoRun(history, bin, runId, *m_sink, &m_undoStats, m_fs, &m_undo);
  });
}

bool RunController::StartTrashSurvey() {
  if (m_busy) return false;
  m_inTrash.clear();
  return StartTrashJob(JobKind::kTrashSurvey, [this](TrashHistory& history, TrashBin& bin) {
    std::vector<HistoryRun> runs;
    if (Status s = history.Runs(&runs); !s.ok()) return s;
    return FindInTrash(history, bin, runs, &m_inTrash);
  });
}

bool RunController::StartEmptyTrash() {
  // m_inTrash is left as the survey filled it: it is the list of what gets deleted.
  if (m_busy) return false;
  m_emptyStats = EmptyStats();
  return StartTrashJob(JobKind::kEmptyTrash, [this](TrashHistory& history, TrashBin& bin) {
    return EmptyFromTrash(history, bin, m_inTrash, *m_sink, &m_emptyStats, &m_undo);
  });
}

Result<RunController::Undoable> RunController::LastUndoable() const {
  auto history =
      TrashHistory::Open(m_historyPath.empty() ? TrashHistory::DefaultPath() : m_historyPath);
  if (!history.ok()) return history.status();
  Undoable last;
  if (Status s = LastUndoableRun(*history.value(), &last.runId); !s.ok()) return s;
  if (last.runId == 0) return last;
  HistoryRun run;
  bool found = false;
  if (Status s = history.value()->Run(last.runId, &run, &found); !s.ok()) return s;
  // Of 100 entries with 30 restored and 20 emptied, 50 are left to undo.
  last.entries = run.entries - run.restored - run.emptied;
  return last;
}

void RunController::StopAndWait() {
  Stop();
  if (m_worker.joinable()) m_worker.join();
  // Cleared only after the join, since Begin replaces the run and queue the worker uses. With the
  // queue gone, Take returns empty batches that are not `finished`.
  m_busy = false;
  m_sink.reset();
}

void RunController::Stop() {
  if (!m_busy) return;
  m_stopped = true;
  // Trash jobs watch the flag in m_undo, the others their CleanRun, so the stop has to go to the
  // one in use.
  if (TrashJob()) {
    m_undo.stop.store(true);
  } else {
    m_run->RequestStop();
  }
}

RunController::Progress RunController::progress() const {
  Progress p;
  if (TrashJob()) {
    p.total = m_undo.total.load();
    p.done = std::min(m_undo.done.load(), p.total);
    return p;
  }
  p.total = m_run->Total();
  // Done is capped at the total, so 120 of 100 shows as 100. While the total is 0, the count so
  // far stands in.
  p.done = p.total > 0 ? std::min(m_run->Progress(), p.total) : m_run->Counted();
  p.counting = p.total == 0;
  return p;
}

RowQueue::Batch RunController::Take(std::size_t maxRows) {
  if (!m_sink) return {};
  RowQueue::Batch batch = m_sink->Take(maxRows);
  // The queue goes on reporting `finished` after the end; testing m_busy keeps a later call from
  // joining a second time.
  if (batch.finished && m_busy) {
    m_worker.join();
    m_busy = false;
  }
  return batch;
}

void RunController::DropPlan() {
  // A plan run reads the plan on the worker, so it stays while a job is under way.
  if (!m_busy) m_plan.reset();
}

}  // namespace tamsor
