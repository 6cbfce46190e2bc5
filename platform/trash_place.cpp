// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Finding the trash an entry goes to, and opening it: the home trash, or the one at the top of
// the entry's own file system.
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dir_walk.h"
#include "platform/trash_freedesktop.h"

namespace tamsor {

namespace {

// Chooses, creates and opens a trash folder that an entry can reach by rename. The MountKey of the
// entry's directory decides: OpenHomeTrash serves the file system of the home trash, while
// OpenTopdirTrash finds the top of another one and tries the shared .Trash before the user's own
// folder. Both rely on OpenOwnFolder to check owner and mode, and leave open handles for files/
// and info/ in the TrashFolder. Separate path tests recognise places already inside a trash, and
// OtherTrashFor names a likely location without creating it.
std::string Parent(const std::string& path) {
  return std::string(ParentPart(path, LastSeparator(path)));
}

// At least one digit must follow the dash: ".Trash-1000" matches, ".Trash-" and ".Trash-old" do
// not.
bool IsTrashName(std::string_view name) {
  if (name == ".Trash") return true;
  if (name.size() <= 7 || name.substr(0, 7) != ".Trash-") return false;
  for (const char c : name.substr(7)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// What the directory at `path` is, links followed all the way.
Status StatDirectory(FileSystem& fs, const std::string& path, FileStat* st) {
  Handle dir;
  if (Status s = fs.OpenDirectoryByPath(path.c_str(), &dir); !s.ok()) return s;
  return fs.StatAt(dir.get(), "", st);
}

// The mount point of mount `mnt`, from /proc/self/mountinfo (octal escapes undone).
bool MountPointOf(FileSystem& fs, std::uint64_t mnt, std::string* out) {
  std::string table;
  if (!ReadSmallFile(fs, AT_FDCWD, "/proc/self/mountinfo", 64 << 20, &table).ok()) return false;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t stop = table.find('\n', start);
    if (stop == std::string::npos) stop = table.size();
    const std::string line = table.substr(start, stop - start);
    start = stop + 1;
    // strtoull stops at the first space, so this compares just the mount id that starts the line.
    if (std::strtoull(line.c_str(), nullptr, 10) != mnt) continue;
    // Fields: id parent major:minor root mount-point ...
    std::size_t pos = 0;
    // Passing four spaces leaves pos at the fifth field. In "29 1 8:2 / /media/my\040disk rw" that
    // is "/media/my\040disk", which the loop below turns into "/media/my disk", octal 040 being
    // 32, a space.
    for (int field = 0; field < 4; ++field) {
      pos = line.find(' ', pos);
      if (pos == std::string::npos) return false;
      ++pos;
    }
    const std::size_t end = line.find(' ', pos);
    const std::string raw = line.substr(pos, end - pos);
    out->clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 3 < raw.size()) {
        const std::string oct = raw.substr(i + 1, 3);
        if (oct.find_first_not_of("01234567") == std::string::npos) {
          out->push_back(static_cast<char>(std::strtol(oct.c_str(), nullptr, 8)));
          i += 3;
          continue;
        }
      }
      out->push_back(raw[i]);
    }
    return true;
  }
  return false;
}

// The highest ancestor of realDir on device `dev`, for kernels without mount ids.
std::string TopdirByDevice(FileSystem& fs, const std::string& realDir, std::uint64_t dev) {
  // With a device mounted at /mnt/usb, /mnt/usb/a/b climbs to /mnt/usb and stops, because /mnt has
  // another st_dev. A parent that cannot be examined ends the climb too.
  std::string top = realDir;
  while (top != "/") {
    const std::string up = Parent(top);
    FileStat st{};
    if (!fs.StatAt(AT_FDCWD, up.c_str(), &st).ok() || st.st_dev != dev) break;
    top = up;
  }
  return top;
}

// Creates the missing folders from the shortest prefix down: for "/home/u/.local/share" it tries
// "/home", "/home/u" and so on. A part that exists gives EEXIST and keeps its mode.
Status MakeDirsForHome(FileSystem& fs, const std::string& path) {
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t next = path.find('/', pos + 1);
    if (next == std::string::npos) next = path.size();
    const std::string sofar = path.substr(0, next);
    pos = next;
    if (sofar == "/" || sofar.empty()) continue;
    if (Status s = fs.MakeDirAt(AT_FDCWD, sofar.c_str(), 0700); !s.ok() && s.errnum() != EEXIST) {
      return s;
    }
  }
  return {};
}

// Opens (creating it 0700 when missing) a folder of the trash below parentfd, which must be a
// real directory owned by the user and writable by nobody else.
Status OpenOwnFolder(FileSystem& fs, int parentfd, const char* name, Handle* dir) {
  if (Status s = fs.MakeDirAt(parentfd, name, 0700); !s.ok() && s.errnum() != EEXIST) return s;
  Handle opened;
  if (Status s = fs.OpenDirectoryAt(parentfd, name, &opened); !s.ok()) return s;
  FileStat st{};
  // EEXIST above says nothing about who made the folder, so owner and mode are tested here. The
  // test uses the open handle, not the name, so what was checked is what gets used. The bits 022
  // are write access for group and others; *dir is set only after this has passed.
  if (!fs.StatAt(opened.get(), "", &st).ok() || st.st_uid != ::geteuid() ||
      (st.st_mode & 022) != 0) {
    return Status::Error(EPERM, std::string(name) + " is not a trash folder of this user");
  }
  *dir = std::move(opened);
  return {};
}

// files/ and info/ of the trash folder `trash`.
Status OpenFilesAndInfo(FileSystem& fs, const Handle& trash, TrashFolder* folder) {
  if (Status s = OpenOwnFolder(fs, trash.get(), "files", &folder->files); !s.ok()) return s;
  return OpenOwnFolder(fs, trash.get(), "info", &folder->info);
}

}  // namespace

// A relative XDG_DATA_HOME is passed over, and the password database is asked only when HOME is
// unset or empty. The result ends in "/Trash" in each case, which OpenHomeTrash and
// IsTrashFolderAt depend on.
std::string HomeTrashPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return home + "/.local/share/Trash";
}

Status MountKeyOf(FileSystem& fs, int fd, MountKey* key) {
  FileStat st{};
  if (Status s = fs.StatAt(fd, "", &st); !s.ok()) return s;
  key->dev = st.st_dev;
  return fs.MountId(fd, &key->mnt);
}

// The device alone does not settle it: a bind mount has the same st_dev under another mount id,
// and a rename between the two fails with EXDEV. An id of 0 means unknown and matches any, leaving
// the device to decide.
bool SameFileSystem(const MountKey& a, const MountKey& b) {
  return a.dev == b.dev && (a.mnt == 0 || b.mnt == 0 || a.mnt == b.mnt);
}

// Returns an empty string when `dir` cannot be examined or resolved, or when it shares the home
// trash's device and so needs no other trash.
std::string OtherTrashFor(FileSystem& fs, const std::string& dir) {
  FileStat st{};
  if (!StatDirectory(fs, dir, &st).ok()) return {};
  // The home trash, or the nearest folder above it that is there.
  std::string home = HomeTrashPath();
  FileStat hs{};
  while (!StatDirectory(fs, home, &hs).ok()) {
    if (home.empty() || home == "/") return {};
    home = Parent(home);
  }
  if (hs.st_dev == st.st_dev) return {};
  const std::string real = fs.RealPath(dir);
  if (real.empty()) return {};
  const std::string top = TopdirByDevice(fs, real, st.st_dev);
  const std::string base = top == "/" ? "" : top;
  const std::string uid = std::to_string(::geteuid());
  FileStat shared{};
  if (fs.StatAt(AT_FDCWD, (base + "/.Trash").c_str(), &shared).ok() && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX)) {
    return base + "/.Trash/" + uid;
  }
  return base + "/.Trash-" + uid;
}

bool PathInTrashOf(std::string_view realPath, const std::string& homeReal) {
  std::size_t pos = 0;
  while (pos < realPath.size()) {
    std::size_t next = realPath.find('/', pos);
    if (next == std::string::npos) next = realPath.size();
    if (IsTrashName(realPath.substr(pos, next - pos))) return true;
    pos = next + 1;
  }
  // The character after the prefix must be a slash or the end: with a home trash at "/h/Trash",
  // "/h/Trash/files" is inside and "/h/Trash2" is not.
  return !homeReal.empty() && realPath.starts_with(homeReal) &&
         (realPath.size() == homeReal.size() || realPath[homeReal.size()] == '/');
}

bool TrashCan::PathInTrash(FileSystem& fs, const std::string& realPath) {
  return PathInTrashOf(realPath, fs.RealPath(HomeTrashPath()));
}

bool TrashCan::IsTrashFolderAt(FileSystem& fs, int dirfd, const char* name) {
  if (IsTrashName(name)) return true;
  // The home trash's last part is "Trash", so any other name is settled here without touching the
  // disk. A folder that merely has that name is told apart by device and inode.
  if (std::string_view(name) != "Trash") return false;
  FileStat st{};
  FileStat home{};
  return fs.StatAt(dirfd, name, &st).ok() && StatDirectory(fs, HomeTrashPath(), &home).ok() &&
         home.st_dev == st.st_dev && home.st_ino == st.st_ino;
}

Status OpenHomeTrash(FileSystem& fs, TrashFolder* folder) {
  folder->path = HomeTrashPath();
  const std::string data = Parent(folder->path);
  if (Status s = MakeDirsForHome(fs, data); !s.ok()) {
    return Status::Error(s.errnum(), "cannot create " + data + ": " + s.message());
  }
  Handle dataDir;
  if (Status s = fs.OpenDirectoryByPath(data.c_str(), &dataDir); !s.ok()) {
    return Status::Error(s.errnum(), "cannot open " + data + ": " + s.message());
  }
  Handle trash;
  Status s = OpenOwnFolder(fs, dataDir.get(), "Trash", &trash);
  if (s.ok()) s = OpenFilesAndInfo(fs, trash, folder);
  // The key is taken from files/, since that is the folder entries are renamed into.
  if (s.ok()) s = MountKeyOf(fs, folder->files.get(), &folder->key);
  if (!s.ok()) return Status::Error(s.errnum(), folder->path + ": " + s.message());
  return {};
}

// Failure is reported through folder->unusable instead of a return value. TrashCan keeps the
// folder in its map, so later entries on the same mount get the same answer without another
// attempt.
void OpenTopdirTrash(FileSystem& fs, const MountKey& key, const std::string& realDir,
                     TrashFolder* folder) {
  folder->key = key;
  std::string top;
  // The mount table is preferred, as climbing by device cannot see a boundary between two mounts
  // of one device.
  if (key.mnt == 0 || !MountPointOf(fs, key.mnt, &top)) top = TopdirByDevice(fs, realDir, key.dev);
  folder->topdir = top;
  const auto fail = [&](const std::string& why) {
    folder->unusable = Status::Error(
        EXDEV, "no usable trash on this file system (mounted at " + top + "): " + why);
  };
  Handle topDir;
  if (Status s = fs.OpenDirectoryByPath(top.c_str(), &topDir); !s.ok()) return fail(s.message());
  MountKey topKey;
  // Opening the path reaches whatever is mounted there last, which may hide the file system the
  // entry is on.
  if (!MountKeyOf(fs, topDir.get(), &topKey).ok() || !SameFileSystem(topKey, key)) {
    return fail("its mount point is covered by another mount");
  }
  const std::string uid = std::to_string(::geteuid());
  const std::string base = top == "/" ? "" : top;
  Status why;
  Handle trash;
  // $topdir/.Trash/$uid, only below a real directory with the sticky bit set.
  FileStat st{};
  Handle shared;
  if (fs.StatAt(topDir.get(), ".Trash", &st).ok() && S_ISDIR(st.st_mode) &&
      (st.st_mode & S_ISVTX) && fs.OpenDirectoryAt(topDir.get(), ".Trash", &shared).ok()) {
    why = OpenOwnFolder(fs, shared.get(), uid.c_str(), &trash);
    folder->path = base + "/.Trash/" + uid;
  }
  // Reached when there is no suitable shared folder and also when the user's folder in it was
  // refused; `why` and the path are then replaced by those of the second attempt.
  if (!trash) {
    const std::string own = ".Trash-" + uid;
    why = OpenOwnFolder(fs, topDir.get(), own.c_str(), &trash);
    folder->path = base + "/" + own;
  }
  if (!why.ok()) return fail(why.message());
  if (Status s = OpenFilesAndInfo(fs, trash, folder); !s.ok()) {
    return fail(folder->path + ": " + s.message());
  }
  FileStat files{};
  // The trash folder or its files/ may itself be a mount point or lead to another device, where
  // the rename could not work.
  if (!fs.StatAt(folder->files.get(), "", &files).ok() || files.st_dev != key.dev) {
    return fail(folder->path + " is on another file system");
  }
}

}  // namespace tamsor
