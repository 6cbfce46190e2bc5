// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Which files git tracks, asked of the `git` on PATH: there is no libgit2 for MinGW. Where
// there is no `git`, a work tree cannot be read, and the run leaves it alone.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/git_index.h"
#include "platform/win_util.h"

namespace tamsor {

namespace {

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The output of `git -C top ls-files -z ARGS`, or why there is none.
Result<std::string> ListFiles(const std::string& top, const wchar_t* args) {
  wchar_t git[MAX_PATH];
  if (SearchPathW(nullptr, L"git.exe", nullptr, MAX_PATH, git, nullptr) == 0) {
    return Status::Error(ENOENT, kGitMissingText);
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return FromWindows(GetLastError());
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // The folder is quoted as one argument; a path holds no '"'.
  std::wstring command = L"\"" + std::wstring(git) + L"\" -C \"" + WidePath(top) +
                         L"\" -c core.quotepath=off ls-files -z " + args;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(git, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &process);
  const DWORD startError = GetLastError();
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return FromWindows(startError);
  }
  std::string out;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
    out.append(buffer, got);
  CloseHandle(readEnd);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  if (code != 0) {
    return Status::Error(EIO, kGitFailedText);
  }
  return out;
}

class GitLsFilesIndex : public GitIndex {
 public:
  static Result<std::unique_ptr<GitIndex>> Read(const std::string& top) {
    Result<std::string> listed = ListFiles(top, L"--cached");
    if (!listed.ok()) return listed.status();
    auto index = std::make_unique<GitLsFilesIndex>();
    index->m_workdir = top;
    index->m_files = Split(listed.value());
    // The folders git ignores, each named once ("build/"), not what is in them.
    Result<std::string> ignored =
        ListFiles(top, L"--others --ignored --exclude-standard --directory");
    if (ignored.ok()) {
      index->m_ignoredKnown = true;
      for (std::string& path : Split(ignored.value())) {
        if (path.ends_with('/')) index->m_ignored.push_back(std::move(path));
      }
    }
    return std::unique_ptr<GitIndex>(std::move(index));
  }

  std::optional<bool> IgnoresFolder(std::string_view relDir) const override {
    if (!m_ignoredKnown) return std::nullopt;
    const std::string folder = std::string(relDir) + '/';
    // Ignored itself, or inside a folder git ignores.
    for (std::size_t slash = folder.find('/'); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
      if (std::binary_search(m_ignored.begin(), m_ignored.end(), folder.substr(0, slash + 1))) {
        return true;
      }
    }
    return false;
  }

  const std::string& workdir() const override { return m_workdir; }

  bool Tracks(std::string_view relPath) const override {
    return std::binary_search(m_files.begin(), m_files.end(), relPath, std::less<>());
  }

  bool TracksBelow(std::string_view relDir) const override {
    const std::string prefix = relDir.empty() ? std::string() : std::string(relDir) + '/';
    const auto it = std::lower_bound(m_files.begin(), m_files.end(), prefix);
    return it != m_files.end() && it->starts_with(prefix);
  }

 private:
  // The NUL-separated paths of git's output, sorted.
  static std::vector<std::string> Split(const std::string& out) {
    std::vector<std::string> paths;
    for (std::size_t at = 0; at < out.size();) {
      std::size_t end = out.find('\0', at);
      if (end == std::string::npos) end = out.size();
      if (end > at) paths.emplace_back(out, at, end - at);
      at = end + 1;
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  std::string m_workdir;
  std::vector<std::string> m_files;    // '/'-separated, as git writes them; sorted
  std::vector<std::string> m_ignored;  // folders, each ending in '/'; sorted
  bool m_ignoredKnown = false;
};

}  // namespace

std::optional<std::string> PathInWorkTree(std::string_view top, std::string_view path) {
  const auto folded = [](std::string_view s) {
    std::string f(s);
    for (char& c : f) {
      if (c == '\\') c = '/';
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
  };
  const std::string t = folded(top);
  const std::string p = folded(path);
  if (p.empty() || !p.starts_with(t) || (p.size() > t.size() && p[t.size()] != '/')) {
    return std::nullopt;
  }
  std::string rel(path.substr(std::min(path.size(), t.size())));
  for (char& c : rel) {
    if (c == '\\') c = '/';
  }
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  return rel;
}

Result<std::unique_ptr<GitIndex>> GitIndex::Discover(const std::string& path) {
  std::string dir = FinalDosPath(path);
  while (!dir.empty()) {
    if (Exists(WidePath(dir + "\\.git"))) return GitLsFilesIndex::Read(dir);
    const std::size_t cut = dir.find_last_of("\\/");
    if (cut == std::string::npos || cut + 1 == dir.size()) break;
    // "C:\" is the last folder to look in.
    dir = cut > 0 && dir[cut - 1] == ':' ? dir.substr(0, cut + 1) : dir.substr(0, cut);
    if (dir.size() == 3 && dir[1] == ':') {
      if (Exists(WidePath(dir + ".git"))) return GitLsFilesIndex::Read(dir);
      break;
    }
  }
  return std::unique_ptr<GitIndex>();
}

// git itself reads GIT_DIR where it is asked.
Result<std::unique_ptr<GitIndex>> GitIndex::Named() {
  return std::unique_ptr<GitIndex>();
}

Result<std::unique_ptr<GitIndex>> GitIndex::OpenAt(const std::string& path) {
  const std::string dir = FinalDosPath(path);
  if (dir.empty() || !Exists(WidePath(dir + "\\.git"))) return std::unique_ptr<GitIndex>();
  return GitLsFilesIndex::Read(dir);
}

}  // namespace tamsor
