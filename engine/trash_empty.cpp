// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/trash_empty.h"

#include <cerrno>
#include <utility>

namespace tamsor {

Status FindInTrash(TrashHistory& history, TrashBin& bin, const std::vector<HistoryRun>& runs,
                   std::vector<RunInTrash>* found) {
  for (const HistoryRun& run : runs) {
    std::vector<HistoryEntry> entries;
    // On a failed read, found keeps the runs already appended.
    if (Status s = history.Entries(run.id, &entries); !s.ok()) return s;
    RunInTrash there{run, {}, 0};
    for (HistoryEntry& e : entries) {
      if (e.restored || e.emptied || !bin.Holds(e.entry)) continue;
      // The size is taken before e is moved into the item; EmptyFromTrash later counts this stored
      // value as freed and does not measure again.
      const long long bytes = bin.SizeOf(e.entry);
      there.bytes += bytes;
      there.items.push_back({std::move(e), bytes});
    }
    if (!there.items.empty()) found->push_back(std::move(there));
  }
  return Status::Ok();
}

InTrashTotals Totals(const std::vector<RunInTrash>& found) {
  InTrashTotals totals;
  for (const RunInTrash& r : found) {
    totals.entries += static_cast<long long>(r.items.size());
    totals.bytes += r.bytes;
  }
  return totals;
}

Status EmptyFromTrash(TrashHistory& history, TrashBin& bin, const std::vector<RunInTrash>& found,
                      CleanSink& sink, EmptyStats* stats, UndoControl* control) {
  if (control) control->total = Totals(found).entries;
  for (const RunInTrash& r : found) {
    std::vector<long long> gone;
    bool unsupported = false;
    for (const RunInTrash::Item& item : r.items) {
      if (control && control->stop.load()) {
        stats->stopped = true;
        // Leaves only the inner loop: what was already purged from this run is still recorded
        // below, before the outer loop ends.
        break;
      }
      const Status s = bin.Purge(item.entry.entry, r.run.tag);
      if (control) ++control->done;
      // An entry already gone joins the same batch, so FindInTrash will pass over it next time,
      // but it adds nothing to emptied or bytes.
      if (s.ok() || s.errnum() == ENOENT) {
        gone.push_back(item.entry.id);
        if (s.ok()) {
          ++stats->emptied;
          stats->bytes += item.bytes;
        }
        continue;
      }
      ++stats->failed;
      sink.AddLogRow(
          EntryRow(item.entry.entry.originalPath, RowKind::kFile, kOutcomeFailed, Reason::From(s)));
      if (s.errnum() == ENOTSUP) {  // the same for every entry
        unsupported = true;
        break;
      }
    }
    // Recorded once for each run, after its entries are purged, including those purged before a
    // stop or an unsupported trash. If recording fails, the bin's removals are still finished
    // before returning, as on the normal path.
    if (Status s = history.MarkEntries(gone, EntryState::kEmptied); !s.ok()) {
      bin.FinishRemovals();
      return s;
    }
    if (stats->stopped || unsupported) break;
  }
  // A cache other trash programs read: nothing the user is told of.
  bin.FinishRemovals();
  return Status::Ok();
}

}  // namespace tamsor
