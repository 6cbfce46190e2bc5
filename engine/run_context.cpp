// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/run_context.h"

#include <cerrno>
#include <ctime>
#include <utility>

#include "engine/file_ops.h"
#include "engine/whole_folder.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Each batch is one transaction (a few syncs of the disk); what a killed run had not yet recorded
// is still found through its recorded trash folders and the tag in its info files.
constexpr std::size_t kHistoryBatch = 4096;

// The failure in the words rows use.
Status InRowWords(const Status& s) {
  return s.ok() ? s : Status::Error(s.errnum(), ErrorText(s.errnum()));
}

}  // namespace

RunContext::RunContext(FileSystem& fileSystem, const CleanRequest& runRequest, CleanSink& rowSink,
                       CleanStats& runStats, std::atomic<long long>& runProgress,
                       const std::atomic<bool>& stopFlag, CleanPlan* previewPlan)
    : fs(fileSystem),
      request(runRequest),
      sink(rowSink),
      stats(runStats),
      progress(runProgress),
      stop(stopFlag),
      plan(previewPlan) {}

Status RunContext::Remove(int dirfd, const std::string& dirPath, const char* name, Removal how,
                          const FileStat* expected) {
  if (how == Removal::kEmptyFolder) {
    return InRowWords(fs.UnlinkAt(dirfd, name, AT_REMOVEDIR));
  }
  if (request.recycle != 0) {
    TrashedEntry moved;
    Status s = Trash().MoveAt(dirfd, dirPath, name, &moved, expected);
    // What moved is recorded for undo (the Recycle Bin gives no name in it); so is what a
    // failed move left in the trash when it could not go back.
    if (s.ok() || !moved.name.empty()) Record(moved);
    return s;
  }
  if (how == Removal::kTree) return RemoveFolderTree(fs, dirfd, dirPath, name, Pool());
  // A plain unlink never removes a directory (it fails with EISDIR).
  return InRowWords(fs.UnlinkAt(dirfd, name, 0));
}

TaskPool* RunContext::Pool() {
  const int jobs = request.jobs > 0 ? request.jobs : DefaultJobs();
  if (!m_pool && jobs > 1) m_pool = std::make_unique<TaskPool>(jobs - 1);
  return m_pool.get();
}

TrashCan& RunContext::Trash() {
  if (m_trash) return *m_trash;
  m_trash = std::make_unique<TrashCan>(fs, NewRunTag());
  Status s;
  m_history = TrashHistory::Open(
      request.historyPath.empty() ? TrashHistory::DefaultPath() : request.historyPath, &s);
  if (m_history) {
    // Absolute and with links resolved: undo puts back only what lies below these.
    std::vector<std::string> dirs;
    for (const std::string& dir : request.dirs) {
      std::string real = fs.RealPath(dir);
      dirs.push_back(real.empty() ? AbsoluteDirectory(fs, dir) : std::move(real));
    }
    s = m_history->BeginRun(dirs, static_cast<long long>(std::time(nullptr)), m_trash->runTag(),
                            &m_historyRunId);
  }
  if (!s.ok()) {
    m_history.reset();
    m_historyRunId = 0;
    m_historyFailed = true;
    sink.OnWarning(Reason::Errno(ReasonCode::kHistoryUnwritable, s.errnum(), s.message()));
  }
  m_trash->onFirstUse = [this](const std::string& trashDir, bool home) {
    // A trash the user may not know of, made at the top of another file system: said once.
    if (!home) {
      m_otherTrashes.push_back(trashDir);
      sink.OnWarning(Reason::Of(ReasonCode::kOtherTrash, trashDir));
    }
    // Recorded before anything moves there: where to look if the run never gets to say more.
    if (!m_history) return;
    if (Status st = m_history->AddTrashDir(m_historyRunId, trashDir); !st.ok()) {
      sink.OnWarning(Reason::Errno(ReasonCode::kHistoryIncomplete, st.errnum(), st.message()));
    }
  };
  return *m_trash;
}

void RunContext::Record(const TrashedEntry& entry) {
  if (!m_history) return;
  m_pending.push_back(entry);
  if (m_pending.size() >= kHistoryBatch) FlushHistory();
}

void RunContext::FlushHistory() {
  if (!m_history || m_pending.empty()) return;
  if (Status s = m_history->AddEntries(m_historyRunId, m_pending); !s.ok() && !m_historyFailed) {
    m_historyFailed = true;
    sink.OnWarning(Reason::Errno(ReasonCode::kHistoryIncomplete, s.errnum(), s.message()));
  }
  m_pending.clear();
}

void RunContext::AddToPlan(std::string_view path, RowKind kind, std::u16string_view rule,
                           long long bytes, const FileStat& st, long long contained) {
  if (!m_planWriter) m_planWriter = std::make_unique<PlanWriter>(*plan);
  // The rule's own text, with a folder rule told apart from a file rule of the same text.
  m_ruleKey.assign(kind == kLogFolder ? u"/" : u"f");
  m_ruleKey.append(rule);
  auto it = m_ruleIndex.find(m_ruleKey);
  if (it == m_ruleIndex.end()) {
    it = m_ruleIndex.emplace(m_ruleKey, static_cast<std::uint32_t>(plan->rules.size())).first;
    plan->rules.push_back({std::u16string(rule), kind, {}});
  }
  if (!m_planWriter->Add(path, kind, it->second, bytes, contained, st)) {
    // Left out of the plan, it is not deleted either.
    if (!m_planFull) {
      m_planFull = true;
      sink.OnWarning(Reason::Of(ReasonCode::kPlanFull));
    }
    return;
  }
  for (PlanTotals* t :
       {&plan->totals, &plan->roots.back().totals, &plan->rules[it->second].totals}) {
    (kind == kLogFolder ? t->folders : t->files) += 1;
    t->bytes += bytes;
  }
}

void RunContext::Finish() {
  FlushHistory();
  if (m_history) {
    m_history->FinishRun(m_historyRunId);
    HistoryRun run;
    bool found = false;
    if (!m_history->Run(m_historyRunId, &run, &found).ok() || !found) m_historyRunId = 0;
  }
  m_trash.reset();
  m_history.reset();
}

}  // namespace tamsor
