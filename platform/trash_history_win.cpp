// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Windows keeps no history of runs yet (SQLite is not part of the Windows build): opening it
// says so, the run warns once, and what went can be restored from the Recycle Bin itself.
#include <cerrno>

#include "platform/trash_history.h"

namespace tamsor {

namespace {

Status NoHistory() {
  return Status::Error(ENOSYS,
                       "runs are not recorded for undo on Windows yet; restore them from the "
                       "Recycle Bin");
}

}  // namespace

TrashHistory::~TrashHistory() = default;

std::string TrashHistory::DefaultPath() {
  return {};
}

std::unique_ptr<TrashHistory> TrashHistory::Open(const std::string& /*path*/, Status* status) {
  *status = NoHistory();
  return nullptr;
}

// No object is ever made, so none of these is reached; they exist for the callers to link.
Status TrashHistory::BeginRun(const std::vector<std::string>&, long long, const std::string&,
                              long long*) {
  return NoHistory();
}
Status TrashHistory::AddTrashDir(long long, const std::string&) { return NoHistory(); }
Status TrashHistory::AddEntries(long long, const std::vector<TrashedEntry>&) { return NoHistory(); }
Status TrashHistory::FinishRun(long long) { return NoHistory(); }
Status TrashHistory::MarkRestored(const std::vector<long long>&) { return NoHistory(); }
Status TrashHistory::Runs(std::vector<HistoryRun>*) { return NoHistory(); }
Status TrashHistory::Run(long long, HistoryRun*, bool*) { return NoHistory(); }
Status TrashHistory::Entries(long long, std::vector<HistoryEntry>*) { return NoHistory(); }
Status TrashHistory::TrashDirs(long long, std::vector<std::string>*) { return NoHistory(); }

}  // namespace tamsor
