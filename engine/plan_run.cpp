// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/plan_run.h"

#include <cerrno>
#include <string_view>

#include "engine/clean_run.h"
#include "engine/file_ops.h"
#include "engine/whole_folder.h"
#include "platform/dir_walk.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Runs a plan root by root. The folders leading to the entry at hand stay open from one entry
// to the next (a plan lists a folder's entries together), each opened from the one above it
// without following a link, so nothing outside a listed directory can be reached.
class PlanRunner {
 public:
  PlanRunner(RunContext& ctx, const CleanPlan& plan) : m_ctx(ctx), m_plan(plan), m_sink(ctx.sink) {}
  ~PlanRunner() { CloseFrom(0); }
  PlanRunner(const PlanRunner&) = delete;
  PlanRunner& operator=(const PlanRunner&) = delete;

  void Run() {
    std::uint32_t root = UINT32_MAX;
    bool rootOpen = false;
    std::size_t index = 0;
    for (const PlannedEntry& e : m_plan.entries) {
      if (m_ctx.Stopping()) break;
      NotesUpTo(index++);
      m_ctx.progress.fetch_add(1, std::memory_order_relaxed);
      if (m_plan.RootOf(e) != root) {
        root = m_plan.RootOf(e);
        rootOpen = OpenRoot(m_plan.roots[root]);
      }
      if (!rootOpen) continue;  // its one row says why
      m_plan.PathOf(e, &m_path);
      Delete(m_plan.roots[root], e);
    }
    // A stopped run still reports them: its totals count them.
    NotesUpTo(SIZE_MAX);
  }

 private:
  struct Level {
    std::string name;
    Handle dir;
  };

  // The preview's own rows that came before entries[index].
  void NotesUpTo(std::size_t index) {
    while (m_note < m_plan.notes.size() && m_plan.notes[m_note].before <= index) {
      m_sink.AddLogRow(m_plan.notes[m_note++].row);
    }
  }

  void CloseFrom(std::size_t depth) {
    while (m_levels.size() > depth) m_levels.pop_back();
  }

  bool OpenRoot(const PlanRoot& root) {
    CloseFrom(0);
    FileSystem& fs = m_ctx.fs;
    Handle dir;
    const Status opened = fs.OpenDirectoryAt(AT_FDCWD, root.path.c_str(), &dir);
    FileStat st{};
    if (!opened.ok() || !fs.StatAt(dir.get(), "", &st).ok() || st.st_dev != root.id.dev ||
        st.st_ino != root.id.ino) {
      // errnum 0: another folder than the preview saw.
      FailRoot(root.path, Reason::Errno(ReasonCode::kRootChanged, opened.errnum()));
      return false;
    }
    m_levels.push_back({std::string(), std::move(dir)});
    return true;
  }

  // Opens the folders from the listed directory down to `dir` (a path relative to it, empty
  // for the listed directory itself), reusing those already open: its handle in *fd.
  Status OpenDir(std::string_view dir, int* fd) {
    std::size_t depth = 1;
    std::size_t pos = 0;
    while (pos < dir.size()) {
      std::size_t end = dir.find(kPathSeparator, pos);
      if (end == std::string_view::npos) end = dir.size();
      const std::string_view name = dir.substr(pos, end - pos);
      if (depth < m_levels.size() && m_levels[depth].name != name) CloseFrom(depth);
      if (depth == m_levels.size()) {
        const std::string part(name);
        Handle opened;
        if (Status s = m_ctx.fs.OpenDirectoryAt(m_levels.back().dir.get(), part.c_str(), &opened);
            !s.ok()) {
          return s;
        }
        m_levels.push_back({part, std::move(opened)});
      }
      ++depth;
      pos = end + 1;
    }
    CloseFrom(depth);
    *fd = m_levels.back().dir.get();
    return {};
  }

  void Delete(const PlanRoot& root, const PlannedEntry& e) {
    FileSystem& fs = m_ctx.fs;
    // The entry's own name and the path of the folder holding it.
    const std::size_t slash = LastSeparator(m_path);
    const std::string_view parentPath = ParentPart(m_path, slash);
    m_name.assign(m_path, slash == std::string::npos ? 0 : slash + 1);
    const char* name = m_name.c_str();
    int parentFd = -1;
    Handle owned;  // the listed directory's parent, opened for it alone
    Status opened;
    if (m_path == root.path) {
      // The listed directory itself, emptied: removed from its parent, if it is still the one.
      CloseFrom(0);
      opened = fs.OpenDirectoryAt(AT_FDCWD, std::string(parentPath).c_str(), &owned);
      parentFd = owned.get();
    } else {
      const std::string_view rel = std::string_view(m_path).substr(
          IsPathSeparator(root.path.back()) ? root.path.size() : root.path.size() + 1);
      const std::size_t cut = LastSeparator(rel);
      opened = OpenDir(cut == std::string_view::npos ? std::string_view() : rel.substr(0, cut),
                       &parentFd);
    }
    if (!opened.ok()) {
      Skip(e, opened.errnum() == ENOENT
                  ? Reason::Of(ReasonCode::kGoneSincePreview)
                  : Reason::Errno(ReasonCode::kChangedSincePreview, opened.errnum()));
      return;
    }
    FileStat st{};
    if (Status seen = fs.StatAt(parentFd, name, &st); !seen.ok()) {
      Skip(e, seen.errnum() == ENOENT ? Reason::Of(ReasonCode::kGoneSincePreview)
                                      : Reason::Errno(ReasonCode::kSystem, seen.errnum()));
    } else if (!SameEntry(m_plan.IdentityOf(e), st)) {
      Skip(e, Reason::Of(ReasonCode::kReplacedSincePreview));
    } else if (e.kind() == kLogFolder && e.contained < 0) {
      // The removal itself is the emptiness test: whatever appeared in it since stays with it.
      const Status s = m_ctx.Remove(parentFd, std::string(parentPath), name, Removal::kEmptyFolder);
      if (!s.ok() && FolderNotEmpty(s)) {
        Skip(e, Reason::Of(ReasonCode::kNoLongerEmpty));
      } else {
        Done(e, s.ok(), s.ok() ? Reason() : Reason::From(s));
      }
    } else {
      // A folder removed whole takes what it holds now with it, as its rule says.
      const Status s = m_ctx.Remove(parentFd, std::string(parentPath), name,
                                    e.contained >= 0 ? Removal::kTree : Removal::kEntry, &st);
      Done(e, s.ok(), s.ok() ? Reason() : Reason::From(s));
    }
  }

  void Done(const PlannedEntry& e, bool ok, Reason error) {
    m_ctx.stats.Count(e.kind(), ok, e.bytes);
    LogRow row =
        EntryRow(m_path, e.kind(), ok ? kOutcomeSucceeded : kOutcomeFailed, std::move(error));
    if (ok) row.bytes = e.bytes;
    row.contained = e.contained;
    if (e.contained >= 0) row.why = Utf16ToUtf8(m_plan.rules[e.rule].name);
    m_sink.AddLogRow(row);
  }

  void Skip(const PlannedEntry& e, Reason reason) {
    ++m_ctx.stats.skipped;
    m_sink.AddLogRow(EntryRow(m_path, e.kind(), kOutcomeSkipped, std::move(reason)));
  }

  void FailRoot(const std::string& path, Reason reason) {
    m_ctx.stats.Count(kLogFolder, false, 0);
    m_sink.AddLogRow(EntryRow(path, kLogFolder, kOutcomeFailed, std::move(reason)));
  }

  RunContext& m_ctx;
  const CleanPlan& m_plan;
  CleanSink& m_sink;
  std::vector<Level> m_levels;  // [0] the listed directory, then the folders below it
  std::string m_path;           // the entry's path, reused for every entry
  std::string m_name;           // the entry's name, reused for every entry
  std::size_t m_note = 0;       // the next of the plan's notes to report
};

}  // namespace

void RunPlanEntries(RunContext& ctx, const CleanPlan& plan) {
  PlanRunner runner(ctx, plan);
  runner.Run();
}

}  // namespace tamsor
