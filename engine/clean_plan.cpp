// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/clean_plan.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/dir_walk.h"

namespace tamsor {

// Packs the paths and identities of planned entries into index-linked records and spells them out
// again. PlanWriter splits a path into folder records and names in one shared string; CleanPlan
// follows the parent links back up to the listed directory to rebuild it. The writer keeps the
// previous entry's folder chain between calls, so entries of one folder should come together, and
// a root must be in the plan before the first Add.
EntryIdentity IdentityOf(const FileStat& st) {
  EntryIdentity id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.type = st.st_mode & S_IFMT;
  // A folder keeps changeNs at -1: deleting its contents moves its change time, and it would no
  // longer match when its own turn comes.
  if (!S_ISDIR(st.st_mode)) {
    id.changeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  }
  return id;
}

bool SameEntry(const EntryIdentity& id, const FileStat& st) {
  const EntryIdentity now = IdentityOf(st);
  return now.dev == id.dev && now.ino == id.ino && now.type == id.type &&
         now.changeNs == id.changeNs;
}

EntryIdentity CleanPlan::IdentityOf(const PlannedEntry& e) const {
  EntryIdentity id;
  id.dev = devices[e.dev];
  id.ino = e.ino;
  // Undoes the shift made in PlanWriter::Add: a directory's 0040000 is stored as 4 and comes back
  // as 0040000.
  id.type = static_cast<std::uint32_t>(e.type) << 12;
  id.changeNs = e.changeNs;
  return id;
}

void CleanPlan::FolderPath(std::uint32_t folder, std::string* path) const {
  // The folders from this one up, nearest first; written out from the top down.
  std::uint32_t near[64];
  std::vector<std::uint32_t> far;
  std::size_t n = 0;
  std::uint32_t f = folder;
  for (; folders[f].parent != kNoIndex; f = folders[f].parent) {
    if (n < std::size(near)) {
      near[n++] = f;
    } else {
      far.push_back(f);
    }
  }
  *path = roots[folders[f].root].path;
  const auto append = [&](std::uint32_t g) {
    // A root such as "/" already ends in a separator; adding another would give "//a".
    if (path->empty() || !IsPathSeparator(path->back())) *path += kPathSeparator;
    *path += NameOf(folders[g].name);
  };
  // The deepest 64 folders went into near, so far holds those closest to the root and is written
  // first, backwards. At 66 levels far has the top two.
  for (auto it = far.rbegin(); it != far.rend(); ++it) append(*it);
  while (n > 0) append(near[--n]);
}

void CleanPlan::PathOf(const PlannedEntry& e, std::string* path) const {
  FolderPath(e.folder, path);
  if (e.name == kNoIndex) return;
  if (path->empty() || !IsPathSeparator(path->back())) *path += kPathSeparator;
  *path += NameOf(e.name);
}

std::string CleanPlan::PathOf(const PlannedEntry& e) const {
  std::string path;
  PathOf(e, &path);
  return path;
}

std::uint32_t PlanWriter::Name(std::string_view name) {
  std::string& names = m_plan.names;
  // Keeps each offset below kNoIndex, which means failure here and no name in an entry.
  if (names.size() + name.size() + 1 >= std::numeric_limits<std::uint32_t>::max()) {
    return kNoIndex;
  }
  const auto at = static_cast<std::uint32_t>(names.size());
  names.append(name);
  names.push_back('\0');
  return at;
}

std::uint32_t PlanWriter::FolderOf(std::string_view dir) {
  std::vector<PlanFolder>& folders = m_plan.folders;
  const auto root = static_cast<std::uint32_t>(m_plan.roots.size() - 1);
  const std::string& rootPath = m_plan.roots[root].path;
  if (dir.substr(0, rootPath.size()) != rootPath) return kNoIndex;
  if (root != m_root) {
    m_root = root;
    m_dir = rootPath;
    m_chain.assign(1, {m_dir.size(), static_cast<std::uint32_t>(folders.size())});
    folders.push_back({kNoIndex, kNoIndex, root});
  }
  // Back up to the deepest folder of the chain that `dir` is in.
  while (m_chain.size() > 1) {
    const std::size_t len = m_chain.back().pathLen;
    // The prefix must end at a separator: after "/w/a/b", the folder "/w/a/bc" matches six
    // characters but goes on with 'c', so the chain drops back to "/w/a".
    if (dir.size() >= len && dir.compare(0, len, m_dir, 0, len) == 0 &&
        (dir.size() == len || IsPathSeparator(dir[len]))) {
      break;
    }
    m_chain.pop_back();
  }
  m_dir.resize(m_chain.back().pathLen);
  // Then down through the folders below it, one name at a time.
  std::size_t pos = m_dir.size();
  while (pos < dir.size()) {
    while (pos < dir.size() && IsPathSeparator(dir[pos])) ++pos;
    std::size_t end = pos;
    while (end < dir.size() && !IsPathSeparator(dir[end])) ++end;
    if (end == pos) break;
    const std::uint32_t name = Name(dir.substr(pos, end - pos));
    if (name == kNoIndex) return kNoIndex;
    folders.push_back({m_chain.back().folder, name, root});
    if (m_dir.empty() || !IsPathSeparator(m_dir.back())) m_dir += kPathSeparator;
    m_dir.append(dir.substr(pos, end - pos));
    // pathLen records m_dir's length at this folder, so a later call can cut m_dir back to it
    // after popping.
    m_chain.push_back({m_dir.size(), static_cast<std::uint32_t>(folders.size() - 1)});
    pos = end;
  }
  return m_chain.back().folder;
}

bool PlanWriter::Add(std::string_view path, RowKind kind, std::uint32_t rule, long long bytes,
                     long long contained, const FileStat& st) {
  PlannedEntry e;
  const std::string& rootPath = m_plan.roots.back().path;
  if (path == rootPath) {
    e.folder = FolderOf(path);
  } else {
    const std::size_t sep = LastSeparator(path);
    if (sep == std::string_view::npos) return false;
    // For "/a" under the root "/", sep is 0 and would give an empty folder path that fails
    // FolderOf's prefix test; the root's length gives "/".
    e.folder = FolderOf(path.substr(0, std::max(sep, rootPath.size())));
    e.name = Name(path.substr(sep + 1));
    if (e.name == kNoIndex) return false;
  }
  if (e.folder == kNoIndex) return false;
  const EntryIdentity id = tamsor::IdentityOf(st);
  std::vector<std::uint64_t>& devices = m_plan.devices;
  std::size_t dev = 0;
  while (dev < devices.size() && devices[dev] != id.dev) ++dev;
  if (dev == devices.size()) {
    // Index 65535 is the last that fits e.dev.
    if (dev > std::numeric_limits<std::uint16_t>::max()) return false;
    devices.push_back(id.dev);
  }
  e.dev = static_cast<std::uint16_t>(dev);
  e.ino = id.ino;
  e.type = static_cast<std::uint8_t>(id.type >> 12);
  e.changeNs = id.changeNs;
  e.bytes = bytes;
  e.contained = contained;
  e.rule = rule;
  e.folderKind = kind == RowKind::kFolder ? 1 : 0;
  m_plan.entries.push_back(e);
  return true;
}

}  // namespace tamsor
