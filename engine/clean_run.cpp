// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/clean_run.h"

#include "engine/dotnet_output.h"
#include "engine/project_text.h"
#include "engine/vc_project.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/build_evidence.h"
#include "engine/decide.h"
#include "engine/dotnet_output.h"
#include "engine/file_kind.h"
#include "engine/file_ops.h"
#include "engine/ordered_removals.h"
#include "engine/plan_run.h"
#include "engine/whole_folder.h"
#include "platform/dir_walk.h"
#include "platform/file_system.h"
#include "platform/git_index.h"
#include "platform/text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/default_scheme.h"
#include "scheme/glob.h"
#include "scheme/scheme.h"
#include "scheme/scheme_check.h"

namespace tamsor {

namespace {

// The exclusion without its leading "./" parts.
std::string_view WithoutDotSlash(std::string_view glob) {
  while (glob.starts_with("./") || (kPathSeparator != '/' && glob.size() >= 2 && glob[0] == '.' &&
                                    glob[1] == kPathSeparator)) {
    glob.remove_prefix(2);
    while (!glob.empty() && (glob.front() == '/' || glob.front() == kPathSeparator)) {
      glob.remove_prefix(1);
    }
  }
  return glob;
}

std::string Slashed(std::string path) {
  if (kPathSeparator != '/') std::replace(path.begin(), path.end(), kPathSeparator, '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The absolute exclusion as a path glob from the listed directory `dir`, or "" when it is not
// inside it (by the directory's path as given, or with its links resolved).
std::string ExcludeInside(FileSystem& fs, const std::string& dir, const std::string& glob) {
  const std::string wanted = Slashed(glob);
  for (const std::string& base : {AbsoluteDirectory(fs, dir), Slashed(fs.RealPath(dir))}) {
    if (base.empty()) continue;
    const std::string prefix = base == "/" ? base : base + "/";
    if (wanted.size() > prefix.size() && wanted.starts_with(prefix)) {
      return std::string(WithoutDotSlash(wanted.substr(prefix.size())));
    }
  }
  return {};
}

bool HasDotDotPart(std::string_view glob) {
  const std::string path = Slashed(std::string(glob));
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (std::string_view(path.data() + pos, end - pos) == "..") return true;
    pos = end + 1;
  }
  return false;
}

}  // namespace

std::string AbsoluteDirectory(FileSystem& fs, const std::string& dir) {
  std::string path = dir;
  if (!IsAbsolutePath(path)) {
    const std::string here = fs.RealPath(".");
    if (here.empty()) return {};
    path = here + "/" + path;
  }
  path = Slashed(path);
  std::string out;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + pos, end - pos);
    if (part != "." && !(part.empty() && pos > 0)) {
      if (pos > 0) out += '/';
      out += part;
    }
    pos = end + 1;
  }
  return out;
}

Reason CheckExcludes(FileSystem& fs, const std::vector<std::string>& dirs,
                     const std::vector<std::string>& excludes) {
  for (const std::string& glob : excludes) {
    if (WithoutDotSlash(glob).empty()) {
      return Reason::Of(ReasonCode::kExcludeEmpty, glob);
    }
    if (HasDotDotPart(glob)) {
      return Reason::Of(ReasonCode::kExcludeDotDot, glob);
    }
    if (!IsAbsolutePath(glob)) continue;
    const bool inside = std::any_of(dirs.begin(), dirs.end(), [&fs, &glob](const std::string& d) {
      std::string dir = d;
      StripTrailingSeparators(dir);
      return !ExcludeInside(fs, dir, glob).empty();
    });
    if (!inside) {
      return Reason::Of(ReasonCode::kExcludeOutside, glob);
    }
  }
  return {};
}

Reason ResolveRelativeExcludes(FileSystem& fs, const std::vector<std::string>& dirs,
                               std::vector<std::string>* excludes) {
  for (std::string& glob : *excludes) {
    if (IsAbsolutePath(glob) || HasDotDotPart(glob)) continue;
    const std::string path = Slashed(std::string(WithoutDotSlash(glob)));
    // A bare name is a name at any depth, not a path.
    if (path.size() == glob.size() && path.find('/') == std::string::npos) continue;
    // The folders it names before any wildcard, and what follows them.
    std::size_t literal = 0;
    for (std::size_t at = 0; at <= path.size();) {
      std::size_t end = path.find('/', at);
      if (end == std::string::npos) end = path.size();
      if (path.find_first_of("*?[", at) < end) break;
      literal = end;
      at = end + 1;
    }
    if (literal == 0) continue;
    const std::string named = path.substr(0, literal);
    FileStat st{};
    const bool below = std::any_of(dirs.begin(), dirs.end(), [&](const std::string& dir) {
      return fs.StatAt(AT_FDCWD, (Slashed(dir) + "/" + named).c_str(), &st).ok();
    });
    if (below || !fs.StatAt(AT_FDCWD, named.c_str(), &st).ok()) continue;
    const std::string real = fs.RealPath(named);
    const std::string meant = real + path.substr(literal);
    const bool inside =
        !real.empty() && std::any_of(dirs.begin(), dirs.end(), [&](const std::string& d) {
          std::string dir = d;
          StripTrailingSeparators(dir);
          return !ExcludeInside(fs, dir, meant).empty();
        });
    if (!inside) return Reason::Of(ReasonCode::kExcludeOutside, glob);
    glob = meant;
  }
  return {};
}

std::vector<NestedListing> NestedListings(FileSystem& fs, const std::vector<std::string>& dirs) {
  std::vector<std::string> real;
  for (const std::string& dir : dirs) real.push_back(Slashed(fs.RealPath(dir)));
  const auto holds = [](const std::string& outer, const std::string& inner) {
    return inner.size() > outer.size() && inner.starts_with(outer) &&
           (outer == "/" || inner[outer.size()] == '/');
  };
  std::vector<NestedListing> nested;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    if (real[i].empty()) continue;
    // The outermost listing that holds it; of two listings of one folder, the first.
    std::size_t outer = dirs.size();
    for (std::size_t j = 0; j < dirs.size(); ++j) {
      if (j == i || real[j].empty()) continue;
      if (!holds(real[j], real[i]) && !(real[j] == real[i] && j < i)) continue;
      if (outer == dirs.size() || real[j].size() < real[outer].size()) outer = j;
    }
    if (outer != dirs.size()) nested.push_back({i, outer, real[outer] == real[i]});
  }
  return nested;
}

std::vector<std::string> WalkedListings(FileSystem& fs, const std::vector<std::string>& dirs) {
  const std::vector<NestedListing> nested = NestedListings(fs, dirs);
  std::vector<std::string> walked;
  std::size_t next = 0;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    if (next < nested.size() && nested[next].index == i) {
      ++next;
      continue;
    }
    walked.push_back(dirs[i]);
  }
  return walked;
}

// A folder a Visual C++ project file names as where it builds.
struct ProjectClaim {
  std::string rel;                   // from the listed directory, case folded
  std::string project;               // the project file's name
  std::vector<std::string> targets;  // case folded: the files its build makes there
  std::shared_ptr<const std::vector<std::string>> sources;  // case folded, from the listed one
  bool intermediate = false;  // its intermediate folder, the project's own
};

// A folder walked that a project names: what the scheme deletes in a build folder goes in it,
// and the project's target.
struct ClaimedFolder {
  std::string project;
  std::vector<std::string> targets;
  // An intermediate folder: the scheme's build-folder rules apply. An output folder alone may
  // be shared with what others put there (a solution's bin\ of vendor libraries): only the
  // target and what the linker writes beside it go.
  bool intermediates = false;
};

// The project's target, where it names one: a program no rule names, its file says it built.
const CompiledRule& TargetRule() {
  static const CompiledRule rule = [] {
    CompiledRule r;
    r.name = u"$(TargetPath)";
    r.checked = true;
    return r;
  }();
  return rule;
}

// A project's output folder walked file by file, and everything below it.
struct OutputFolder {
  std::shared_ptr<const DotNetOutput> projects;
  std::string path;                    // the output folder's own
  const CompiledRule* rule = nullptr;  // the rule that named it
};

class Cleaner : public DirWalkVisitor {
 public:
  Cleaner(RunContext& ctx, std::string root, const RuleSet& rules)
      : Cleaner(ctx, std::move(root), rules, nullptr) {
    m_left.push_back(0);
    const std::size_t slash = LastSeparator(m_root);
    m_names.push_back(Utf8ToUtf16(slash == std::string::npos ? m_root : m_root.substr(slash + 1)));
    m_scopes.emplace_back();
    m_rules.Enter({}, m_names.back(), &m_scopes.back());
    m_guardCache.emplace_back();
    m_repos.emplace_back();
    m_lastRemoval.push_back(0);
    m_marks.push_back(0);
    m_outputs.emplace_back();
    m_dotnet.emplace_back();
    m_claimMarks.push_back(0);
    m_claimed.emplace_back();
    m_buildProps.push_back(false);
    if (m_request.olderThanDays > 0) {
      m_cutoffNs = (static_cast<long long>(std::time(nullptr)) -
                    static_cast<long long>(m_request.olderThanDays) * 86400) *
                   1000000000LL;
    }
  }

  struct Branch;
  // Walks the folder `branch` names, entered by another cleaner's walk, on this thread.
  Cleaner(RunContext& ctx, const Branch& branch);

 private:
  // What every cleaner sets alike; `branch`, when given, is the one it walks.
  Cleaner(RunContext& ctx, std::string root, const RuleSet& rules, const Branch* branch);

 public:
  void OnFile(const WalkEntry& e) override {
    m_progress.fetch_add(1, std::memory_order_relaxed);
    Utf8ToUtf16(e.name, m_name);
    Probe probe(*this, e, false);
    const Decision d = DecideFile(m_rules, m_scopes.back(), Facts(e, false), probe);
    if (d.verdict != Verdict::kDelete) {
      ++m_left.back();
      if (d.verdict == Verdict::kSkip) Skip(JoinPath(e.dirPath, e.name), kLogFile, d.reason);
      return;
    }
    const CompiledRule* rule = d.rule;
    LogRow row = EntryRow(JoinPath(e.dirPath, e.name), kLogFile, kOutcomeSucceeded);
    // What its project file says is the evidence a file of an output folder goes on.
    std::u16string evidence;
    if (const OutputFolder* out = m_outputs.back().get(); out && out->rule && rule == out->rule) {
      row.why = Utf16ToUtf8(rule->name) + ", " + out->projects->projectFile();
      evidence = Utf8ToUtf16(row.why);
    } else if (const ClaimedFolder* claimed = m_claimed.back().get()) {
      row.why = Utf16ToUtf8(rule->name) + ", " + claimed->project;
      evidence = Utf8ToUtf16(row.why);
    }
    if (m_rows.Parallel() && !probe.looked()) {
      // Counted once it has happened; its size is looked at where it is removed.
      m_lastRemoval.back() =
          m_rows.AddRemoval(e.dirfd, e.keepDir, e.name, std::move(row), m_measure);
      return;
    }
    bool ok = true;
    FileStat st{};
    // The walk only reports non-directories here, so only the byte count needs a look (unless
    // the decision had one already).
    const bool look = m_measure || probe.looked();
    if (Status seen = look ? probe.Look(&st) : Status(); !seen.ok()) {
      ok = false;
      row.reason = Reason::Errno(ReasonCode::kSystem, seen.errnum());
      row.outcome = kOutcomeFailed;
    } else {
      if (look) row.bytes = FreedBytes(st);
      if (m_dryRun) {
        row.outcome = kOutcomePreview;
        if (m_ctx.plan) {
          m_ctx.AddToPlan(row.path, kLogFile, evidence.empty() ? rule->name : evidence, row.bytes,
                          st);
        }
      } else if (m_rows.Parallel()) {
        m_lastRemoval.back() = m_rows.AddRemoval(e.dirfd, e.keepDir, e.name, std::move(row), false);
        return;
      } else {
        const Status s = m_ctx.Remove(e.dirfd, e.dirPath, e.name, Removal::kEntry);
        ok = s.ok();
        if (!ok) row.reason = Reason::From(s);
        row.outcome = ok ? kOutcomeSucceeded : kOutcomeFailed;
      }
    }
    if (!ok) ++m_left.back();
    Tally(ok, row);
    m_rows.Add(std::move(row));
  }

  bool OnEnter(const WalkEntry& e) override {
    Utf8ToUtf16(e.name, m_name);
    if (m_ownFolderNext) {
      m_ownFolderNext = false;
    } else if (WalkElsewhere(e)) {
      return false;
    }
    const std::string path = JoinPath(e.dirPath, e.name);
    Probe probe(*this, e, true);
    Decision d = DecideFolder(m_rules, m_scopes.back(), Facts(e, true), probe);
    if (d.verdict == Verdict::kLeave || d.verdict == Verdict::kSkip) {
      m_progress.fetch_add(1, std::memory_order_relaxed);
      ++m_left.back();
      if (d.verdict == Verdict::kSkip) Skip(path, kLogFolder, std::move(d.reason));
      return false;
    }
    RuleSet::Scope inner;
    m_rules.Enter(m_scopes.back(), m_name, &inner);
    std::shared_ptr<const OutputFolder> output = m_outputs.back();
    if (d.verdict == Verdict::kRemoveWhole) {
      std::string why = Utf16ToUtf8(d.rule->name);
      if (d.guard >= 0) {
        why += ", " + Utf16ToUtf8(d.rule->guards[static_cast<std::size_t>(d.guard)].text);
      }
      if (d.byFile)
        output = std::make_shared<OutputFolder>(OutputFolder{*m_dotnet.back(), path, d.rule});
      if (RemoveWhole(e, path, *d.rule, inner, why, output.get())) return false;
    } else if (!d.reason.empty()) {
      // Walked, with the reason it is not removed whole.
      Skip(path, kLogFolder, std::move(d.reason));
    }
    // A .NET project's bin that no rule removes whole: what its project file says the build
    // did not write there stays, whatever a rule says of its name.
    if (!output) {
      if (const DotNetOutput* projects = ProjectsBeside(e);
          projects && projects->problem().empty()) {
        output = std::make_shared<OutputFolder>(OutputFolder{*m_dotnet.back(), path, nullptr});
      }
    }
    Repo repo = probe.TakeRepo();
    // A folder a project file names as where it builds is a build folder, whatever its name.
    std::shared_ptr<const ClaimedFolder> claimed = m_claimsOn ? ClaimFor(e) : nullptr;
    if (claimed && claimed->intermediates) {
      RuleSet::Scope asBuild;
      m_rules.Enter(inner, u"Debug", &asBuild);
      inner = std::move(asBuild);
    }
    m_left.push_back(0);
    m_scopes.push_back(std::move(inner));
    m_names.push_back(m_name);
    m_guardCache.emplace_back();
    m_repos.push_back(std::move(repo));
    m_lastRemoval.push_back(0);
    m_marks.push_back(m_rows.Mark());
    m_outputs.push_back(std::move(output));
    m_dotnet.emplace_back();
    m_claimMarks.push_back(m_claims.size());
    m_claimed.push_back(std::move(claimed));
    m_buildProps.push_back(m_buildProps.back());
    if (m_claimsOn) ReadProjects(e);
    m_rows.DirectoryChanged();
    return true;
  }

  void OnLeave(const WalkEntry& e) override {
    m_progress.fetch_add(1, std::memory_order_relaxed);
    m_rows.DirectoryChanged();
    const bool isRoot = m_left.size() == 1;
    const long long left = m_left.back();
    const std::uint64_t since = m_marks.back();
    // What an emptied folder of a project's output goes by: that folder's rule and project.
    std::string emptiedBy;
    if (const OutputFolder* out = m_outputs.back().get(); out && out->rule) {
      emptiedBy = Utf16ToUtf8(out->rule->name) + ", " + out->projects->projectFile();
    } else if (const ClaimedFolder* claimed = m_claimed.back().get()) {
      emptiedBy = claimed->project;
    }
    if (isRoot) {
      rootLeft = true;
    } else {
      m_left.pop_back();
      m_scopes.pop_back();
      m_names.pop_back();
      m_guardCache.pop_back();
      m_repos.pop_back();
      m_lastRemoval.pop_back();
      m_marks.pop_back();
      m_outputs.pop_back();
      m_dotnet.pop_back();
      m_claims.resize(m_claimMarks.back());
      m_claimMarks.pop_back();
      m_claimed.pop_back();
      m_buildProps.pop_back();
    }
    // The listed directory is logged as it was listed, not through its parent.
    const std::string path = isRoot ? m_root : JoinPath(e.dirPath, e.name);
    if (!LeaveDirectory(e, path, left, isRoot, since, emptiedBy) && !isRoot) {
      ++m_left.back();
    }
  }

  bool ShouldStop() override { return Stopping(); }
  bool Stopping() const { return m_stop.load(std::memory_order_relaxed); }

  // Decides on the branch's folder and walks it, as the walk that found it would have.
  static void WalkBranch(RunContext& ctx, const Branch& b) {
    Cleaner c(ctx, b);
    WalkFolderAt(b.parentFd, b.keepParent, b.parentPath, b.name.c_str(), c, ctx.fs);
  }

  // A folder the walk could not open or read to its end: what is in it was not looked at.
  void OnError(const std::string& path, int errnum) override {
    if (path == m_root) rootReported = true;
    // What was not read stays, so the folder is never taken for empty.
    ++m_left.back();
    FailFolder(path, Reason::Errno(ReasonCode::kCannotReadFolder, errnum));
  }

  // A 失败 row for a folder that could not be cleaned, with the reason.
  void FailFolder(const std::string& path, Reason reason) {
    m_stats.Count(kLogFolder, false, 0);
    m_rows.Add(EntryRow(path, kLogFolder, kOutcomeFailed, std::move(reason)));
  }

  // Removes a matching directory if it is empty now. The emptiness test is the removal itself:
  // a plain directory removal fails on a directory that holds anything, so nothing in it that
  // no rule named, not even an entry that appeared a moment ago, can be deleted with it; such a
  // folder stays without a row, as one found not empty does. `e` is the folder as the walk
  // left it, `left` what the walk kept in it (for a dry run), `since` the mark taken when the
  // walk went into it. True when the directory goes (or would go).
  bool LeaveDirectory(const WalkEntry& e, const std::string& path, long long left, bool isRoot,
                      std::uint64_t since, const std::string& emptiedBy) {
    const int dirfd = e.dirfd;
    const char* name = e.name;
    // Matched where the folder was found: in its parent (the listed directory: anywhere). A
    // folder of a project's output that the walk emptied was the build's too.
    static const RuleSet::Scope kOutermost;
    const bool byRule =
        m_rules.MatchFolder(isRoot ? kOutermost : m_scopes.back(), Utf8ToUtf16(name)) != nullptr;
    if (!byRule && (emptiedBy.empty() || isRoot)) return false;
    if (m_dryRun && left != 0) return false;
    LogRow row = EntryRow(path, kLogFolder, kOutcomeSucceeded);
    if (!byRule) row.why = emptiedBy;
    bool ok = true;
    if (m_dryRun) {
      row.outcome = kOutcomePreview;
      if (m_ctx.plan) {
        FileStat st{};
        const bool seen = dirfd >= 0 ? m_ctx.fs.StatAt(dirfd, name, &st).ok()
                                     : m_ctx.fs.StatAt(AT_FDCWD, path.c_str(), &st).ok();
        // What cannot be identified now cannot be checked later: it stays.
        if (!seen) return false;
        m_ctx.AddToPlan(path, kLogFolder, Utf8ToUtf16(byRule ? std::string(name) : emptiedBy), 0,
                        st);
      }
    } else if (m_rows.Parallel() && !isRoot) {
      // Removed once what it held has gone, if nothing else is left in it then.
      m_lastRemoval.back() = m_rows.AddFolderRemoval(dirfd, e.keepDir, name, std::move(row), since);
      return true;
    } else {
      // What it held goes first.
      m_rows.Drain();
      const Status s = m_ctx.Remove(dirfd, {}, name, Removal::kEmptyFolder);
      ok = s.ok();
      if (!ok && FolderNotEmpty(s)) return false;
      if (!ok) row.reason = Reason::From(s);
      row.outcome = ok ? kOutcomeSucceeded : kOutcomeFailed;
    }
    Tally(ok, row);
    m_rows.Add(std::move(row));
    return ok;
  }

  // Opens the git repository of the listed directory, when tracked files are to stay.
  void OpenRootRepo() {
    if (!m_asksGit) return;
    auto discovered = GitIndex::Discover(m_root);
    const std::string real = m_ctx.fs.RealPath(m_root);
    if (!discovered.ok()) {
      rootRepoError = Reason::Of(ReasonCode::kRootRepoUnreadable, discovered.status().message());
      return;
    }
    std::shared_ptr<const GitIndex> index = std::move(discovered).value();
    FindNamedWorkTree(real);
    if (!index) return;
    // Where the directory lies in the work tree must be known, or no tracked file is told.
    std::optional<std::string> rel = PathInWorkTree(index->workdir(), real);
    if (!rel) {
      rootRepoError = Reason::Of(ReasonCode::kRootRepoPlaceUnknown, index->workdir());
      return;
    }
    m_repos.back() = {std::move(index), std::move(*rel)};
  }

  // The git repository a folder is in, and the folder's path inside its work tree.
  struct Repo {
    std::shared_ptr<const GitIndex> index;  // null: not in a repository, or tracked files go too
    std::string rel;
  };

  // What a folder met by the walk and given to another thread starts from, copied: the walk
  // that found it goes on meanwhile.
  struct Branch {
    std::string root;
    const RuleSet* rules = nullptr;
    long long cutoffNs = 0;
    std::shared_ptr<const GitIndex> named;
    std::string namedRel;
    RuleSet::Scope scope;                        // where the folder was found
    std::shared_ptr<const OutputFolder> output;  // the output folder it is in, if any
    std::vector<ProjectClaim> claims;            // the folders projects above it name
    bool buildProps = false;
    std::vector<std::u16string> names;  // of the folders from the listed one to its parent
    bool inListedDirectory = false;     // its parent is the listed directory
    DirKeeper keepParent;               // holds the folder's parent open
    int parentFd = -1;
    std::string parentPath;
    std::string name;
  };

  // Version control's folders are looked for among folders only: files pay nothing for it.
  EntryFacts Facts(const WalkEntry& e, bool folder) const {
    EntryFacts f;
    f.name = m_name;
    f.versionControl = folder && IsVersionControlFolder(e.name);
    f.inListedDirectory = m_left.size() == 1 && m_topIsListed;
    f.checkAge = m_cutoffNs != 0;
    if (!folder && m_outputs.back()) {
      f.outputRule = m_outputs.back()->rule;
      f.inProjectOutput = true;
    }
    if (!folder && m_claimed.back()) {
      const std::vector<std::string>& targets = m_claimed.back()->targets;
      if (std::find(targets.begin(), targets.end(), FoldCase(e.name)) != targets.end()) {
        f.targetRule = &TargetRule();
      }
    }
    return f;
  }

  // What the decision asks of the disk about one entry of the folder being walked.
  class Probe final : public EntryProbe {
   public:
    Probe(Cleaner& c, const WalkEntry& e, bool folder) : m_c(c), m_e(e), m_folder(folder) {}
    std::u16string RelativePath() override { return m_c.RelativePath(m_e); }
    bool FileGuardHolds(const CompiledRule& rule) override { return m_c.FileGuardHolds(m_e, rule); }
    bool Tracked() override { return m_c.Tracked(m_e.name); }
    FileKind WhatItIs() override {
      // The opened file's own look serves the row too; an empty one is not read.
      if (!m_looked) {
        FileStat st{};  // st_mode stays 0 unless the file was opened
        const FileKind kind = KindOfFile(m_c.m_ctx.fs, m_e.dirfd, m_e.name, m_c.m_name, &st);
        if (st.st_mode != 0) {
          m_looked = true;
          m_st = st;
          m_seen = Status();
          return kind;
        }
      }
      // Not opened (a link, say): it tells nothing.
      return FileKind::kUnknown;
    }
    OutputRole RoleInOutput() override {
      const OutputFolder& out = *m_c.m_outputs.back();
      const std::string full = JoinPath(m_e.dirPath, m_e.name);
      return out.projects->RoleOf(m_c.m_ctx.fs, m_e.dirfd, m_e.name,
                                  std::string_view(full).substr(out.path.size() + 1));
    }
    std::string OutputProject() override { return m_c.m_outputs.back()->projects->projectFile(); }
    const DotNetOutput* ProjectOutput() override { return m_c.ProjectsBeside(m_e); }
    // The file's own look, made once for the decision and the row's size.
    Status Look(FileStat* st) {
      if (!m_looked) {
        m_looked = true;
        m_seen = m_c.m_ctx.fs.StatAt(m_e.dirfd, m_e.name, &m_st);
      }
      *st = m_st;
      return m_seen;
    }
    bool looked() const { return m_looked; }
    Reason TooNew() override {
      if (!m_folder) {
        FileStat own{};
        if (!Look(&own).ok() ||
            static_cast<long long>(own.st_mtim.tv_sec) * 1000000000LL + own.st_mtim.tv_nsec >
                m_c.m_cutoffNs) {
          return m_c.ChangedRecently();
        }
        return {};
      }
      const FolderMeasure m = MeasureFolder(m_c.m_ctx.fs, m_e.dirfd, m_e.dirPath, m_e.name,
                                            &m_c.m_stop, nullptr, m_c.m_ctx.Pool());
      if (!m.status.ok()) {
        return Reason::Errno(ReasonCode::kAgeUnknown, m.status.errnum(), m.status.message());
      }
      return m.newestNs > m_c.m_cutoffNs ? m_c.ChangedRecently() : Reason();
    }
    bool IsTrashFolder() override {
      return TrashCan::IsTrashFolderAt(m_c.m_ctx.fs, m_e.dirfd, m_e.name);
    }
    bool HoldsKeepMarker() override { return FolderHolds(m_c.m_ctx.fs, m_e, kKeepMarker); }
    Reason RepositoryProblem() override {
      m_repoProblem = m_c.EnterRepo(m_e, JoinPath(m_e.dirPath, m_e.name), &m_repo);
      m_repoKnown = true;
      return m_repoProblem;
    }
    int FolderGuardHolds(const CompiledRule& rule) override {
      // A guard looks at the entries beside the folder, as the removals so far left them.
      if (!rule.guards.empty()) m_c.m_rows.DrainTo(m_c.m_lastRemoval.back());
      const GuardSite site{m_e.dirfd, &m_e.dirPath, m_e.name, &m_c.m_names};
      return GuardHolds(m_c.m_ctx.fs, site, rule.guards);
    }
    Reason Evidence() override {
      Reason evidence = ProjectEvidence(m_c.m_ctx.fs, m_e.dirfd, m_e.name);
      if (!m_repoKnown) RepositoryProblem();
      if (evidence.empty() && m_repo.index && !m_c.m_request.includeTracked &&
          m_repo.index->TracksBelow(m_repo.rel)) {
        evidence = Reason::Of(ReasonCode::kTrackedInside);
      }
      return evidence;
    }
    Reason NotIgnored() override {
      if (m_c.m_request.includeUnignored || !OutputOrOwnFolderName(m_e.name)) return {};
      if (!m_repoKnown) RepositoryProblem();
      // Outside a work tree the rule's guard alone decides.
      if (!m_repo.index) return {};
      return m_repo.index->IgnoresFolder(m_repo.rel).value_or(false)
                 ? Reason()
                 : Reason::Of(ReasonCode::kNotIgnored);
    }
    // The repository the folder is in, once RepositoryProblem found it.
    Repo TakeRepo() {
      if (!m_repoKnown) RepositoryProblem();
      return std::move(m_repo);
    }

   private:
    Cleaner& m_c;
    const WalkEntry& m_e;
    const bool m_folder;
    Repo m_repo;
    Reason m_repoProblem;
    bool m_repoKnown = false;
    FileStat m_st{};
    Status m_seen;
    bool m_looked = false;
  };

  bool rootLeft = false;
  bool rootReported = false;
  Reason rootRepoError;  // the listed directory's repository cannot be read

 private:
  void Skip(const std::string& path, RowKind kind, Reason reason) {
    ++m_stats.skipped;
    m_rows.Add(EntryRow(path, kind, kOutcomeSkipped, std::move(reason)));
  }

  Reason ChangedRecently() const {
    return {ReasonCode::kChangedRecently, 0, m_request.olderThanDays, {}, {}};
  }

  // A work tree GIT_DIR names that lies inside the listed directory `real` (its real path) is
  // met by the walk, where no `.git` marks it.
  void FindNamedWorkTree(const std::string& real) {
    auto named = GitIndex::Named();
    if (!named.ok() || !named.value()) return;
    std::optional<std::string> rel = PathInWorkTree(real, named.value()->workdir());
    if (!rel || rel->empty()) return;
    m_named = std::move(named).value();
    m_namedRel = std::move(*rel);
  }

  // The repository of the folder e is entering: its own when it holds a `.git` or is the work
  // tree GIT_DIR names, else its parent's. Why not, when it holds one that cannot be read.
  Reason EnterRepo(const WalkEntry& e, const std::string& path, Repo* repo) {
    const Repo& outer = m_repos.back();
    if (outer.index) {
      repo->index = outer.index;
      repo->rel = outer.rel.empty() ? std::string(e.name) : outer.rel + '/' + e.name;
    }
    if (!m_asksGit) return {};
    if (!FolderHolds(m_ctx.fs, e, ".git")) {
      if (m_named && path.size() > m_root.size() && Utf16ToUtf8(RelativePath(e)) == m_namedRel) {
        *repo = {m_named, std::string()};
      }
      return {};
    }
    auto opened = GitIndex::OpenAt(path);
    if (!opened.ok()) return Reason::Of(ReasonCode::kRepoUnreadable, opened.status().message());
    if (opened.value()) *repo = {std::move(opened).value(), std::string()};
    return {};
  }

  // Hands the folder e, met by the walk, to another of the run's threads when one is free, to
  // be decided on and walked there as it would be here; its rows take its place among this
  // walk's. Only what is decided by the folder and what it holds goes: not a folder whose
  // rule's guard looks at the entries beside it, which this walk is still removing, nor one in
  // a work tree this walk reads (its index answers one thread at a time).
  bool WalkElsewhere(const WalkEntry& e) {
    if (!m_rows.Parallel() || m_repos.back().index || !e.keepDir || !*e.keepDir) return false;
    for (const CompiledRule* whole : m_rules.MatchWholeFolder(m_scopes.back(), m_name)) {
      if (!whole->guards.empty()) return false;
    }
    if (!m_ctx.BeginBranch()) return false;
    auto b = std::make_shared<Branch>();
    b->root = m_root;
    b->rules = &m_rules;
    b->cutoffNs = m_cutoffNs;
    b->named = m_named;
    b->namedRel = m_namedRel;
    b->scope = m_scopes.back();
    b->output = m_outputs.back();
    b->claims = m_claims;
    b->buildProps = m_buildProps.back();
    b->names = m_names;
    b->inListedDirectory = m_left.size() == 1 && m_topIsListed;
    b->keepParent = *e.keepDir;
    b->parentFd = e.dirfd;
    b->parentPath = e.dirPath;
    b->name = e.name;
    RunContext& outer = m_ctx;
    m_lastRemoval.back() = m_rows.AddBranch([&outer, b](CleanSink& sink, CleanStats& stats) {
      RunContext ctx(outer, sink, stats);
      WalkBranch(ctx, *b);
      outer.EndBranch();
    });
    return true;
  }

  // Whether git tracks the file `name` of the folder being walked.
  bool Tracked(const char* name) const {
    const Repo& repo = m_repos.back();
    if (!repo.index || m_request.includeTracked) return false;
    return repo.index->Tracks(repo.rel.empty() ? std::string(name) : repo.rel + '/' + name);
  }

  // Whether a file-type rule's guard lets it delete the file e; answers that hold for the whole
  // folder are kept for its other files.
  bool FileGuardHolds(const WalkEntry& e, const CompiledRule& rule) {
    if (rule.guards.empty()) return true;
    const bool sameForFolder = GuardSameForFolder(rule.guards, m_name);
    auto& cache = m_guardCache.back();
    if (sameForFolder) {
      for (const auto& [r, held] : cache) {
        if (r == &rule) return held;
      }
    }
    m_rows.DrainTo(m_lastRemoval.back());  // the entries beside it as removals left them
    const GuardSite site{e.dirfd, &e.dirPath, e.name, &m_names};
    const bool held = GuardHolds(m_ctx.fs, site, rule.guards) >= 0;
    if (sameForFolder) cache.emplace_back(&rule, held);
    return held;
  }

  // The entry's path relative to the listed directory, '/'-separated as path globs are.
  std::u16string RelativePath(const WalkEntry& e) const {
    const std::string full = JoinPath(e.dirPath, e.name);
    std::u16string rel =
        Utf8ToUtf16(std::string_view(full).substr(std::min(full.size(), m_root.size() + 1)));
    if (kPathSeparator != '/') std::replace(rel.begin(), rel.end(), char16_t(kPathSeparator), u'/');
    return rel;
  }

  // Removes a folder a whole-folder rule names, with one row for it all. False when it is to
  // be walked instead (a kKeepMarker inside), or has gone meanwhile.
  bool RemoveWhole(const WalkEntry& e, const std::string& path, const CompiledRule& rule,
                   const RuleSet::Scope& inner, const std::string& why,
                   const OutputFolder* output) {
    FileStat st{};
    if (!m_ctx.fs.StatAt(e.dirfd, e.name, &st).ok() || !S_ISDIR(st.st_mode)) return false;
    // What is to stay inside keeps the folder from going whole.
    KeepTest keep;
    std::u16string name, rel;
    bool notBuilt = false;
    if (m_rules.hasKeepRules() || output) {
      keep = [&](const WalkEntry& w, bool isFolder) {
        if (output && !isFolder) {
          const std::string full = JoinPath(w.dirPath, w.name);
          const std::string_view below = std::string_view(full).substr(output->path.size() + 1);
          if (output->projects->RoleOf(m_ctx.fs, w.dirfd, w.name, below) != OutputRole::kBuilt) {
            return notBuilt = true;
          }
        }
        if (!m_rules.hasKeepRules()) return false;
        Utf8ToUtf16(w.name, name);
        if (m_rules.hasPathKeepRules()) rel = RelativePath(w);
        return m_rules.MatchKeep(inner, name, rel, isFolder) != nullptr;
      };
    }
    const FolderMeasure m = MeasureFolder(m_ctx.fs, e.dirfd, e.dirPath, e.name, &m_stop,
                                          keep ? &keep : nullptr, m_ctx.Pool());
    // A run asked to stop touches nothing more: what was not measured in full is not removed.
    if (m_stop.load(std::memory_order_relaxed)) return true;
    if (m.keepMarker) return false;
    if (!m.kept.empty()) {
      Skip(path, kLogFolder,
           Reason::Of(notBuilt ? ReasonCode::kHoldsNotBuilt : ReasonCode::kHoldsKept, m.kept));
      return false;
    }
    m_progress.fetch_add(1 + m.files + m.folders, std::memory_order_relaxed);
    LogRow row = EntryRow(path, kLogFolder, kOutcomeSucceeded);
    row.bytes = m.bytes;
    row.contained = m.files;
    row.why = why;
    bool ok = true;
    if (!m.status.ok()) {
      // What cannot be looked at all is not deleted blind.
      ok = false;
      row.reason = Reason::Errno(ReasonCode::kCannotReadAll, m.status.errnum(), m.status.message());
    } else if (m_dryRun) {
      row.outcome = kOutcomePreview;
      if (m_ctx.plan) {
        m_ctx.AddToPlan(path, kLogFolder, rule.guards.empty() ? rule.name : Utf8ToUtf16(why),
                        m.bytes, st, m.files);
      }
    } else {
      FileStat now{};
      // Still the folder just measured, never a link put in its place.
      if (!m_ctx.fs.StatAt(e.dirfd, e.name, &now).ok() || !S_ISDIR(now.st_mode) ||
          now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
        ok = false;
        row.reason = Reason::Of(ReasonCode::kReplacedWhileMeasured);
      } else {
        const Status s = m_ctx.Remove(e.dirfd, e.dirPath, e.name, Removal::kTree, &st,
                                      m.usage + static_cast<long long>(st.st_blocks) * 512);
        ok = s.ok();
        if (!ok) row.reason = Reason::From(s);
      }
    }
    if (!ok) {
      row.outcome = kOutcomeFailed;
      ++m_left.back();
    }
    Tally(ok, row);
    m_rows.Add(std::move(row));
    return true;
  }

  // The .NET projects of the folder being walked, when `e` is their output folder (bin); read
  // once a level, and when the intermediate folder is asked of too: its restore's mark may be
  // gone by the time the output folder is decided.
  const DotNetOutput* ProjectsBeside(const WalkEntry& e) {
    const bool bin = EqualsFolded(e.name, "bin");
    if (!bin && !EqualsFolded(e.name, "obj")) return nullptr;
    std::optional<std::shared_ptr<const DotNetOutput>>& known = m_dotnet.back();
    if (!known) {
      const DotNetSite site{e.dirfd, &e.dirPath, &m_root,
                            [this](std::string_view rel) { return MayGo(rel); }};
      known = DotNetOutput::Read(m_ctx.fs, site);
    }
    return bin ? known->get() : nullptr;
  }

  // Whether any rule of the run could delete what is at `rel` from the listed directory: a
  // whole-folder rule naming a folder on the way, or a file rule naming it, guards aside.
  bool MayGo(std::string_view rel) const {
    RuleSet::Scope scope;
    m_rules.Enter({}, m_names.front(), &scope);
    while (!rel.empty()) {
      const std::size_t slash = rel.find('/');
      const std::u16string part = Utf8ToUtf16(rel.substr(0, slash));
      if (slash == std::string_view::npos) return m_rules.MatchFile(scope, part) != nullptr;
      if (!m_rules.MatchWholeFolder(scope, part).empty()) return true;
      RuleSet::Scope inner;
      m_rules.Enter(scope, part, &inner);
      scope = std::move(inner);
      rel.remove_prefix(slash + 1);
    }
    return false;
  }

  std::string RelativeFolded(const WalkEntry& e) const {
    return FoldCase(Utf16ToUtf8(RelativePath(e)));
  }

 public:
  // Reads the solutions and Visual C++ projects of the listed directory.
  void ReadRootProjects() {
    if (!m_claimsOn) return;
    Handle dir;
    if (!m_ctx.fs.OpenDirectoryByPath(m_root.c_str(), &dir).ok()) return;
    std::vector<std::string> names;
    ForEachEntry(m_ctx.fs, dir.get(), [&names](const DirEntry& d) {
      names.emplace_back(d.name);
      return true;
    });
    // MSBuild looks for a Directory.Build file in every folder above a project.
    std::string up = m_ctx.fs.RealPath(m_root);
    for (bool top = true; !up.empty(); top = false) {
      for (const char* file : {"Directory.Build.props", "Directory.Build.targets"}) {
        FileStat st{};
        if (top ? std::any_of(names.begin(), names.end(),
                              [&](const std::string& n) { return EqualsFolded(n, FoldCase(file)); })
                : m_ctx.fs.StatAt(AT_FDCWD, (up + kPathSeparator + file).c_str(), &st).ok()) {
          m_buildProps.back() = true;
        }
      }
      const std::size_t slash = LastSeparator(up);
      up = slash == std::string::npos || slash == 0 ? std::string() : up.substr(0, slash);
    }
    ReadProjectsIn(dir.get(), std::string(), names);
  }

 private:
  // Reads the solutions and Visual C++ projects of the folder e, entered, and claims the
  // folders inside it that they build in. Each walked folder's names are looked over: nothing
  // is made for a name that is none of these.
  void ReadProjects(const WalkEntry& e) {
    std::vector<std::string> names;
    ForEachNameIn(m_ctx.fs, e, [&](const char* name) {
      if (EqualsFolded(name, "directory.build.props") ||
          EqualsFolded(name, "directory.build.targets")) {
        m_buildProps.back() = true;
      }
      if (EndsWithFolded(name, ".sln") || IsVcProjectFile(name)) names.emplace_back(name);
    });
    if (names.empty()) return;
    Handle dir;
    if (!m_ctx.fs.OpenDirectoryAt(e.dirfd, e.name, &dir).ok()) return;
    ReadProjectsIn(dir.get(), RelativeFolded(e), names);
  }

  // A solution's projects first: they learn where the solution is, which their defaults need.
  void ReadProjectsIn(int dirfd, const std::string& rel, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::vector<std::string> read;  // project files, from this folder, folded
    for (const std::string& name : names) {
      if (!EndsWithFolded(name, ".sln")) continue;
      std::string bytes;
      if (!ReadProjectBytes(m_ctx.fs, dirfd, name.c_str(), &bytes).ok()) continue;
      const std::string solution = name.substr(0, name.size() - 4);
      std::size_t count = 0;
      for (const std::string& project : SolutionProjects(bytes)) {
        // Bounded, and only what lies inside this folder: the walk has yet to reach it.
        if (++count > 256 || project.starts_with("..")) continue;
        const std::size_t slash = project.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : project.substr(0, slash);
        std::string up;
        for (std::size_t i = 0; folder != "." && i <= folder.size(); ++i) {
          if (i == folder.size() || folder[i] == '/') up += up.empty() ? ".." : "/..";
        }
        ClaimProject(dirfd, rel, project, {up.empty() ? "." : up, solution});
        read.push_back(FoldCase(project));
      }
    }
    for (const std::string& name : names) {
      if (!IsVcProjectFile(name)) continue;
      if (std::find(read.begin(), read.end(), FoldCase(name)) != read.end()) continue;
      ClaimProject(dirfd, rel, name, {});
    }
  }

  // Claims the folders inside the folder `rel` (open as dirfd) that the project file at
  // `project` from it names, each as a build folder.
  void ClaimProject(int dirfd, const std::string& rel, const std::string& project,
                    const VcPlace& place) {
    const std::size_t slash = project.find_last_of('/');
    const std::string name = slash == std::string::npos ? project : project.substr(slash + 1);
    // MSBuild reads a Directory.Build file above a .vcxproj, which may move every folder.
    if (m_buildProps.back() && EndsWithFolded(name, ".vcxproj")) return;
    Handle folder;
    if (!OpenRelativeFolder(m_ctx.fs, dirfd,
                            slash == std::string::npos ? std::string() : project.substr(0, slash),
                            &folder)) {
      return;
    }
    Result<VcProject> read = ReadVcProject(m_ctx.fs, folder.get(), name.c_str(), place);
    if (!read.ok()) return;
    const std::string base = rel.empty() ? "." : rel;
    const std::string projectRel =
        FoldCase(JoinLexically(base, slash == std::string::npos ? "." : project.substr(0, slash)));
    auto sources = std::make_shared<std::vector<std::string>>();
    for (const std::string& source : read.value().sources) {
      sources->push_back(FoldCase(JoinLexically(projectRel, source)));
    }
    sources->push_back(FoldCase(JoinLexically(base, project)));
    for (const VcConfiguration& c : read.value().configurations) {
      for (const std::string* dir : {&c.intDir, &c.outDir}) {
        if (dir->empty()) continue;
        const std::string claim = FoldCase(JoinLexically(projectRel, *dir));
        // Never the project's own folder or one above it, never outside this folder.
        if (claim == "." || claim == projectRel || (projectRel + "/").starts_with(claim + "/") ||
            claim.starts_with("..") || (!rel.empty() && !claim.starts_with(rel + "/"))) {
          continue;
        }
        ProjectClaim pc{claim, name, {}, sources, dir == &c.intDir};
        if (dir == &c.outDir && !c.target.empty()) {
          const std::string target = FoldCase(c.target);
          const std::string stem = target.substr(0, target.rfind('.'));
          pc.targets = {target,        stem + ".pdb",  stem + ".ilk",  stem + ".exp",
                        stem + ".map", stem + ".iobj", stem + ".ipdb", stem + ".bsc"};
          // A library's import library is made with it.
          if (target.ends_with(".dll")) pc.targets.push_back(stem + ".lib");
        }
        m_claims.push_back(std::move(pc));
      }
    }
  }

  // The claim on the folder e, which is to be walked: none where it holds what its project
  // compiles, or a project of its own.
  std::shared_ptr<const ClaimedFolder> ClaimFor(const WalkEntry& e) {
    if (m_claims.empty()) return nullptr;
    const std::string rel = RelativeFolded(e);
    std::shared_ptr<ClaimedFolder> claimed;
    for (const ProjectClaim& claim : m_claims) {
      if (claim.rel != rel) continue;
      for (const std::string& source : *claim.sources) {
        if (source.starts_with(rel + "/")) return nullptr;
      }
      if (!claimed) {
        claimed = std::make_shared<ClaimedFolder>();
        claimed->project = claim.project;
      }
      claimed->targets.insert(claimed->targets.end(), claim.targets.begin(), claim.targets.end());
      claimed->intermediates = claimed->intermediates || claim.intermediate;
    }
    if (claimed && !ProjectEvidence(m_ctx.fs, e.dirfd, e.name).empty()) return nullptr;
    return claimed;
  }

  // A failed deletion frees nothing.
  void Tally(bool ok, LogRow& row) {
    if (!ok) row.bytes = 0;
    m_stats.Count(row.kind, ok, row.bytes);
  }

  RunContext& m_ctx;
  const CleanRequest& m_request;
  std::string m_root;
  const RuleSet& m_rules;
  bool m_dryRun;
  // Whether work trees are read: for the files they track, or for what they ignore.
  const bool m_asksGit;
  bool m_measure;
  CleanStats& m_stats;
  std::atomic<long long>& m_progress;
  const std::atomic<bool>& m_stop;
  OrderedRemovals m_rows;                // every row goes through it, in the walk's order
  std::vector<long long> m_left;         // per open level: entries that stay
  std::vector<RuleSet::Scope> m_scopes;  // per open level: the folder rules holding it
  std::vector<std::u16string> m_names;   // per open level: its name
  // per open level: file rules' guard answers that hold for the whole folder
  std::vector<std::vector<std::pair<const CompiledRule*, bool>>> m_guardCache;
  std::vector<Repo> m_repos;  // per open level: its git repository
  // Per open level: the project output folder it is in (null: none); the .NET projects it
  // holds, once a folder in it asked.
  std::vector<std::shared_ptr<const OutputFolder>> m_outputs;
  std::vector<std::optional<std::shared_ptr<const DotNetOutput>>> m_dotnet;
  // The folders the Visual C++ projects read so far name (each level's from its mark on), the
  // one each open level is (null: none), and whether MSBuild imports a Directory.Build file
  // there, which may move them.
  bool m_claimsOn = false;
  std::vector<ProjectClaim> m_claims;
  std::vector<std::size_t> m_claimMarks;
  std::vector<std::shared_ptr<const ClaimedFolder>> m_claimed;
  std::vector<char> m_buildProps;
  // The work tree GIT_DIR names, when it lies below the listed directory, and where.
  std::shared_ptr<const GitIndex> m_named;
  std::string m_namedRel;
  // per open level: the last removal given in it, for DrainTo
  std::vector<std::uint64_t> m_lastRemoval;
  std::vector<std::uint64_t> m_marks;  // per open level: where its removals begin
  long long m_cutoffNs = 0;  // a project changed after this is left alone; 0: no age filter
  // Whether the top level is the listed directory (a branch's is the parent of its folder).
  bool m_topIsListed = true;
  bool m_ownFolderNext = false;  // a branch's first OnEnter is its own folder's
  std::u16string m_name;         // the file name being matched, reused for every file
};

Cleaner::Cleaner(RunContext& ctx, std::string root, const RuleSet& rules, const Branch* b)
    : m_ctx(ctx),
      m_request(ctx.request),
      m_root(std::move(root)),
      m_rules(rules),
      m_dryRun(ctx.request.dryRun),
      m_asksGit(!ctx.request.includeTracked || !ctx.request.includeUnignored),
      m_measure(ctx.request.measureBytes || ctx.request.dryRun),
      m_stats(ctx.stats),
      m_progress(ctx.progress),
      m_stop(ctx.stop),
      m_rows(ctx),
      m_topIsListed(!b || b->inListedDirectory),
      m_ownFolderNext(b != nullptr) {
  // Programs and build folders by their project files: in the schemes made for Visual Studio.
  m_claimsOn = ctx.request.preset == "visual-studio" || ctx.request.preset == "all";
  if (!b) return;
  m_names = b->names;
  m_named = b->named;
  m_namedRel = b->namedRel;
  m_cutoffNs = b->cutoffNs;
}

Cleaner::Cleaner(RunContext& ctx, const Branch& b) : Cleaner(ctx, b.root, *b.rules, &b) {
  // The level that holds the folder, as the walk that met it had it (outside a work tree).
  m_left = {0};
  m_scopes = {b.scope};
  m_guardCache.resize(1);
  m_repos.resize(1);
  m_lastRemoval = {0};
  m_marks = {0};
  m_outputs = {b.output};
  m_dotnet.resize(1);
  m_claims = b.claims;
  m_claimMarks = {0};
  m_claimed.resize(1);
  m_buildProps = {b.buildProps};
}

std::u16string RowText(const LogRow& row) {
  std::u16string text = Utf8ToUtf16(row.path);
  if (row.kind == kLogFolder) text += static_cast<char16_t>(kPathSeparator);
  return text;
}

LogRow EntryRow(std::string path, RowKind kind, Outcome outcome, Reason reason) {
  LogRow row;
  row.kind = kind;
  row.path = std::move(path);
  row.outcome = outcome;
  row.reason = std::move(reason);
  return row;
}

CleanRun::~CleanRun() = default;

Reason CleanRun::LoadScheme(const CleanRequest& request) {
  const std::string& path = request.scheme;
  Scheme scheme;
  if (!request.schemeText.empty()) {
    scheme = ReadScheme(request.schemeText);
  } else if (!request.preset.empty()) {
    std::optional<Scheme> builtin = BuiltinSchemeByName(request.preset);
    if (!builtin) {
      m_ruleSet = RuleSet();
      return Reason::Of(ReasonCode::kNoSuchPreset, request.preset);
    }
    scheme = std::move(*builtin);
  } else {
    std::string bytes;
    if (path.empty()) {
      bytes = DefaultSchemeBytes();
    } else if (Status s = ReadSchemeFile(path, &bytes); !s.ok()) {
      m_ruleSet = RuleSet();
      return {ReasonCode::kSchemeUnusable, s.errnum(), 0, path, s.message()};
    }
    scheme = ReadScheme(bytes);
  }
  m_ruleSet = RuleSet(scheme, request.scopeRules);
  m_absoluteExcludes.clear();
  for (const std::string& glob : request.excludes) {
    if (IsAbsolutePath(glob)) {
      m_absoluteExcludes.push_back(glob);
      continue;
    }
    const std::string_view relative = WithoutDotSlash(glob);
    m_ruleSet.AddKeepGlob(Utf8ToUtf16(relative), relative.size() != glob.size());
  }
  return {};
}

void CleanRun::CleanDirectory(RunContext& ctx, const std::string& dir) {
  const RuleSet& ruleSet = m_ruleSet;
  CleanSink& sink = ctx.sink;
  std::string path = dir;
  StripTrailingSeparators(path);
  // Absolute exclusions hold in the listed directory they are inside, as paths from it.
  RuleSet withAbsolute;
  const RuleSet* chosen = &ruleSet;
  for (const std::string& glob : m_absoluteExcludes) {
    const std::string relative = ExcludeInside(m_fs, path, glob);
    if (relative.empty()) continue;
    if (chosen == &ruleSet) {
      withAbsolute = ruleSet;
      chosen = &withAbsolute;
    }
    withAbsolute.AddKeepGlob(Utf8ToUtf16(relative), true);
  }
  const RuleSet& rules = *chosen;
  // Its last rows are passed on when it goes, once its removals have happened.
  Cleaner cleaner(ctx, path, rules);
  // A listed path that is no directory of its own is a failure, never silently passed over.
  FileStat st{};
  if (const Reason reason = ListedDirectoryProblem(m_fs, path, &st); !reason.empty()) {
    m_progress.fetch_add(1, std::memory_order_relaxed);
    cleaner.FailFolder(path, reason);
    return;
  }
  if (HoldsKeepMarker(m_fs, AT_FDCWD, path.c_str())) {
    m_progress.fetch_add(1, std::memory_order_relaxed);
    ++m_stats.skipped;
    sink.AddLogRow(
        EntryRow(path, kLogFolder, kOutcomeSkipped, Reason::Of(ReasonCode::kKeepMarker)));
    return;
  }
  cleaner.OpenRootRepo();
  if (!cleaner.rootRepoError.empty()) {
    m_progress.fetch_add(1, std::memory_order_relaxed);
    cleaner.FailFolder(path, cleaner.rootRepoError);
    return;
  }
  if (ctx.plan) ctx.plan->roots.push_back({path, IdentityOf(st), {}});
  cleaner.ReadRootProjects();
  // On a share the next folders' listings are read while this one's entries are decided.
  TaskPool* readers = m_fs.ListsSlowly(path) ? ctx.Pool() : nullptr;
  const Status walked = WalkDirectory(path, cleaner, true, m_fs, readers);
  if (cleaner.rootLeft || m_stop.load()) return;
  // Changed between the look above and the walk.
  m_progress.fetch_add(1, std::memory_order_relaxed);
  if (!cleaner.rootReported)
    cleaner.FailFolder(
        path, walked.ok() ? Reason::Errno(ReasonCode::kSystem, ENOENT) : Reason::From(walked));
}

Reason ListedDirectoryProblem(FileSystem& fs, const std::string& path, FileStat* seen) {
  FileStat own{};
  FileStat& st = seen ? *seen : own;
  // An empty path names no folder (some calls would take it for the current one).
  if (path.empty()) return Reason::Errno(ReasonCode::kSystem, ENOENT);
  if (Status looked = fs.StatAt(AT_FDCWD, path.c_str(), &st); !looked.ok()) {
    return Reason::Errno(ReasonCode::kSystem, looked.errnum());
  }
  if (S_ISLNK(st.st_mode)) return Reason::Of(ReasonCode::kSymbolicLink);
  if (!S_ISDIR(st.st_mode)) return Reason::Errno(ReasonCode::kSystem, ENOTDIR);
  if (const std::string real = fs.RealPath(path);
      !real.empty() && TrashCan::PathInTrash(fs, real)) {
    return Reason::Of(ReasonCode::kInsideTrash);
  }
  return {};
}

void CleanRun::BeginRun(const CleanRequest& request) {
  m_endClose = request.endClose;
  m_stats = CleanStats();
  m_stats.mode = request.mode;
  m_stats.dryRun = request.dryRun;
  m_historyRunId = 0;
  m_historyFailed = false;
  m_otherTrashes.clear();
  m_schemeProblem = {};
  m_progress.store(0);
  m_counted.store(0);
  m_total.store(0);
  m_busy.store(true);
}

void CleanRun::EndRun(RunContext& ctx) {
  ctx.Finish();
  m_historyRunId = ctx.deleter.HistoryRunId();
  m_historyFailed = ctx.deleter.HistoryIncomplete();
  m_otherTrashes = ctx.deleter.OtherTrashes();
  m_busy.store(false);
  ctx.sink.OnFinished(m_stats, m_endClose);
}

std::unique_ptr<Deleter> CleanRun::DeleterFor(DeleteMode mode, const CleanRequest& request,
                                              Deleter*& given) {
  // One passed in for another mode is not the one to use: how entries go is never changed.
  if (given && given->mode() == mode) return nullptr;
  std::unique_ptr<Deleter> own = MakeDeleter(mode, m_fs, request.historyPath);
  given = own.get();
  return own;
}

// The run's threads are sized before anything makes them: for a share when any listed
// directory is on one.
void CleanRun::ExpectSlowFileSystems(RunContext& ctx, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    if (m_fs.ListsSlowly(dir)) {
      ctx.ExpectSlowFileSystem();
      return;
    }
  }
}

void CleanRun::ScanAndDelete(const CleanRequest& request, CleanSink& sink, Deleter* deleter) {
  Walk(request, sink, deleter, nullptr);
}

void CleanRun::Walk(const CleanRequest& asked, CleanSink& sink, Deleter* deleter, CleanPlan* plan) {
  // A folder listed twice, or inside another listed one, is walked once, as part of the outer.
  CleanRequest request = asked;
  request.dirs = WalkedListings(m_fs, asked.dirs);
  BeginRun(request);
  const std::unique_ptr<Deleter> own = DeleterFor(request.mode, request, deleter);
  deleter->Begin(request.dirs, sink);
  RunContext ctx(m_fs, request, sink, m_stats, m_progress, m_stop, plan, *deleter);
  ExpectSlowFileSystems(ctx, request.dirs);
  // One scheme and one way of deleting for the whole run, settled before anything goes.
  m_schemeProblem = LoadScheme(request);
  if (plan) plan->mode = request.mode;
  long long total = 0;
  if (!m_schemeProblem.empty()) {
    sink.OnWarning(m_schemeProblem);
  } else {
    for (const CompiledRule& r : m_ruleSet.rules()) {
      if (r.checked && !r.guardValid) {
        sink.OnWarning(Reason::Of(ReasonCode::kGuardNone, Utf16ToUtf8(r.name)));
      }
    }
    if (request.countTotal) {
      for (const std::string& dir : request.dirs)
        total += CountEntries(dir, &m_counted, &m_stop, m_fs, ctx.Pool());
    }
  }
  m_total.store(total);
  sink.OnStarted(total);

  for (const std::string& dir : request.dirs) {
    if (m_stop.load() || !m_schemeProblem.empty()) break;
    CleanDirectory(ctx, dir);
  }
  EndRun(ctx);
}

namespace {

// Passes a preview's reports on, keeping its failed and skipped rows in the plan where the walk
// met them, so that a run of the plan reports them in the same order.
class NoteTaker : public CleanSink {
 public:
  NoteTaker(CleanSink& sink, CleanPlan& plan) : m_sink(sink), m_plan(plan) {}
  void OnStarted(long long total) override { m_sink.OnStarted(total); }
  void AddLogRow(const LogRow& row) override {
    if (row.kind != kLogSummary &&
        (row.outcome == kOutcomeFailed || row.outcome == kOutcomeSkipped)) {
      m_plan.notes.push_back({m_plan.entries.size(), row});
    }
    m_sink.AddLogRow(row);
  }
  void OnFinished(const CleanStats& stats, bool endClose) override {
    m_sink.OnFinished(stats, endClose);
  }
  void OnWarning(const Reason& warning) override { m_sink.OnWarning(warning); }

 private:
  CleanSink& m_sink;
  CleanPlan& m_plan;
};

}  // namespace

CleanPlan CleanRun::Preview(CleanRequest request, CleanSink& sink) {
  CleanPlan plan;
  request.dryRun = true;
  NoteTaker notes(sink, plan);
  Walk(request, notes, nullptr, &plan);
  plan.skipped = m_stats.skipped;
  // Every entry the dry run counted went into the plan, unless it failed.
  plan.failed.files = m_stats.files - plan.totals.files;
  plan.failed.folders = m_stats.folders - plan.totals.folders;
  return plan;
}

void CleanRun::RunPlan(const CleanPlan& plan, CleanRequest request, CleanSink& sink,
                       Deleter* deleter) {
  request.dirs = WalkedListings(m_fs, request.dirs);
  BeginRun(request);
  // What the preview could not look at was reported then; the run's totals still count it.
  m_stats.files = plan.failed.files;
  m_stats.folders = plan.failed.folders;
  m_stats.total = m_stats.failed = plan.failed.files + plan.failed.folders;
  m_stats.skipped = plan.skipped;
  m_total.store(static_cast<long long>(plan.entries.size()));
  sink.OnStarted(m_total.load());
  // The plan says how its entries go, whatever the request says.
  request.mode = plan.mode;
  m_stats.mode = plan.mode;
  const std::unique_ptr<Deleter> own = DeleterFor(plan.mode, request, deleter);
  deleter->Begin(request.dirs, sink);
  RunContext ctx(m_fs, request, sink, m_stats, m_progress, m_stop, nullptr, *deleter);
  ExpectSlowFileSystems(ctx, request.dirs);
  RunPlanEntries(ctx, plan);
  EndRun(ctx);
}

}  // namespace tamsor
