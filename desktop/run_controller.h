// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/row_queue.h"
#include "engine/clean_run.h"
#include "engine/trash_empty.h"
#include "engine/undo.h"

// The desktop program's behaviour without a toolkit: any face (the Qt windows, the Windows
// ones) shows its state and forwards the user's input to it.
namespace tamsor {

enum class JobKind { kNone, kPreview, kScan, kPlanRun, kUndo, kTrashSurvey, kEmptyTrash };

// The main window's jobs, one at a time on a worker thread: a preview, whose plan is kept to be
// run; a run without a preview; the run of the last preview's plan; an undo; a look at what our
// runs left in the trash, kept to be emptied; emptying it. It keeps the
// progress, takes the stop, and queues the rows for the log. Every call comes from the window's
// thread, but Stop and Busy, which may come from any.
class RunController {
 public:
  // Every file-system call of the jobs goes through `fs`; `historyPath` (empty: the default)
  // is where trash runs are recorded and undo reads them.
  explicit RunController(FileSystem& fs, std::string historyPath = {});
  ~RunController();  // stops a job under way and waits for it
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // Each starts a job and returns true, or returns false and does nothing while one is under
  // way. A preview queues only what went wrong (the preview shows the rest); StartPlanRun
  // needs a plan from the last preview.
  bool StartPreview(const CleanRequest& request);
  bool StartScan(const CleanRequest& request);
  bool StartPlanRun();
  bool StartUndo(long long runId);
  // What every run left in the trash is found (inTrash) and kept; StartEmptyTrash then deletes
  // that, and nothing found later, for good.
  bool StartTrashSurvey();
  bool StartEmptyTrash();
  // The last trash run that can be undone: its id (0: none) and how many of its entries are
  // still in the trash; the status when the history cannot be read.
  struct Undoable {
    long long runId = 0;
    long long entries = 0;
  };
  Result<Undoable> LastUndoable() const;
  // Asks the job under way to stop: it ends after the entry at hand, with its summary.
  void Stop();
  // Stops the job under way and waits for it; what it queued is dropped.
  void StopAndWait();
  bool Busy() const { return m_busy.load(); }
  // The job under way, or the last one after it has finished.
  JobKind job() const { return m_job.load(); }

  struct Progress {
    long long done = 0;
    long long total = 0;    // 0 while it is not known
    bool counting = false;  // a run counting what it will look at (done: counted so far)
  };
  Progress progress() const;

  // What was reported since the last call, at most `maxRows` rows of it (the rest waits;
  // `finished`, the job ended and its worker joined, comes only with the last rows).
  RowQueue::Batch Take(std::size_t maxRows);

  // After a job. The plan of the last preview (null when there is none); it stays until the
  // next preview, or DropPlan.
  const CleanPlan* plan() const { return m_plan.get(); }
  const CleanRequest& planRequest() const { return m_planRequest; }
  void DropPlan();
  bool stopped() const { return m_stopped.load(); }
  const CleanStats& stats() const { return m_run->Stats(); }
  // How the last run deleted: into the trash or for good.
  DeleteMode mode() const { return m_mode; }
  // Why the scheme of the last run or preview could not be used; empty when it could.
  const Reason& schemeProblem() const { return m_run->SchemeProblem(); }
  // The history's id of the last run when it moved anything into the trash, else 0.
  long long historyRunId() const { return m_run->HistoryRunId(); }
  const UndoStats& undoStats() const { return m_undoStats; }
  // Why the last undo, survey or emptying could not be done (ENOENT: no such run); ok when it
  // was.
  const Status& undoStatus() const { return m_undoStatus; }
  // What the last survey found.
  InTrashTotals inTrash() const { return Totals(m_inTrash); }
  const EmptyStats& emptyStats() const { return m_emptyStats; }

 private:
  bool Begin(JobKind job, bool previewOnly);
  bool TrashJob() const {
    const JobKind job = m_job.load();
    return job == JobKind::kUndo || job == JobKind::kTrashSurvey || job == JobKind::kEmptyTrash;
  }
  // Starts a job on the history and the trash, with m_undo reset.
  bool StartTrashJob(JobKind job, std::function<Status(TrashHistory&, TrashBin&)> work);
  void Launch(std::function<void()> work);

  FileSystem& m_fs;
  const std::string m_historyPath;
  // A run of its own for each job: a stop asked of one never reaches the next.
  std::unique_ptr<CleanRun> m_run;
  std::unique_ptr<RowQueue> m_sink;
  std::thread m_worker;
  std::atomic<bool> m_busy{false};
  std::atomic<JobKind> m_job{JobKind::kNone};
  std::atomic<bool> m_stopped{false};
  std::unique_ptr<CleanPlan> m_plan;
  CleanRequest m_planRequest;
  DeleteMode m_mode = DeleteMode::kTrash;
  // Undo's and emptying's progress and stop.
  UndoControl m_undo;
  UndoStats m_undoStats;
  Status m_undoStatus;
  std::vector<RunInTrash> m_inTrash;
  EmptyStats m_emptyStats;
};

}  // namespace tamsor
