// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/clean_run.h"
#include "platform/file_system.h"

namespace tamsor {

// The folders listed in the main window, in the order they were added, as the window shows
// them. While `locked` answers true (a job is under way) nothing changes them.
class FolderList {
 public:
  explicit FolderList(FileSystem& fs) : m_fs(fs) {}
  void SetLock(std::function<bool()> locked) { m_locked = std::move(locked); }
  bool Locked() const { return m_locked && m_locked(); }

  const std::vector<std::u16string>& paths() const { return m_paths; }
  std::size_t size() const { return m_paths.size(); }
  // The paths as the engine takes them.
  std::vector<std::string> Utf8Paths() const;
  // True when exactly this path is listed (the whole text, case counts).
  bool IsListed(const std::u16string& path) const;

  enum class Added { kAdded, kAlreadyListed, kLocked };
  // A folder the user chose: appended unless it is listed already.
  Added Add(const std::u16string& path);
  // Restores a saved list as it was, duplicates and all.
  void Restore(std::vector<std::u16string> paths);
  // Dropped paths, in drop order: the folders (not links to them) not yet listed are appended.
  // Returns how many were.
  std::size_t AddDropped(const std::vector<std::u16string>& paths);
  bool RemoveAt(std::size_t index);
  void Clear();

  // Which listings from `from` on made one listing lie inside another (or name the same
  // folder): those a run cleans once, as part of the outer one. What was so before is left out.
  std::vector<NestedListing> NestedSince(std::size_t from) const;

 private:
  FileSystem& m_fs;
  std::function<bool()> m_locked;
  std::vector<std::u16string> m_paths;
};

}  // namespace tamsor
