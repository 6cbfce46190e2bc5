// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/git_index.h"

#include <git2.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/file_system.h"

namespace tamsor {

namespace {

Status GitError(const std::string& what) {
  const git_error* e = git_error_last();
  return Status::Error(EIO, what + ": " + (e && e->message ? e->message : "unknown error"));
}

class LibGitIndex : public GitIndex {
 public:
  ~LibGitIndex() override {
    if (m_index) git_index_free(m_index);
    if (m_repo) git_repository_free(m_repo);
  }

  static std::unique_ptr<GitIndex> Open(const std::string& path, unsigned flags, Status* status) {
    static std::once_flag once;
    std::call_once(once, [] { git_libgit2_init(); });
    *status = Status::Ok();
    auto index = std::make_unique<LibGitIndex>();
    const int rc = git_repository_open_ext(&index->m_repo, path.c_str(), flags, nullptr);
    if (rc == GIT_ENOTFOUND) return nullptr;
    if (rc != 0) {
      *status = GitError("cannot open the git repository of " + path);
      return nullptr;
    }
    // A bare repository has no files of its own here.
    const char* workdir = git_repository_workdir(index->m_repo);
    if (!workdir) return nullptr;
    // libgit2 reads the repository by path itself: the paths it gives are compared as real ones.
    if (char* real = ::realpath(workdir, nullptr)) {
      index->m_workdir = real;
      std::free(real);
    } else {
      index->m_workdir = workdir;
    }
    while (index->m_workdir.size() > 1 && index->m_workdir.back() == '/') {
      index->m_workdir.pop_back();
    }
    if (git_repository_index(&index->m_index, index->m_repo) != 0) {
      *status = GitError("cannot read the git index of " + index->m_workdir);
      return nullptr;
    }
    return index;
  }

  const std::string& workdir() const override { return m_workdir; }

  bool Tracks(std::string_view relPath) const override {
    m_key.assign(relPath);
    std::size_t pos = 0;
    return git_index_find(&pos, m_index, m_key.c_str()) == 0;
  }

  std::optional<bool> IgnoresFolder(std::string_view relDir) const override {
    if (relDir.empty()) return false;  // the work tree itself
    // A trailing '/' asks about a folder, as "build/" in a .gitignore names only folders.
    m_key.assign(relDir);
    m_key += '/';
    int ignored = 0;
    if (git_ignore_path_is_ignored(&ignored, m_repo, m_key.c_str()) != 0) return std::nullopt;
    if (ignored) return true;
    // Any file that appeared in it would be ignored too.
    m_key += "tamsor-any-new-file";
    if (git_ignore_path_is_ignored(&ignored, m_repo, m_key.c_str()) != 0) return std::nullopt;
    return ignored != 0;
  }

  bool TracksBelow(std::string_view relDir) const override {
    m_key.assign(relDir);
    if (!m_key.empty()) m_key += '/';
    std::size_t pos = 0;
    return git_index_find_prefix(&pos, m_index, m_key.c_str()) == 0;
  }

 private:
  git_repository* m_repo = nullptr;
  git_index* m_index = nullptr;
  std::string m_workdir;
  mutable std::string m_key;
};

}  // namespace

std::optional<std::string> PathInWorkTree(std::string_view top, std::string_view path) {
  if (path.empty() || !path.starts_with(top) ||
      (path.size() > top.size() && path[top.size()] != '/' && top != "/")) {
    return std::nullopt;
  }
  std::string rel(path.substr(top.size()));
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  return rel;
}

Result<std::unique_ptr<GitIndex>> GitIndex::Discover(const std::string& path) {
  Status status;
  std::unique_ptr<GitIndex> index = LibGitIndex::Open(path, 0, &status);
  if (!status.ok()) return status;
  return index;
}

Result<std::unique_ptr<GitIndex>> GitIndex::OpenAt(const std::string& path) {
  Status status;
  std::unique_ptr<GitIndex> index = LibGitIndex::Open(path, GIT_REPOSITORY_OPEN_NO_SEARCH, &status);
  if (!status.ok()) return status;
  return index;
}

}  // namespace tamsor
