// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Moving an entry into the trash: its info file first, then one rename relative to handles.
#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <map>

#include "platform/trash_freedesktop.h"

namespace tamsor {

namespace {

constexpr std::size_t kBuckets = 4096;
constexpr int kMaxTries = 1 << 20;

// The name an entry gets in files/: its own, or with ".N" added; shortened (never inside a
// UTF-8 sequence) where the info file's name would pass the file system's limit.
std::string TrashName(const char* name, std::uint32_t n) {
  std::string base = name;
  const std::string suffix = n ? "." + std::to_string(n) : "";
  const std::size_t limit = NAME_MAX - kInfoSuffix.size() - suffix.size();
  if (base.size() > limit) {
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return base + suffix;
}

std::uint32_t NameHash(const char* name) {
  std::uint32_t h = 2166136261u;
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h;
}

// Where the open directory is, as the kernel says; the caller's path made absolute when it
// cannot say.
std::string RealDirOf(FileSystem& fs, int dirfd, const std::string& dirPath) {
  std::string real;
  if (fs.DirectoryPath(dirfd, &real).ok()) return real;
  if (!dirPath.empty() && dirPath[0] == '/') return dirPath;
  return fs.RealPath(".") + "/" + dirPath;
}

void NewFolder(TrashFolder* folder) {
  folder->counters.assign(kBuckets, 1);
  folder->taken.assign(kBuckets, 0);
}

}  // namespace

struct TrashCan::State {
  std::unique_ptr<TrashFolder> home;
  Status homeStatus;
  bool homeTried = false;
  std::map<MountKey, std::unique_ptr<TrashFolder> > folders;
  // The directory of the last call, and what was learned about it.
  int lastFd = -1;
  std::string lastDirPath;
  std::string lastRealDir;
  std::string homeReal;  // the home trash's real path, once it is there
  TrashFolder* lastFolder = nullptr;
  Status lastStatus;
  long long lastSecond = -1;
  std::string date;
  // The folders moved in since the sizes were last written, by trash folder, with the space
  // they take (-1: not measured yet).
  std::map<TrashFolder*, std::vector<std::pair<std::string, long long> > > movedFolders;

  TrashFolder* FolderFor(FileSystem& fs, const std::string& realDir, const MountKey& key) {
    if (!homeTried) {
      homeTried = true;
      auto folder = std::make_unique<TrashFolder>();
      homeStatus = OpenHomeTrash(fs, folder.get());
      if (homeStatus.ok()) {
        NewFolder(folder.get());
        home = std::move(folder);
      }
    }
    if (home && SameFileSystem(home->key, key)) return home.get();
    auto& slot = folders[key];
    if (!slot) {
      slot = std::make_unique<TrashFolder>();
      OpenTopdirTrash(fs, key, realDir, slot.get());
      NewFolder(slot.get());
    }
    return slot.get();
  }

  // The deletion date for an entry trashed now, as info files spell it.
  const std::string& Now() {
    const auto now = static_cast<long long>(std::time(nullptr));
    if (now != lastSecond) {
      lastSecond = now;
      const std::time_t t = now;
      std::tm local{};
      char buf[32] = "";
      if (::localtime_r(&t, &local)) std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
      date = buf;
    }
    return date;
  }
};

TrashCan::TrashCan(FileSystem& fs, std::string runTag)
    : m_fs(fs), m_tag(std::move(runTag)), m_state(std::make_unique<State>()) {}

TrashCan::~TrashCan() = default;

namespace {

Status MoveInto(FileSystem& fs, TrashFolder& folder, const std::string& info, int dirfd,
                const char* name, const std::string& realPath, TrashedEntry* out,
                const FileStat* expected) {
  const std::uint32_t hash = NameHash(name) | 1;  // 0 marks an empty slot
  const std::size_t bucket = hash & (kBuckets - 1);
  std::uint32_t& counter = folder.counters[bucket];
  const bool ownNameTaken = folder.taken[bucket] == hash;
  for (int attempt = ownNameTaken ? 1 : 0; attempt < kMaxTries; ++attempt) {
    if (attempt == 1) folder.taken[bucket] = hash;
    const std::string candidate = TrashName(name, attempt == 0 ? 0 : ++counter);
    const std::string infoName = candidate + std::string(kInfoSuffix);
    Handle infoFile;
    if (Status s = fs.OpenFileAt(folder.info.get(), infoName.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600, &infoFile);
        !s.ok()) {
      if (s.errnum() == EEXIST) continue;
      return Status::Error(s.errnum(),
                           "cannot create an info file in " + folder.path + ": " + s.message());
    }
    Status written = WriteAll(fs, infoFile.get(), info);
    if (Status closed = infoFile.Close(); !closed.ok() && written.ok()) written = closed;
    if (!written.ok()) {
      fs.UnlinkAt(folder.info.get(), infoName.c_str(), 0);
      return Status::Error(written.errnum(), "cannot write an info file in " + folder.path + ": " +
                                                 written.message());
    }
    Status moved =
        fs.RenameAt(dirfd, name, folder.files.get(), candidate.c_str(), RENAME_NOREPLACE);
    if (!moved.ok() && moved.errnum() == EINVAL) {
      // File systems without RENAME_NOREPLACE: look first (the info file reserves the name
      // against other trash programs).
      FileStat st{};
      moved = fs.StatAt(folder.files.get(), candidate.c_str(), &st).ok()
                  ? Status::Error(EEXIST)
                  : fs.RenameAt(dirfd, name, folder.files.get(), candidate.c_str(), 0);
    }
    if (moved.ok()) {
      out->originalPath = realPath;
      out->trashDir = folder.path;
      out->name = candidate;
      FileStat went{};
      if (!expected || (fs.StatAt(folder.files.get(), candidate.c_str(), &went).ok() &&
                        S_ISDIR(went.st_mode) == S_ISDIR(expected->st_mode) &&
                        went.st_dev == expected->st_dev && went.st_ino == expected->st_ino)) {
        return {};
      }
      // Something took the entry's place between the caller's look and the move.
      if (fs.RenameAt(folder.files.get(), candidate.c_str(), dirfd, name, RENAME_NOREPLACE).ok()) {
        fs.UnlinkAt(folder.info.get(), infoName.c_str(), 0);
        *out = TrashedEntry();
        return Status::Error(ESTALE,
                             "replaced by something else while it was being moved: "
                             "that was put back where it was; nothing was deleted");
      }
      return Status::Error(ESTALE,
                           "replaced by something else while it was being moved: what "
                           "took its place is in the trash as " +
                               folder.path + "/files/" + candidate);
    }
    fs.UnlinkAt(folder.info.get(), infoName.c_str(), 0);
    if (moved.errnum() == EEXIST) continue;  // a file without an info file holds the name
    if (moved.errnum() == EXDEV) {
      return Status::Error(
          EXDEV, "not on the file system of the trash " + folder.path + ": nothing was moved");
    }
    return moved;
  }
  return Status::Error(EEXIST, "no free name in " + folder.path);
}

}  // namespace

Status TrashCan::MoveAt(int dirfd, const std::string& dirPath, const char* name, TrashedEntry* out,
                        const FileStat* expected, long long usage, bool knownFile) {
  State& st = *m_state;
  if (dirfd != st.lastFd || dirPath != st.lastDirPath) {
    st.lastFd = dirfd;
    st.lastDirPath = dirPath;
    st.lastFolder = nullptr;
    MountKey key;
    st.lastStatus = MountKeyOf(m_fs, dirfd, &key);
    if (st.lastStatus.ok()) {
      st.lastRealDir = RealDirOf(m_fs, dirfd, dirPath);
      // Resolved once per run: each of its parts is a look at the disk.
      if (st.homeReal.empty()) st.homeReal = m_fs.RealPath(HomeTrashPath());
      if (PathInTrashOf(st.lastRealDir, st.homeReal)) {
        st.lastStatus =
            Status::Error(EPERM, "inside a trash folder: its entries are not trashed again");
      } else {
        st.lastFolder = st.FolderFor(m_fs, st.lastRealDir, key);
      }
    }
  }
  if (!st.lastStatus.ok()) return st.lastStatus;
  TrashFolder& folder = *st.lastFolder;
  if (!folder.unusable.ok()) return folder.unusable;
  if (!folder.announced) {
    folder.announced = true;
    if (onFirstUse) onFirstUse(folder.path, folder.topdir.empty());
  }
  const std::string realPath = (st.lastRealDir == "/" ? "" : st.lastRealDir) + "/" + name;
  std::string shown = realPath;
  if (!folder.topdir.empty()) {
    const std::string prefix = folder.topdir == "/" ? "/" : folder.topdir + "/";
    if (realPath.starts_with(prefix)) shown = realPath.substr(prefix.size());
  }
  Status moved = MoveInto(m_fs, folder, InfoText(shown, st.Now(), m_tag), dirfd, name, realPath,
                          out, expected);
  if (moved.ok() && !knownFile) {
    FileStat went{};
    const bool isDir = expected ? S_ISDIR(expected->st_mode)
                                : m_fs.StatAt(folder.files.get(), out->name.c_str(), &went).ok() &&
                                      S_ISDIR(went.st_mode);
    if (isDir) st.movedFolders[&folder].emplace_back(out->name, usage);
  }
  return moved;
}

Status TrashCan::WriteDirectorySizes() {
  Status first;
  for (auto& [folder, sizes] : m_state->movedFolders) {
    for (auto& [name, bytes] : sizes) {
      if (bytes < 0) bytes = TrashedSize(m_fs, TrashedEntry{{}, folder->path, name});
    }
    if (Status s = UpdateDirectorySizes(m_fs, folder->path, sizes, {}); !s.ok() && first.ok()) {
      first = s;
    }
  }
  m_state->movedFolders.clear();
  return first;
}

}  // namespace tamsor
