// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/dotnet_output.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "engine/dotnet_project.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Enough for any real solution; a folder with more is not searched further.
constexpr std::size_t kMaxProjects = 16;
constexpr std::size_t kMaxListed = 4096;

// The path from the listed directory to `path` (both as JoinLexically leaves them); nothing
// when it lies outside.
std::optional<std::string> BelowRoot(const std::string& root, const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (root == ".") {
    if (path == ".") return std::string();
    if (path.front() == '/' || path == ".." || path.rfind("../", 0) == 0) return std::nullopt;
    return path;
  }
  if (path == root) return std::string();
  const std::string prefix = root == "/" ? root : root + '/';
  if (path.rfind(prefix, 0) != 0) return std::nullopt;
  return path.substr(prefix.size());
}

bool IsRegularAt(FileSystem& fs, int dirfd, const char* name, FileStat* st) {
  return fs.StatAt(dirfd, name, st).ok() && S_ISREG(st->st_mode);
}

// The companions a build writes beside its target `name` (case folded).
void AddTarget(std::set<std::string>& built, const std::string& name, bool appConfig,
               bool documentation) {
  if (documentation) built.insert(name + ".xml");
  for (const char* ext :
       {".dll", ".exe", ".pdb", ".resources.dll", ".vshost.exe", ".vshost.exe.manifest",
        ".exe.manifest", ".dll.manifest", ".application", ".exe.application", ".deps.json",
        ".runtimeconfig.json", ".runtimeconfig.dev.json"}) {
    built.insert(name + ext);
  }
  // Written from the project's App.config: without one, a person put it there.
  if (appConfig) {
    for (const char* ext : {".exe.config", ".dll.config", ".vshost.exe.config"}) {
      built.insert(name + ext);
    }
  }
}

bool CopyOfReference(std::string_view folded) {
  for (std::string_view ext : {".dll", ".exe", ".pdb", ".xml"}) {
    if (folded.size() > ext.size() && folded.ends_with(ext)) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<const DotNetOutput> DotNetOutput::Read(FileSystem& fs, const DotNetSite& site) {
  std::vector<std::string> files;
  bool appConfig = false;
  const Status listed = ForEachEntry(fs, site.dirfd, [&](const DirEntry& d) {
    if (IsDotNetProjectFile(d.name) && files.size() < kMaxProjects) files.emplace_back(d.name);
    if (EqualsFolded(d.name, "app.config")) appConfig = true;
    return true;
  });
  // A project file that could not be looked for may be there: nothing can be told then.
  if (!listed.ok()) {
    auto unknown = std::make_shared<DotNetOutput>();
    unknown->m_problem = Reason::Errno(ReasonCode::kEvidenceUnreadable, listed.errnum());
    return unknown;
  }
  if (files.empty()) return nullptr;
  std::sort(files.begin(), files.end());
  auto out = std::make_shared<DotNetOutput>();
  out->m_projectFile = files.front();
  const std::string root = JoinLexically(*site.root, ".");
  const std::string here = JoinLexically(*site.path, ".");
  std::vector<std::string> listedDirs;

  // The root-relative place of `path` from the project folder, when it lies in the tree.
  const auto inTree = [&](std::string_view path) -> std::optional<std::string> {
    if (path.empty() || path.front() == '/' || (path.size() > 1 && path[1] == ':')) {
      return std::nullopt;  // another machine's or another tree's
    }
    return BelowRoot(root, JoinLexically(here, path));
  };
  Handle rootDir;
  const bool rootOpen = fs.OpenDirectoryByPath(site.root->c_str(), &rootDir).ok();
  // Whether a regular file is at the root-relative path and stays through the run.
  const auto stays = [&](const std::string& rel, FileStat* st, Handle* folder) {
    if (!rootOpen || rel.empty() || site.mayGo(rel)) return false;
    const std::size_t slash = rel.find_last_of('/');
    const std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);
    return OpenRelativeFolder(fs, rootDir.get(),
                              slash == std::string::npos ? std::string() : rel.substr(0, slash),
                              folder) &&
           IsRegularAt(fs, folder->get(), name.c_str(), st);
  };

  for (const std::string& file : files) {
    Result<DotNetProject> read = ReadDotNetProject(fs, site.dirfd, file.c_str());
    if (!read.ok()) {
      const int errnum = read.status().errnum();
      out->m_problem = errnum == EINVAL
                           ? Reason::Of(ReasonCode::kProjectMalformed, file)
                           : Reason::Errno(ReasonCode::kProjectUnreadable, errnum, file);
      return out;
    }
    const DotNetProject& p = read.value();
    for (const std::string& name : p.assemblyNames) {
      AddTarget(out->m_built, FoldCase(name), appConfig, p.documentation);
    }
    for (const std::string& folder : p.outputFolders) {
      if (folder == "bin") {
        out->m_folders.emplace_back();
      } else if (folder.starts_with("bin/")) {
        out->m_folders.push_back(folder.substr(4));
      }
    }

    // Restored: the assets file a restore writes in the intermediate folder.
    bool restored = false;
    if (p.sdkStyle && !p.intermediateBase.empty()) {
      Handle dir;
      FileStat st{};
      restored = OpenRelativeFolder(fs, site.dirfd, p.intermediateBase, &dir) &&
                 IsRegularAt(fs, dir.get(), "project.assets.json", &st);
    }
    out->m_sdkRestored = out->m_sdkRestored && restored;

    for (const DotNetReference& ref : p.references) {
      const std::string name = FoldCase(ref.name);
      const std::optional<std::string> rel =
          ref.resolved && !ref.hintPath.empty() ? inTree(ref.hintPath) : std::nullopt;
      if (ref.resolved && !ref.hintPath.empty()) {
        out->m_hintsInside.push_back(FoldCase(JoinLexically(".", ref.hintPath)));
      }
      FileStat st{};
      Handle folder;
      if (!rel || !stays(*rel, &st, &folder)) {
        // No copy that stays but the one in the output folder: the build needs that one.
        for (const char* ext : {".dll", ".exe", ".pdb", ".xml", ".dll.config"}) {
          out->m_onlyCopies.insert(name + ext);
        }
        continue;
      }
      // The build copies the reference with what lies beside it (its symbols, its
      // documentation, the assemblies it needs).
      const std::string dirRel = rel->substr(0, rel->find_last_of('/') + 1);
      if (std::find(listedDirs.begin(), listedDirs.end(), dirRel) != listedDirs.end()) continue;
      listedDirs.push_back(dirRel);
      std::size_t seen = 0;
      std::map<std::string, long long> beside;
      ForEachEntry(fs, folder.get(), [&](const DirEntry& d) {
        FileStat entry{};
        const std::string folded = FoldCase(d.name);
        if (CopyOfReference(folded) && !site.mayGo(dirRel + d.name) &&
            IsRegularAt(fs, folder.get(), d.name, &entry)) {
          beside.emplace(folded, static_cast<long long>(entry.st_size));
        }
        return ++seen < kMaxListed;
      });
      for (const auto& [folded, size] : beside) {
        // An .xml is copied as an assembly's documentation only: beside its .dll or .exe.
        const std::string stem = folded.substr(0, folded.rfind('.'));
        if (folded.ends_with(".xml") && !beside.count(stem + ".dll") &&
            !beside.count(stem + ".exe")) {
          continue;
        }
        out->m_referenceCopies.emplace(folded, size);
      }
    }
    for (const std::string& other : p.projectReferences) {
      // Another project of the tree builds it again; one outside it is not archived with it.
      const std::optional<std::string> rel = inTree(other);
      FileStat st{};
      Handle folder;
      if (!rel || !stays(*rel, &st, &folder)) continue;
      const std::string name = rel->substr(rel->find_last_of('/') + 1);
      Result<DotNetProject> theirs = ReadDotNetProject(fs, folder.get(), name.c_str());
      if (!theirs.ok()) continue;
      for (const std::string& assembly : theirs.value().assemblyNames) {
        const std::string folded = FoldCase(assembly);
        for (const char* ext : {".dll", ".exe", ".pdb", ".resources.dll"}) {
          out->m_built.insert(folded + ext);
        }
      }
    }
    for (const DotNetCopy& copy : p.copies) {
      const std::optional<std::string> rel = inTree(copy.source);
      FileStat st{};
      Handle folder;
      if (rel && stays(*rel, &st, &folder)) out->m_copies.push_back(FoldCase(copy.target));
    }
  }
  // What the project needs outweighs what a build would write under the same name.
  for (const std::string& needed : out->m_onlyCopies) out->m_built.erase(needed);
  return out;
}

bool DotNetOutput::GoesWhole(std::u16string_view folder) const {
  if (!m_sdkRestored || !m_problem.empty()) return false;
  const std::string prefix = FoldCase(Utf16ToUtf8(folder)) + '/';
  return std::none_of(m_hintsInside.begin(), m_hintsInside.end(),
                      [&](const std::string& hint) { return hint.rfind(prefix, 0) == 0; });
}

bool DotNetOutput::InOutput(std::string_view folder) const {
  return std::any_of(m_folders.begin(), m_folders.end(), [folder](std::string_view pattern) {
    std::string_view rest = folder;
    while (true) {
      const std::size_t a = pattern.find('/'), b = rest.find('/');
      const std::string_view p = pattern.substr(0, a), r = rest.substr(0, b);
      if (p.empty() && r.empty()) return true;
      if (p.empty() || r.empty() || (p != "*" && p != r)) return false;
      if ((a == std::string_view::npos) != (b == std::string_view::npos)) return false;
      if (a == std::string_view::npos) return true;
      pattern.remove_prefix(a + 1);
      rest.remove_prefix(b + 1);
    }
  });
}

OutputRole DotNetOutput::RoleOf(FileSystem& fs, int dirfd, const char* name,
                                std::string_view relative) const {
  const std::string folded = FoldCase(name);
  if (m_onlyCopies.count(folded)) return OutputRole::kOnlyCopy;
  const std::string rel = FoldCase(relative);
  const std::size_t slash = rel.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : rel.substr(0, slash);
  // What the build writes lies where it builds: the same name elsewhere (a copy kept in a
  // folder of its own) is a person's.
  if (m_built.count(folded)) {
    if (InOutput(folder)) return OutputRole::kBuilt;
    // A satellite assembly, in its culture's folder.
    const std::size_t up = folder.find_last_of('/');
    if (folded.ends_with(".resources.dll") && !folder.empty() &&
        InOutput(up == std::string::npos ? std::string() : folder.substr(0, up))) {
      return OutputRole::kBuilt;
    }
  }
  for (const std::string& copy : m_copies) {
    if (rel == copy && InOutput("")) return OutputRole::kBuilt;
    if (rel.size() > copy.size() && rel.ends_with(copy) &&
        rel[rel.size() - copy.size() - 1] == '/' &&
        InOutput(std::string_view(rel).substr(0, rel.size() - copy.size() - 1))) {
      return OutputRole::kBuilt;
    }
  }
  // A copy is as large as what it was copied from.
  if (auto source = m_referenceCopies.find(folded);
      source != m_referenceCopies.end() && InOutput(folder)) {
    FileStat st{};
    if (IsRegularAt(fs, dirfd, name, &st) && static_cast<long long>(st.st_size) == source->second) {
      return OutputRole::kBuilt;
    }
  }
  return OutputRole::kNotBuilt;
}

}  // namespace tamsor
