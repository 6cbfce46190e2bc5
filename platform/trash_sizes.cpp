// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <fcntl.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/trash.h"
#include "platform/trash_freedesktop.h"

namespace tamsor {

namespace {

constexpr char kSizesName[] = "directorysizes";
// Beyond this the cache is not ours to rewrite: it is left as it is.
constexpr std::size_t kSizesLimit = 64u << 20;

// The name a cache line is about (its third field, decoded); empty for a line that is not one.
std::string LineName(const std::string& line) {
  const std::size_t first = line.find(' ');
  if (first == std::string::npos) return {};
  const std::size_t second = line.find(' ', first + 1);
  if (second == std::string::npos) return {};
  std::string name;
  return DecodeTrashPath(line.substr(second + 1), &name) ? name : std::string();
}

}  // namespace

Status UpdateDirectorySizes(FileSystem& fs, const std::string& trashDir,
                            const std::vector<std::pair<std::string, long long>>& set,
                            const std::vector<std::string>& drop) {
  if (set.empty() && drop.empty()) return {};
  Handle dir;
  if (Status s = fs.OpenDirectoryByPath(trashDir.c_str(), &dir); !s.ok()) return s;
  std::string old;
  if (Status s = ReadSmallFile(fs, dir.get(), kSizesName, kSizesLimit + 1, &old);
      !s.ok() && s.errnum() != ENOENT) {
    return s;
  }
  if (old.size() > kSizesLimit) return Status::Error(EFBIG, "the cache of folder sizes is too big");

  std::set<std::string> replaced(drop.begin(), drop.end());
  for (const auto& [name, bytes] : set) replaced.insert(name);
  std::string text;
  std::size_t start = 0;
  while (start < old.size()) {
    std::size_t end = old.find('\n', start);
    if (end == std::string::npos) end = old.size();
    const std::string line = old.substr(start, end - start);
    if (!line.empty() && !replaced.contains(LineName(line))) text += line + '\n';
    start = end + 1;
  }
  Handle info;
  if (Status s = fs.OpenDirectoryAt(dir.get(), "info", &info); !s.ok()) return s;
  for (const auto& [name, bytes] : set) {
    FileStat st{};
    const std::string infoName = name + std::string(kInfoSuffix);
    // Without its info file the folder is no entry of the trash: nothing to cache.
    if (!fs.StatAt(info.get(), infoName.c_str(), &st).ok()) continue;
    text += std::to_string(bytes) + ' ' + std::to_string(static_cast<long long>(st.st_mtime)) +
            ' ' + EncodeTrashPath(name) + '\n';
  }

  const std::string temp = std::string(kSizesName) + "." + NewRunTag().substr(0, 12);
  Handle file;
  if (Status s = fs.OpenFileAt(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                               0600, &file);
      !s.ok()) {
    return s;
  }
  Status written = WriteAll(fs, file.get(), text);
  if (Status closed = file.Close(); !closed.ok() && written.ok()) written = closed;
  if (written.ok()) written = fs.RenameAt(dir.get(), temp.c_str(), dir.get(), kSizesName, 0);
  if (!written.ok()) fs.UnlinkAt(dir.get(), temp.c_str(), 0);
  return written;
}

}  // namespace tamsor
