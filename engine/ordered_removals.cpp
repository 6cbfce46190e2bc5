// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/ordered_removals.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/whole_folder.h"

namespace tamsor {

namespace {

// Removals one task makes in a row: enough to outweigh waking a thread for it, few enough that
// the other threads get work when a folder holds many.
constexpr std::size_t kBatchRemovals = 64;
// Directories held open by batches not yet passed on.
constexpr std::size_t kMaxHandles = kRemovalHandles;
// Batches of removals not yet passed on.
constexpr std::size_t kMaxBatches = 16;
// Branches not yet passed on: each holds no handle of this queue's, and a slow one ahead of
// the others should not keep the run's threads from the next folders.
constexpr std::size_t kMaxBranches = 64;

enum RowState : unsigned char {
  kReady,       // finished when given
  kToRemove,    // for the batch's task to remove
  kRemoved,     // the task removed it
  kNotRemoved,  // the task could not
  kDropped      // not removed (the run stopped, or a folder not empty): no row
};

}  // namespace

// A folder walked elsewhere: its rows as it gives them (guarded by the queue's m_doneMutex),
// and what it counted.
struct OrderedRemovals::Branch {
  BranchWalk walk;
  std::vector<LogRow> rows;
  std::vector<Reason> warnings;
  CleanStats stats;
};

// Where a branch's walk reports: its rows go to the queue in groups, so that the thread passing
// them on wakes once a group rather than once a row.
class OrderedRemovals::BranchSink final : public CleanSink {
 public:
  BranchSink(OrderedRemovals& queue, Branch& branch) : m_queue(queue), m_branch(branch) {}
  void AddLogRow(const LogRow& row) override {
    m_rows.push_back(row);
    if (m_rows.size() >= kBranchRows) Flush();
  }
  void OnWarning(const Reason& warning) override { m_branch.warnings.push_back(warning); }
  void Flush() {
    if (m_rows.empty()) return;
    {
      std::lock_guard<std::mutex> lock(m_queue.m_doneMutex);
      for (LogRow& row : m_rows) m_branch.rows.push_back(std::move(row));
    }
    m_rows.clear();
    m_queue.m_doneCv.notify_all();
  }

 private:
  static constexpr std::size_t kBranchRows = 256;
  OrderedRemovals& m_queue;
  Branch& m_branch;
  std::vector<LogRow> m_rows;
};

struct OrderedRemovals::Batch {
  struct Item {
    std::size_t row;
    std::size_t dir;  // into dirs
    Removal how;
    bool measure;
    std::string name;
  };
  std::uint64_t id = 0;
  std::vector<LogRow> rows;
  std::vector<unsigned char> states;  // a RowState per row
  std::vector<Item> items;            // the removals, in row order
  struct Dir {
    int fd = -1;
    Handle own;      // a copy of the walk's handle, or
    DirKeeper keep;  // the walk's, held open
  };
  std::vector<Dir> dirs;  // where they are
  // A folder whose contents went in earlier batches: its task is given once those are done.
  bool waits = false;
  std::uint64_t since = 0;           // the batches from this one on hold what the folder held
  std::unique_ptr<Branch> branch;    // a folder walked elsewhere, instead of removals
  bool started = false;              // its task has been given
  std::atomic<bool> claimed{false};  // a thread has begun it: its task's, or one that waits
  std::atomic<bool> done{false};
};

OrderedRemovals::OrderedRemovals(RunContext& ctx) : m_ctx(ctx) {
  if (ctx.request.dryRun || !ctx.deleter.Parallel()) return;
  if (TaskPool* pool = ctx.Pool()) m_group = std::make_unique<TaskPool::Group>(*pool);
}

OrderedRemovals::~OrderedRemovals() {
  Drain();
}

OrderedRemovals::Batch& OrderedRemovals::OpenBatch() {
  if (!m_open) {
    m_batches.push_back(std::make_shared<Batch>());
    m_batches.back()->id = m_nextId++;
    m_open = true;
  }
  return *m_batches.back();
}

std::uint64_t OrderedRemovals::Mark() const {
  return m_open ? m_batches.back()->id : m_nextId;
}

void OrderedRemovals::Add(LogRow row) {
  if (m_batches.empty()) {
    m_ctx.sink.AddLogRow(row);
    return;
  }
  Batch& batch = OpenBatch();
  batch.rows.push_back(std::move(row));
  batch.states.push_back(kReady);
}

bool OrderedRemovals::TakeHandle(Batch& batch, int dirfd, const DirKeeper* keep) {
  if (!batch.dirs.empty() && !m_dirChanged) return true;
  Batch::Dir dir;
  if (keep && *keep) {
    dir.fd = dirfd;
    dir.keep = *keep;
  } else if (m_ctx.fs.Duplicate(dirfd, &dir.own).ok()) {
    dir.fd = dir.own.get();
  } else {
    return false;
  }
  batch.dirs.push_back(std::move(dir));
  ++m_handles;
  m_dirChanged = false;
  return true;
}

namespace {

// Looks at the entry for its size when asked to, then removes it: the one look a file pays for
// its row's size, made where the removal runs.
Status MeasureAndRemove(RunContext& ctx, int dirfd, const char* name, Removal how, bool measure,
                        LogRow& row) {
  if (measure) {
    FileStat st{};
    if (const Status seen = ctx.fs.StatAt(dirfd, name, &st); !seen.ok()) {
      return Status::Error(seen.errnum(), {});
    }
    row.bytes = FreedBytes(st);
  }
  return ctx.Remove(dirfd, {}, name, how);
}

}  // namespace

void OrderedRemovals::RemoveNow(int dirfd, const char* name, Removal how, LogRow row,
                                bool measure) {
  const Status s = MeasureAndRemove(m_ctx, dirfd, name, how, measure, row);
  if (how == Removal::kEmptyFolder && !s.ok() && FolderNotEmpty(s)) {
    return;
  }
  row.outcome = s.ok() ? kOutcomeSucceeded : kOutcomeFailed;
  if (!s.ok()) {
    row.reason = Reason::From(s);
    row.bytes = 0;
  }
  m_ctx.stats.Count(row.kind, s.ok(), row.bytes);
  Add(std::move(row));
}

std::uint64_t OrderedRemovals::AddRemoval(int dirfd, const DirKeeper* keep, const char* name,
                                          LogRow row, bool measure) {
  if (m_open) {
    const Batch& open = *m_batches.back();
    if (open.items.size() >= kBatchRemovals || (m_dirChanged && m_handles >= kMaxHandles)) {
      Submit();
    }
  }
  while (m_dirChanged && m_handles >= kMaxHandles && !m_batches.empty()) WaitForHead();
  Batch& batch = OpenBatch();
  if (!TakeHandle(batch, dirfd, keep)) {
    // No handle of its own to give away: removed here and now.
    RemoveNow(dirfd, name, Removal::kEntry, std::move(row), measure);
    return 0;
  }
  batch.items.push_back({batch.rows.size(), batch.dirs.size() - 1, Removal::kEntry, measure, name});
  batch.rows.push_back(std::move(row));
  batch.states.push_back(kToRemove);
  return batch.id;
}

std::uint64_t OrderedRemovals::AddFolderRemoval(int dirfd, const DirKeeper* keep, const char* name,
                                                LogRow row, std::uint64_t since) {
  // What the folder held is all in the open batch, removed before it by the same task.
  const bool inOpen = m_open && m_batches.back()->id == since && m_handles < kMaxHandles;
  if (!inOpen) {
    Submit();
    while (m_handles >= kMaxHandles && !m_batches.empty()) WaitForHead();
  }
  m_dirChanged = true;  // the folder's parent, not the folder
  Batch& batch = OpenBatch();
  if (!TakeHandle(batch, dirfd, keep)) {
    // Removed here and now, once what it held is gone.
    Drain();
    RemoveNow(dirfd, name, Removal::kEmptyFolder, std::move(row), false);
    return 0;
  }
  batch.items.push_back(
      {batch.rows.size(), batch.dirs.size() - 1, Removal::kEmptyFolder, false, name});
  batch.rows.push_back(std::move(row));
  batch.states.push_back(kToRemove);
  const std::uint64_t id = batch.id;
  if (!inOpen) {
    // Removing a folder can wait for the disk as long as many files: a task of its own, given
    // once the batches holding what the folder held are done (StartWaiting).
    batch.waits = true;
    batch.since = since;
    m_open = false;
    PassReady();
    while (TooMany()) WaitForHead();
  }
  return id;
}

std::uint64_t OrderedRemovals::AddBranch(BranchWalk walk) {
  Submit();
  Batch& batch = OpenBatch();
  m_open = false;
  batch.branch = std::make_unique<Branch>();
  batch.branch->walk = std::move(walk);
  ++m_branches;
  batch.started = true;
  Give(m_batches.back());
  m_dirChanged = true;
  const std::uint64_t id = batch.id;
  while (TooMany()) WaitForHead();
  return id;
}

void OrderedRemovals::RunBatch(Batch& batch) {
  if (batch.branch) {
    Branch& branch = *batch.branch;
    BranchSink sink(*this, branch);
    branch.walk(sink, branch.stats);
    sink.Flush();
    {
      std::lock_guard<std::mutex> lock(m_doneMutex);
      batch.done.store(true, std::memory_order_release);
    }
    m_doneCv.notify_all();
    return;
  }
  for (const Batch::Item& item : batch.items) {
    unsigned char& state = batch.states[item.row];
    if (m_ctx.Stopping()) {
      state = kDropped;
      continue;
    }
    const Status s = MeasureAndRemove(m_ctx, batch.dirs[item.dir].fd, item.name.c_str(), item.how,
                                      item.measure, batch.rows[item.row]);
    if (s.ok()) {
      state = kRemoved;
    } else if (item.how == Removal::kEmptyFolder && FolderNotEmpty(s)) {
      state = kDropped;  // something is left in it: it stays, with no row
    } else {
      batch.rows[item.row].reason = Reason::From(s);
      state = kNotRemoved;
    }
  }
  // Let go here: the last handle of a removed folder frees it, which waits for the disk.
  for (Batch::Dir& dir : batch.dirs) {
    dir.own.Close();
    dir.keep.reset();
  }
  {
    std::lock_guard<std::mutex> lock(m_doneMutex);
    batch.done.store(true, std::memory_order_release);
  }
  m_doneCv.notify_all();
}

void OrderedRemovals::StartWaiting() {
  for (auto it = m_batches.begin(); it != m_batches.end(); ++it) {
    Batch& batch = **it;
    if (!batch.waits || batch.started) continue;
    const bool ready = std::all_of(m_batches.begin(), it, [&batch](const auto& prior) {
      return prior->id < batch.since || prior->done.load(std::memory_order_acquire);
    });
    if (!ready) continue;
    batch.started = true;
    Give(*it);
  }
}

bool OrderedRemovals::TooMany() const {
  return m_batches.size() - m_branches > kMaxBatches || m_branches > kMaxBranches;
}

void OrderedRemovals::Give(const std::shared_ptr<Batch>& batch) {
  m_group->Run([this, b = batch] {
    if (!b->claimed.exchange(true)) RunBatch(*b);
  });
}

void OrderedRemovals::Submit() {
  if (!m_open) return;
  m_open = false;
  Batch* batch = m_batches.back().get();
  if (batch->items.empty()) {
    batch->done.store(true);
  } else {
    batch->started = true;
    Give(m_batches.back());
  }
  PassReady();
  while (TooMany()) WaitForHead();
}

void OrderedRemovals::WaitForHead() {
  StartWaiting();
  const Batch& head = *m_batches.front();
  // Rather than wait, the walk's thread removes too: it takes the oldest batch no thread has
  // begun, so a run with few threads keeps them all removing.
  while (!head.done.load(std::memory_order_acquire)) {
    const auto idle = std::find_if(m_batches.begin(), m_batches.end(), [](const auto& b) {
      return b->started && !b->claimed.load(std::memory_order_relaxed);
    });
    if (idle == m_batches.end() || (*idle)->claimed.exchange(true)) break;
    RunBatch(**idle);
  }
  {
    // A branch's rows are passed on as they come, not all at its end.
    std::unique_lock<std::mutex> lock(m_doneMutex);
    m_doneCv.wait(lock, [&head] {
      return head.done.load(std::memory_order_acquire) ||
             (head.branch && !head.branch->rows.empty());
    });
  }
  PassReady();
}

void OrderedRemovals::PassReady() {
  StartWaiting();
  while (!m_batches.empty()) {
    Batch& head = *m_batches.front();
    const bool isOpen = m_open && m_batches.size() == 1;
    if (head.branch) {
      if (!PassBranch(head)) break;
    } else if (isOpen ? !head.items.empty() : !head.done.load(std::memory_order_acquire)) {
      break;
    }
    Pass(head);
    m_handles -= head.dirs.size();
    if (head.branch) --m_branches;
    m_batches.pop_front();
    if (isOpen) m_open = false;
  }
  StartWaiting();
}

bool OrderedRemovals::PassBranch(Batch& head) {
  Branch& branch = *head.branch;
  std::vector<LogRow> rows;
  bool done = false;
  {
    std::lock_guard<std::mutex> lock(m_doneMutex);
    done = head.done.load(std::memory_order_acquire);
    rows.swap(branch.rows);
  }
  for (const LogRow& row : rows) m_ctx.sink.AddLogRow(row);
  if (!done) return false;
  for (const Reason& warning : branch.warnings) m_ctx.sink.OnWarning(warning);
  CleanStats& stats = m_ctx.stats;
  stats.total += branch.stats.total;
  stats.files += branch.stats.files;
  stats.folders += branch.stats.folders;
  stats.succeeded += branch.stats.succeeded;
  stats.failed += branch.stats.failed;
  stats.bytes += branch.stats.bytes;
  stats.skipped += branch.stats.skipped;
  return true;
}

void OrderedRemovals::Pass(Batch& batch) {
  for (std::size_t i = 0; i < batch.rows.size(); ++i) {
    LogRow& row = batch.rows[i];
    const unsigned char state = batch.states[i];
    if (state == kDropped) continue;
    if (state != kReady) {
      const bool ok = state == kRemoved;
      row.outcome = ok ? kOutcomeSucceeded : kOutcomeFailed;
      if (!ok) row.bytes = 0;
      m_ctx.stats.Count(row.kind, ok, row.bytes);
    }
    m_ctx.sink.AddLogRow(row);
  }
}

void OrderedRemovals::DrainTo(std::uint64_t removal) {
  if (removal == 0) return;
  if (m_open && m_batches.back()->id <= removal) Submit();
  while (!m_batches.empty() && m_batches.front()->id <= removal) WaitForHead();
}

void OrderedRemovals::Drain() {
  Submit();
  while (!m_batches.empty()) WaitForHead();
  if (m_group) m_group->Wait();
}

}  // namespace tamsor
