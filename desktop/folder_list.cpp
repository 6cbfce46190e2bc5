// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/folder_list.h"

#include <fcntl.h>

#include <algorithm>

#include "platform/text.h"

namespace tamsor {

std::vector<std::string> FolderList::Utf8Paths() const {
  std::vector<std::string> out;
  out.reserve(m_paths.size());
  for (const std::u16string& p : m_paths) out.push_back(Utf16ToUtf8(p));
  return out;
}

bool FolderList::IsListed(const std::u16string& path) const {
  return std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end();
}

FolderList::Added FolderList::Add(const std::u16string& path) {
  // Asked before the duplicate check, so during a job even a listed path answers kLocked.
  if (Locked()) return Added::kLocked;
  if (IsListed(path)) return Added::kAlreadyListed;
  m_paths.push_back(path);
  return Added::kAdded;
}

void FolderList::Restore(std::vector<std::u16string> paths) {
  m_paths = std::move(paths);
}

std::size_t FolderList::AddDropped(const std::vector<std::u16string>& paths) {
  if (Locked()) return 0;
  std::size_t added = 0;
  for (const std::u16string& path : paths) {
    // Checked against the list as it grows, so a folder that appears twice in one drop is added
    // once.
    if (IsListed(path)) continue;
    FileStat st{};
    // A link is never followed out of what the user dropped: only a real folder is listed.
    if (!m_fs.StatAt(AT_FDCWD, Utf16ToUtf8(path).c_str(), &st).ok() || !S_ISDIR(st.st_mode)) {
      continue;
    }
    m_paths.push_back(path);
    ++added;
  }
  return added;
}

bool FolderList::RemoveAt(std::size_t index) {
  // The index is unsigned, so a -1 converted to it becomes huge and is refused here.
  if (Locked() || index >= m_paths.size()) return false;
  m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

void FolderList::Clear() {
  if (!Locked()) m_paths.clear();
}

std::vector<NestedListing> FolderList::NestedSince(std::size_t from) const {
  std::vector<NestedListing> made;
  // Nesting is worked out over the whole list, since a new folder may also enclose an old one.
  for (const NestedListing& n : NestedListings(m_fs, Utf8Paths())) {
    // One new side is enough. With `from` 2, old listing 0 inside new listing 2 is reported; 0
    // inside 1 is not.
    if (n.index >= from || n.outer >= from) made.push_back(n);
  }
  return made;
}

}  // namespace tamsor
