// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <atomic>
#include <string>

#include "engine/clean_run.h"
#include "platform/status.h"
#include "platform/trash_history.h"

namespace tamsor {

struct UndoStats {
  long long restored = 0;
  long long failed = 0;
  long long gone = 0;    // no longer in the trash (emptied, or restored by another program)
  bool stopped = false;  // asked to stop: what was not reached stays in the trash
};

// How far an undo has got, and a way to stop it between entries; read and set from any thread.
struct UndoControl {
  std::atomic<long long> done{0};
  std::atomic<long long> total{0};  // the entries to look at, once known
  std::atomic<bool> stop{false};
};

// How many of the run's recorded entries are still in the trash.
Status CountRestorable(TrashHistory& history, TrashBin& bin, const HistoryRun& run,
                       long long* count);

// Whether every entry of the run has been put back (or found gone) by an undo, or emptied from
// the trash.
bool RunUndone(const HistoryRun& run);

// The newest run when it still has entries to put back, else 0; an earlier run is never
// chosen for it. *lastUndone (when given): the newest run when it is undone, else 0; *emptied
// (when given): whether that run's entries were emptied from the trash rather than put back.
Status LastUndoableRun(TrashHistory& history, long long* runId, long long* lastUndone = nullptr,
                       bool* emptied = nullptr);

// Puts back every entry of the run that is still in the trash, to its original path (missing
// folders are made again), never replacing anything: an occupied path is a failed row and the
// entry stays in the trash. One row per entry: put back, or 失败 with why (an entry no longer
// in the trash counts in `gone` too). A run that was killed before it could finish also gets
// back what it moved after its last recorded batch: those are found by the run's tag in its
// trash folders, and put back only to a path inside one of the run's listed directories.
// What was put back is recorded as the undo goes, in batches, each marked before it is moved: an
// entry an earlier undo marked but, killed, never recorded, and now found at its original path
// rather than in the trash, is a skipped row ("already back in its place"), not a failure.
// Fails (nothing done) when the run is unknown (ENOENT) or the history cannot be read; stops, with
// what it put back so far still in place, when a batch cannot be recorded. Entries come back out of
// `bin`; every other file-system call goes through `fs`. With `control`, its counts follow the work
// and a stop asked for ends it before the next entry, or the next group where the bin puts many
// back at once (what was put back stays put back; the rest can be undone later).
Status UndoRun(TrashHistory& history, TrashBin& bin, long long runId, CleanSink& sink,
               UndoStats* stats, FileSystem& fs, UndoControl* control = nullptr);

}  // namespace tamsor
