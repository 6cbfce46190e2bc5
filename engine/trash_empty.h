// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Deleting for good what our runs moved into the trash, and only that.
#pragma once

#include <string>
#include <vector>

#include "engine/run_types.h"
#include "engine/undo.h"
#include "platform/status.h"
#include "platform/trash_history.h"

namespace tamsor {

// What one run left in the trash: its entries still there, each with its size.
struct RunInTrash {
  struct Item {
    HistoryEntry entry;
    long long bytes = 0;
  };
  HistoryRun run;
  std::vector<Item> items;
  long long bytes = 0;
};

// The entries of `runs` still in the trash, newest run first as given; runs with none are left
// out. Entries put back or emptied are not looked at.
Status FindInTrash(TrashHistory& history, TrashBin& bin, const std::vector<HistoryRun>& runs,
                   std::vector<RunInTrash>* found);

struct InTrashTotals {
  long long entries = 0;
  long long bytes = 0;
};
InTrashTotals Totals(const std::vector<RunInTrash>& found);

struct EmptyStats {
  long long emptied = 0;
  long long bytes = 0;  // of what was emptied
  long long failed = 0;
  bool stopped = false;
};

// Deletes each found entry from the trash for good, by its run's tag (an entry that now carries
// another's record is never touched), and records it emptied; one already gone is recorded too.
// Each failure is a 失败 row. Fails when the history cannot be written, with what was emptied
// so far recorded. With `control`, its counts follow the work and a stop ends it before the
// next entry.
Status EmptyFromTrash(TrashHistory& history, TrashBin& bin, const std::vector<RunInTrash>& found,
                      CleanSink& sink, EmptyStats* stats, UndoControl* control = nullptr);

}  // namespace tamsor
