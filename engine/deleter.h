// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/clean_plan.h"
#include "engine/reason.h"
#include "platform/file_system.h"
#include "platform/task_pool.h"
#include "platform/trash.h"
#include "platform/trash_history.h"

namespace tamsor {

class CleanSink;

// What a removal takes away: one entry that is not a directory, an empty folder, or a folder
// with everything in it.
enum class Removal { kEntry, kEmptyFolder, kTree };

// Whether removing an empty folder failed because something is in it (POSIX lets rmdir say
// so either way).
inline bool FolderNotEmpty(const Status& s) {
  return s.errnum() == ENOTEMPTY || s.errnum() == EEXIST;
}

// What a run does with each entry it deletes: the one way every deletion of a run goes. Made
// by the program for the run's DeleteMode (MakeDeleter) and handed to the run, which calls
// Begin, then Delete for each entry, then End, all on its own thread unless Parallel says
// Delete may be called from several threads at once.
class Deleter {
 public:
  virtual ~Deleter() = default;
  virtual DeleteMode mode() const = 0;
  // Whether Delete may run on several threads at once.
  virtual bool Parallel() const { return false; }
  // A run starts: its listed directories, and the sink that hears its warnings.
  virtual void Begin(const std::vector<std::string>& /*dirs*/, CleanSink& /*sink*/) {}
  // Deletes the entry `name` of the open directory `dirfd` (whose path is `dirPath`, empty
  // when the caller does not have it): an empty folder always for good (ENOTEMPTY, or EEXIST,
  // when something is in it), else as the back-end does. With `expected`, only that very entry
  // (same device and inode). `pool` (may be null) may help remove a tree. `treeUsage`: for a
  // tree, the space it takes as the run measured it, du's way; -1 when not measured.
  virtual Status Delete(int dirfd, const std::string& dirPath, const char* name, Removal how,
                        const FileStat* expected, TaskPool* pool, long long treeUsage) = 0;
  // The run has ended: what is kept about it is written.
  virtual void End() {}

  // After End: the history's id of the run (0 when it has none), whether the history misses
  // entries that were deleted, and the trash folders other than the home trash that were used.
  virtual long long HistoryRunId() const { return 0; }
  virtual bool HistoryIncomplete() const { return false; }
  virtual std::vector<std::string> OtherTrashes() const { return {}; }
};

// Deletes for good, through `fs`.
class PermanentDeleter : public Deleter {
 public:
  explicit PermanentDeleter(FileSystem& fs) : m_fs(fs) {}
  DeleteMode mode() const override { return DeleteMode::kPermanent; }
  bool Parallel() const override { return true; }
  Status Delete(int dirfd, const std::string& dirPath, const char* name, Removal how,
                const FileStat* expected, TaskPool* pool, long long treeUsage) override;

 private:
  FileSystem& m_fs;
};

// Moves files, links and whole trees into the trash, recorded in the history at `historyPath`
// (empty: TrashHistory::DefaultPath()) so that undo can put them back; empty folders go for
// good. The trash and the history are opened for the first entry that moves; when the history
// cannot be written the entries still move, with a warning.
class TrashDeleter : public Deleter {
 public:
  TrashDeleter(FileSystem& fs, std::string historyPath);
  ~TrashDeleter() override;
  DeleteMode mode() const override { return DeleteMode::kTrash; }
  void Begin(const std::vector<std::string>& dirs, CleanSink& sink) override;
  Status Delete(int dirfd, const std::string& dirPath, const char* name, Removal how,
                const FileStat* expected, TaskPool* pool, long long treeUsage) override;
  void End() override;
  long long HistoryRunId() const override { return m_historyRunId; }
  bool HistoryIncomplete() const override { return m_historyFailed; }
  std::vector<std::string> OtherTrashes() const override { return m_otherTrashes; }

 private:
  class HistoryWriter;
  TrashCan& Trash();
  void Record(const TrashedEntry& entry);
  // Writes the entries not yet in the history: on the writer's thread while the run goes on
  // (`meanwhile`), else here, once whatever it was given is written.
  void FlushHistory(bool meanwhile);
  // Says, once, that writing the history failed, here on the run's thread.
  void ReportHistoryFailure(const Status& s);
  // Waits for what the writer was given, and says how that went.
  void SettleWriter();

  FileSystem& m_fs;
  const std::string m_historyPath;
  std::vector<std::string> m_dirs;
  CleanSink* m_sink = nullptr;
  std::unique_ptr<TrashCan> m_trash;
  std::unique_ptr<TrashHistory> m_history;
  std::vector<TrashedEntry> m_pending;      // moved, not yet in the history
  std::unique_ptr<HistoryWriter> m_writer;  // made for the first batch written meanwhile
  long long m_historyRunId = 0;
  bool m_historyFailed = false;
  std::vector<std::string> m_otherTrashes;
};

// The back-end of `mode`: the one line where a program chooses how its run deletes.
std::unique_ptr<Deleter> MakeDeleter(DeleteMode mode, FileSystem& fs,
                                     const std::string& historyPath = {});

}  // namespace tamsor
