// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/git_index.h"

#include <dlfcn.h>
#include <git2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/file_system.h"

// libgit2 reads and parses every CA certificate of the system as it starts (for TLS, which
// this program never uses: it only reads indexes and ignore rules), a few milliseconds of
// every run in a work tree. The programs export these two in place of mbedTLS's loaders, so
// libgit2, loaded after them, finds them first and loads none. Nothing is trusted without its
// certificates: a connection made anyway would fail, never pass unchecked.
extern "C" {
int mbedtls_x509_crt_parse_file(void* /*chain*/, const char* /*path*/) {
  return 0;
}
int mbedtls_x509_crt_parse_path(void* /*chain*/, const char* /*path*/) {
  return 0;
}
}

namespace tamsor {

namespace {

// libgit2 and the libraries it brings (TLS, SSH, Kerberos) cost every start of the program;
// they are loaded the first time a work tree is read, and most runs never need them.
struct GitLibrary {
  decltype(&::git_libgit2_init) init = nullptr;
  decltype(&::git_error_last) errorLast = nullptr;
  decltype(&::git_repository_open_ext) repositoryOpenExt = nullptr;
  decltype(&::git_repository_workdir) repositoryWorkdir = nullptr;
  decltype(&::git_repository_set_workdir) repositorySetWorkdir = nullptr;
  decltype(&::git_repository_index) repositoryIndex = nullptr;
  decltype(&::git_repository_free) repositoryFree = nullptr;
  decltype(&::git_index_free) indexFree = nullptr;
  decltype(&::git_index_find) indexFind = nullptr;
  decltype(&::git_index_find_prefix) indexFindPrefix = nullptr;
  decltype(&::git_ignore_path_is_ignored) ignorePathIsIgnored = nullptr;
  Status status;
};

template <typename F>
bool Bind(void* library, const char* name, F* function) {
  *function = reinterpret_cast<F>(dlsym(library, name));
  return *function != nullptr;
}

// The loaded library, or why it cannot be had (its status).
const GitLibrary& Git() {
  static const GitLibrary git = [] {
    GitLibrary g;
    void* library = dlopen(TAMSOR_LIBGIT2_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      g.status = Status::Error(
          ENOENT, std::string("libgit2 cannot be loaded: ") + (why ? why : TAMSOR_LIBGIT2_SONAME));
      return g;
    }
    const bool bound = Bind(library, "git_libgit2_init", &g.init) &&
                       Bind(library, "git_error_last", &g.errorLast) &&
                       Bind(library, "git_repository_open_ext", &g.repositoryOpenExt) &&
                       Bind(library, "git_repository_workdir", &g.repositoryWorkdir) &&
                       Bind(library, "git_repository_set_workdir", &g.repositorySetWorkdir) &&
                       Bind(library, "git_repository_index", &g.repositoryIndex) &&
                       Bind(library, "git_repository_free", &g.repositoryFree) &&
                       Bind(library, "git_index_free", &g.indexFree) &&
                       Bind(library, "git_index_find", &g.indexFind) &&
                       Bind(library, "git_index_find_prefix", &g.indexFindPrefix) &&
                       Bind(library, "git_ignore_path_is_ignored", &g.ignorePathIsIgnored);
    if (!bound) {
      g.status = Status::Error(ENOSYS, std::string("libgit2 (") + TAMSOR_LIBGIT2_SONAME +
                                           ") lacks a function this program uses");
      return g;
    }
    g.init();
    return g;
  }();
  return git;
}

Status GitError(const std::string& what) {
  const git_error* e = Git().errorLast();
  return Status::Error(EIO, what + ": " + (e && e->message ? e->message : "unknown error"));
}

// Whether the directory or a folder above it holds a `.git` (a folder, or the file of a
// worktree or submodule): where none does, no repository can be found from it.
bool MayBeInWorkTree(const std::string& path) {
  // libgit2 searches up from where the path really is.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return true;  // libgit2 will say what is wrong with it
  std::string dir = real;
  std::free(real);
  for (;;) {
    struct stat st {};
    if (::lstat((dir + "/.git").c_str(), &st) == 0) return true;
    const std::size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos) return true;
    if (slash == 0) return dir != "/" && ::lstat("/.git", &st) == 0;
    dir.resize(slash);
  }
}

class LibGitIndex : public GitIndex {
 public:
  ~LibGitIndex() override {
    if (m_index) Git().indexFree(m_index);
    if (m_repo) Git().repositoryFree(m_repo);
  }

  static std::unique_ptr<GitIndex> Open(const std::string& path, unsigned flags, Status* status) {
    *status = Git().status;
    if (!status->ok()) return nullptr;
    auto index = std::make_unique<LibGitIndex>();
    const int rc = Git().repositoryOpenExt(&index->m_repo, path.c_str(), flags, nullptr);
    if (rc == GIT_ENOTFOUND) return nullptr;
    if (rc != 0) {
      *status = GitError("cannot open the git repository of " + path);
      return nullptr;
    }
    return index->ReadIndex(status) ? std::move(index) : nullptr;
  }

  static std::unique_ptr<GitIndex> OpenNamed(Status* status) {
    const char* gitDir = std::getenv("GIT_DIR");
    if (!gitDir || !*gitDir) return nullptr;
    *status = Git().status;
    if (!status->ok()) return nullptr;
    auto index = std::make_unique<LibGitIndex>();
    if (Git().repositoryOpenExt(&index->m_repo, gitDir, GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) !=
        0) {
      *status = GitError(std::string("cannot open the git repository GIT_DIR names, ") + gitDir);
      return nullptr;
    }
    std::string workTree;
    if (const char* named = std::getenv("GIT_WORK_TREE"); named && *named) {
      workTree = named;
    } else if (!Git().repositoryWorkdir(index->m_repo)) {
      if (char* here = ::getcwd(nullptr, 0)) {
        workTree = here;
        std::free(here);
      }
    }
    if (!workTree.empty() && Git().repositorySetWorkdir(index->m_repo, workTree.c_str(), 0) != 0) {
      *status = GitError("cannot use " + workTree + " as the work tree of " + gitDir);
      return nullptr;
    }
    return index->ReadIndex(status) ? std::move(index) : nullptr;
  }

  const std::string& workdir() const override { return m_workdir; }

  bool Tracks(std::string_view relPath) const override {
    m_key.assign(relPath);
    std::size_t pos = 0;
    return Git().indexFind(&pos, m_index, m_key.c_str()) == 0;
  }

  std::optional<bool> IgnoresFolder(std::string_view relDir) const override {
    if (relDir.empty()) return false;  // the work tree itself
    // A trailing '/' asks about a folder, as "build/" in a .gitignore names only folders.
    m_key.assign(relDir);
    m_key += '/';
    int ignored = 0;
    if (Git().ignorePathIsIgnored(&ignored, m_repo, m_key.c_str()) != 0) return std::nullopt;
    if (ignored) return true;
    // Any file that appeared in it would be ignored too.
    m_key += "tamsor-any-new-file";
    if (Git().ignorePathIsIgnored(&ignored, m_repo, m_key.c_str()) != 0) return std::nullopt;
    return ignored != 0;
  }

  bool TracksBelow(std::string_view relDir) const override {
    m_key.assign(relDir);
    if (!m_key.empty()) m_key += '/';
    std::size_t pos = 0;
    return Git().indexFindPrefix(&pos, m_index, m_key.c_str()) == 0;
  }

  // The work tree's place and the index, once the repository is open; false (and the status
  // when there was a failure) without them.
  bool ReadIndex(Status* status) {
    // A bare repository has no files of its own here.
    const char* workdir = Git().repositoryWorkdir(m_repo);
    if (!workdir) return false;
    // libgit2 reads the repository by path itself: the paths it gives are compared as real ones.
    if (char* real = ::realpath(workdir, nullptr)) {
      m_workdir = real;
      std::free(real);
    } else {
      m_workdir = workdir;
    }
    while (m_workdir.size() > 1 && m_workdir.back() == '/') {
      m_workdir.pop_back();
    }
    if (Git().repositoryIndex(&m_index, m_repo) != 0) {
      *status = GitError("cannot read the git index of " + m_workdir);
      return false;
    }
    return true;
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
  std::unique_ptr<GitIndex> nearest;
  if (MayBeInWorkTree(path)) {
    nearest = LibGitIndex::Open(path, 0, &status);
    if (!status.ok()) return status;
  }
  auto opened = Named();
  if (!opened.ok()) return opened.status();
  std::unique_ptr<GitIndex> named = std::move(opened).value();
  if (named) {
    // The innermost work tree holding the directory speaks for it, as a nested repository
    // does for its folders in a walk.
    char* real = ::realpath(path.c_str(), nullptr);
    const bool holds = real && PathInWorkTree(named->workdir(), real).has_value();
    std::free(real);
    if (holds && (!nearest || nearest->workdir().size() < named->workdir().size())) return named;
  }
  return nearest;
}

Result<std::unique_ptr<GitIndex>> GitIndex::Named() {
  Status status;
  std::unique_ptr<GitIndex> index = LibGitIndex::OpenNamed(&status);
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
