// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "engine/clean_run.h"
#include "platform/status.h"
#include "platform/trash_history.h"

namespace tamsor {

struct UndoStats {
  long long restored = 0;
  long long failed = 0;
  long long gone = 0;  // no longer in the trash (emptied, or restored by another program)
};

// "共恢复文件和目录：N 个；失败：N 个；已不在回收站：N 个；"
std::u16string FormatUndoSummary(const UndoStats& stats);

// How many of the run's recorded entries are still in the trash.
Status CountRestorable(TrashHistory& history, const HistoryRun& run, long long* count);

// The newest run that still has entries not put back; 0 when there is none.
Status LastUndoableRun(TrashHistory& history, long long* runId);

// Puts back every entry of the run that is still in the trash, to its original path (missing
// folders are made again), never replacing anything: an occupied path is a failed row and the
// entry stays in the trash. One row per entry put back or not (entries no longer in the trash
// are only counted). A run that was killed before it could finish also gets back what it moved
// after its last recorded batch: those are found by the run's tag in its trash folders.
// Fails (nothing done) when the run is unknown or the history cannot be read.
// Every file-system call goes through `fs`.
Status UndoRun(TrashHistory& history, long long runId, ICleanSink& sink, UndoStats* stats,
               FileSystem& fs = CurrentFileSystem());

}  // namespace tamsor
