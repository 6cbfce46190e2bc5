// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/deleter.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/file_ops.h"
#include "engine/run_types.h"
#include "engine/whole_folder.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Each batch is one transaction (a few syncs of the disk); what a killed run had not yet recorded
// is still found through its recorded trash folders and the tag in its info files.
constexpr std::size_t kHistoryBatch = 4096;

// The failure with the system's own words for its errno, as rows give it.
Status InRowWords(const Status& s) {
  return s.ok() ? s : Status::Error(s.errnum(), ErrorText(s.errnum()));
}

}  // namespace

Status PermanentDeleter::Delete(int dirfd, const std::string& dirPath, const char* name,
                                Removal how, const FileStat* /*expected*/, TaskPool* pool,
                                long long /*treeUsage*/) {
  switch (how) {
    case Removal::kEmptyFolder:
      return InRowWords(m_fs.UnlinkAt(dirfd, name, AT_REMOVEDIR));
    case Removal::kTree:
      return RemoveFolderTree(m_fs, dirfd, dirPath, name, pool);
    case Removal::kEntry:
      break;
  }
  // A plain unlink never removes a directory (it fails with EISDIR).
  return InRowWords(m_fs.UnlinkAt(dirfd, name, 0));
}

// A thread of its own that writes the history's batches in order: each is a transaction, a few
// syncs of the disk, that the moves need not wait for.
class TrashDeleter::HistoryWriter {
 public:
  HistoryWriter() : m_thread([this] { Work(); }) {}
  ~HistoryWriter() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_ending = true;
    }
    m_queued.notify_one();
    m_thread.join();
  }
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  void Post(std::function<Status()> job) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_jobs.push_back(std::move(job));
    }
    m_queued.notify_one();
  }
  // Returns once every job posted has run: the first failure among them since the last call.
  Status Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    return std::exchange(m_failure, Status());
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_queued.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
      if (m_jobs.empty()) return;
      std::function<Status()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      m_busy = true;
      lock.unlock();
      const Status s = job();
      lock.lock();
      m_busy = false;
      if (!s.ok() && m_failure.ok()) m_failure = s;
      m_idle.notify_all();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_queued;
  std::condition_variable m_idle;
  std::deque<std::function<Status()>> m_jobs;
  bool m_busy = false;
  bool m_ending = false;
  Status m_failure;
  std::thread m_thread;  // last: it starts once the rest is made
};

TrashDeleter::TrashDeleter(FileSystem& fs, std::string historyPath)
    : m_fs(fs), m_historyPath(std::move(historyPath)) {}

TrashDeleter::~TrashDeleter() = default;

void TrashDeleter::Begin(const std::vector<std::string>& dirs, CleanSink& sink) {
  m_dirs = dirs;
  m_sink = &sink;
  m_writer.reset();
  m_trash.reset();
  m_history.reset();
  m_pending.clear();
  m_historyRunId = 0;
  m_historyFailed = false;
  m_otherTrashes.clear();
}

Status TrashDeleter::Delete(int dirfd, const std::string& dirPath, const char* name, Removal how,
                            const FileStat* expected, TaskPool* /*pool*/, long long treeUsage) {
  // Nothing is in an empty folder to be got back.
  if (how == Removal::kEmptyFolder) return InRowWords(m_fs.UnlinkAt(dirfd, name, AT_REMOVEDIR));
  TrashedEntry moved;
  Status s = Trash().MoveAt(dirfd, dirPath, name, &moved, expected,
                            how == Removal::kTree ? treeUsage : -1, how == Removal::kEntry);
  // What moved is recorded for undo (the Recycle Bin gives no name in it); so is what a failed
  // move left in the trash when it could not go back.
  if (s.ok() || !moved.name.empty()) Record(moved);
  return s;
}

TrashCan& TrashDeleter::Trash() {
  if (m_trash) return *m_trash;
  m_trash = std::make_unique<TrashCan>(m_fs, NewRunTag());
  auto opened =
      TrashHistory::Open(m_historyPath.empty() ? TrashHistory::DefaultPath() : m_historyPath);
  Status s = opened.status();
  m_history = std::move(opened).value();
  if (m_history) {
    // Absolute and with links resolved: undo puts back only what lies below these.
    std::vector<std::string> dirs;
    for (const std::string& dir : m_dirs) {
      std::string real = m_fs.RealPath(dir);
      dirs.push_back(real.empty() ? AbsoluteDirectory(m_fs, dir) : std::move(real));
    }
    s = m_history->BeginRun(dirs, static_cast<long long>(std::time(nullptr)), m_trash->runTag(),
                            &m_historyRunId);
  }
  if (!s.ok()) {
    m_history.reset();
    m_historyRunId = 0;
    m_historyFailed = true;
    if (m_sink)
      m_sink->OnWarning(Reason::Errno(ReasonCode::kHistoryUnwritable, s.errnum(), s.message()));
  }
  m_trash->onFirstUse = [this](const std::string& trashDir, bool home) {
    // A trash the user may not know of, made at the top of another file system: said once.
    if (!home) {
      m_otherTrashes.push_back(trashDir);
      if (m_sink) m_sink->OnWarning(Reason::Of(ReasonCode::kOtherTrash, trashDir));
    }
    // Recorded before anything moves there: where to look if the run never gets to say more.
    if (!m_history) return;
    SettleWriter();  // the history is written by one thread at a time
    if (Status st = m_history->AddTrashDir(m_historyRunId, trashDir); !st.ok() && m_sink) {
      m_sink->OnWarning(Reason::Errno(ReasonCode::kHistoryIncomplete, st.errnum(), st.message()));
    }
  };
  return *m_trash;
}

void TrashDeleter::Record(const TrashedEntry& entry) {
  if (!m_history) return;
  m_pending.push_back(entry);
  if (m_pending.size() >= kHistoryBatch) FlushHistory(true);
}

void TrashDeleter::ReportHistoryFailure(const Status& s) {
  if (s.ok() || m_historyFailed) return;
  m_historyFailed = true;
  if (m_sink)
    m_sink->OnWarning(Reason::Errno(ReasonCode::kHistoryIncomplete, s.errnum(), s.message()));
}

void TrashDeleter::SettleWriter() {
  if (m_writer) ReportHistoryFailure(m_writer->Wait());
}

void TrashDeleter::FlushHistory(bool meanwhile) {
  if (!m_history || m_pending.empty()) return;
  if (!meanwhile) {
    SettleWriter();
    ReportHistoryFailure(m_history->AddEntries(m_historyRunId, m_pending));
    m_pending.clear();
    return;
  }
  if (!m_writer) m_writer = std::make_unique<HistoryWriter>();
  m_writer->Post([history = m_history.get(), runId = m_historyRunId, batch = std::move(m_pending)] {
    return history->AddEntries(runId, batch);
  });
  m_pending.clear();
}

void TrashDeleter::End() {
  FlushHistory(false);
  SettleWriter();
  m_writer.reset();
  if (m_history) {
    m_history->FinishRun(m_historyRunId);
    HistoryRun run;
    bool found = false;
    if (!m_history->Run(m_historyRunId, &run, &found).ok() || !found) m_historyRunId = 0;
  }
  // A cache for other trash programs, which count the folders themselves without it: nothing
  // the user is told of.
  if (m_trash) m_trash->WriteDirectorySizes();
  m_trash.reset();
  m_history.reset();
  m_sink = nullptr;
}

std::unique_ptr<Deleter> MakeDeleter(DeleteMode mode, FileSystem& fs,
                                     const std::string& historyPath) {
  if (mode == DeleteMode::kTrash) return std::make_unique<TrashDeleter>(fs, historyPath);
  return std::make_unique<PermanentDeleter>(fs);
}

}  // namespace tamsor
