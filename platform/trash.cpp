// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

namespace tamsor {

namespace {

// Moves entries into freedesktop.org trash folders, finds them again by a run's tag and puts them
// back. MoveAt resolves the directory, FolderFor picks the home trash or the one of the
// directory's file system, and MoveInto writes the info file, then renames the entry into files/.
// RestoreEntry goes the other way and removes the info file last, so an entry on its way in or out
// has its info file while it lies in files/. The Folder objects keep descriptors and name counters
// for the life of the TrashCan.
constexpr std::size_t kBuckets = 4096;
constexpr int kMaxTries = 1 << 20;
constexpr std::string_view kInfoSuffix = ".trashinfo";
// A line with this key in the info file marks which run trashed the entry; HasTag looks for it.
constexpr std::string_view kTagKey = "X-Tamsor-Run=";

// Names the mount as well as the device, because one file system can be mounted at several places
// and a rename between two of its mounts fails.
struct DirId {
  std::uint64_t mnt = 0;  // 0 where the kernel cannot tell
  dev_t dev = 0;
};

bool IdOf(int fd, DirId* id) {
  struct statx stx {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_MNT_ID, &stx) != 0)
    return false;
  // A kernel that does not report mount ids leaves the bit out of stx_mask; the field's value
  // means nothing then.
  id->mnt = (stx.stx_mask & STATX_MNT_ID) ? stx.stx_mnt_id : 0;
  id->dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
  return true;
}

bool SameFileSystem(const DirId& a, const DirId& b) {
  return a.dev == b.dev && (a.mnt == 0 || b.mnt == 0 || a.mnt == b.mnt);
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".".
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTrashName(std::string_view name) {
  if (name == ".Trash") return true;
  if (name.size() <= 7 || name.substr(0, 7) != ".Trash-") return false;
  for (const char c : name.substr(7))
    if (c < '0' || c > '9') return false;
  return true;
}

// Where the kernel says the open directory is; the caller's path when it cannot say.
std::string RealDirOf(int dirfd, const std::string& dirPath) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink(link, buf.data(), buf.size());
    if (n < 0) break;
    // readlink cuts a long result off without an error, so a full buffer may hold only part of the
    // path; it is doubled and read again.
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      if (buf.empty() || buf[0] != '/') break;
      // A directory removed meanwhile has no place to go back to.
      constexpr std::string_view kDeleted = " (deleted)";
      if (buf.size() > kDeleted.size() && buf.ends_with(kDeleted)) break;
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
  if (!dirPath.empty() && dirPath[0] == '/') return dirPath;
  char* cwd = ::getcwd(nullptr, 0);
  std::string abs = cwd ? cwd : "";
  std::free(cwd);
  return abs + "/" + dirPath;
}

// The mount point of mount `mnt`, from /proc/self/mountinfo (octal escapes undone).
bool MountPointOf(std::uint64_t mnt, std::string* out) {
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    if (std::strtoull(line.c_str(), nullptr, 10) != mnt) continue;
    // Fields: id parent major:minor root mount-point ...
    std::size_t pos = 0;
    // Skips four fields: in "41 30 8:17 / /mnt/usb rw" pos ends at "/mnt/usb".
    for (int field = 0; field < 4; ++field) {
      pos = line.find(' ', pos);
      if (pos == std::string::npos) return false;
      ++pos;
    }
    const std::size_t end = line.find(' ', pos);
    const std::string raw = line.substr(pos, end - pos);
    out->clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // A space in a mount point is written \040: the three digits are octal for 32, and i then
      // passes over them.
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
std::string TopdirByDevice(const std::string& realDir, dev_t dev) {
  std::string top = realDir;
  // realDir must be absolute, as the climb ends at "/" at the latest. With a device mounted at
  // /mnt/usb, /mnt/usb/a/b climbs to /mnt/usb and stops because /mnt is on another device.
  while (top != "/") {
    const std::string up = Parent(top);
    struct stat st {};
    if (::stat(up.c_str(), &st) != 0 || st.st_dev != dev) break;
    top = up;
  }
  return top;
}

Status MakeDirsForHome(const std::string& path) {
  std::string sofar;
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t next = path.find('/', pos + 1);
    if (next == std::string::npos) next = path.size();
    sofar = path.substr(0, next);
    pos = next;
    if (sofar == "/" || sofar.empty()) continue;
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return Status::Error(errno);
  }
  return Status::Ok();
}

// The name an entry gets in files/: its own, or with ".N" added; shortened (never inside a
// UTF-8 sequence) where the info file's name would pass the file system's limit.
std::string TrashName(const char* name, std::uint32_t n) {
  std::string base = name;
  const std::string suffix = n ? "." + std::to_string(n) : "";
  // NAME_MAX is 255 on Linux and .trashinfo takes 10, so an unnumbered name may have 245 bytes and
  // one ending in .2 has 243 before its number.
  const std::size_t limit = NAME_MAX - kInfoSuffix.size() - suffix.size();
  if (base.size() > limit) {
    // base[cut] is the first byte dropped; while it is a continuation byte, its character began
    // earlier, so the cut moves back to that character's first byte.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return base + suffix;
}

// The arithmetic wraps in 32 bits. Two names with one hash do no harm: MoveInto may only give the
// second a number it did not need.
std::uint32_t NameHash(const char* name) {
  std::uint32_t h = 2166136261u;
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h;
}

Status WriteAll(FileSystem& fs, int fd, const std::string& data) {
  std::size_t done = 0;
  // Write may take only part of the data, so the rest is offered again. A result of 0 is an error,
  // or the loop might never end.
  while (done < data.size()) {
    const ssize_t n = fs.Write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::Error(errno);
    }
    if (n == 0) return Status::Error(EIO);
    done += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

// Opens (creating it 0700 when missing) a folder of the trash below parentfd, which must be a
// real directory owned by the user and writable by nobody else.
int OpenOwnFolder(FileSystem& fs, int parentfd, const char* name, Status* why) {
  // An existing folder is as good as a new one here; the checks below run on the opened
  // descriptor, so what is checked is what the caller gets.
  if (fs.MakeDirAt(parentfd, name, 0700) != 0 && errno != EEXIST) {
    *why = Status::Error(errno);
    return -1;
  }
  const int fd = fs.OpenDirectoryAt(parentfd, name);
  if (fd < 0) {
    *why = Status::Error(errno);
    return -1;
  }
  struct stat st {};
  // 022 is the write bit of group and others: mode 0755 passes, 0775 is refused.
  if (fs.StatAt(fd, "", &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
    fs.Close(fd);
    *why = Status::Error(EPERM, std::string(name) + " is not a trash folder of this user");
    return -1;
  }
  return fd;
}

// O_NOFOLLOW refuses a link in place of the file. Callers set err to 0 beforehand, because
// stopping at the 1 MiB limit leaves it as it was and returns the data read so far.
std::string ReadSmallFile(int dirfd, const std::string& name, int* err) {
  const int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return {};
  }
  std::string data;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *err = n < 0 ? errno : 0;
      break;
    }
    data.append(buf, static_cast<std::size_t>(n));
    if (data.size() > (1 << 20)) break;  // no info file is this large
  }
  ::close(fd);
  return data;
}

// The newlines on both sides make the tag match a whole line, so "ab" is not found in a line
// tagged "abc". An empty tag accepts any file with the header.
bool HasTag(const std::string& info, const std::string& tag) {
  if (!info.starts_with("[Trash Info]\n")) return false;
  return tag.empty() || info.find("\n" + std::string(kTagKey) + tag + "\n") != std::string::npos;
}

// The original path an info file names, resolved against the trash folder's top directory.
bool OriginalPathOf(const std::string& info, const std::string& trashDir, std::string* out) {
  std::size_t pos = info.find("\nPath=");
  if (pos == std::string::npos) return false;
  pos += 6;
  const std::size_t end = info.find('\n', pos);
  std::string path;
  if (!DecodeTrashPath(info.substr(pos, end - pos), &path) || path.empty()) return false;
  if (path[0] != '/') {
    // $topdir/.Trash-$uid or $topdir/.Trash/$uid
    std::string top = Parent(trashDir);
    // /mnt/usb/.Trash-1000 needs one step up to reach /mnt/usb, /mnt/usb/.Trash/1000 needs two.
    if (!BaseName(trashDir).starts_with(".Trash-")) top = Parent(top);
    path = (top == "/" ? "" : top) + "/" + path;
  }
  *out = path;
  return true;
}

}  // namespace

// One trash folder with its two descriptors, owned here and closed with it. Later moves go through
// the descriptors, not the path.
struct TrashCan::Folder {
  std::string path;
  std::string topdir;  // empty for the home trash, whose Path= is absolute
  DirId id;
  int filesFd = -1;
  int infoFd = -1;
  // Not ok when the folder could not be set up: MoveAt returns it for each entry, without trying
  // the setup again.
  Status unusable;
  bool announced = false;
  // Per bucket of name hashes: the last number given, and the hash of the last name whose own
  // spelling was taken (its next copy goes straight to a number: no lookup that must fail).
  std::vector<std::uint32_t> counters = std::vector<std::uint32_t>(kBuckets, 1);
  std::vector<std::uint32_t> taken = std::vector<std::uint32_t>(kBuckets, 0);

  ~Folder() {
    if (filesFd >= 0) ::close(filesFd);
    if (infoFd >= 0) ::close(infoFd);
  }
};

// Tells the path of the trash outside the home one that entries of dir would go to, creating
// nothing. Empty means the home trash serves them, or that a lookup failed.
std::string OtherTrashFor(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return {};
  // The home trash, or the nearest folder above it that is there.
  std::string home = HomeTrashPath();
  struct stat hs {};
  while (::stat(home.c_str(), &hs) != 0) {
    if (home.empty() || home == "/") return {};
    home = Parent(home);
  }
  if (hs.st_dev == st.st_dev) return {};
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) return {};
  const std::string top = TopdirByDevice(real, st.st_dev);
  std::free(real);
  const std::string base = top == "/" ? "" : top;
  const std::string uid = std::to_string(::geteuid());
  struct stat shared {};
  // lstat, so that a symbolic link named .Trash does not count. Without a real directory with the
  // sticky bit, the user's own .Trash-uid is named instead, the order SetUpTopdir follows too.
  if (::lstat((base + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX)) {
    return base + "/.Trash/" + uid;
  }
  return base + "/.Trash-" + uid;
}

// A relative XDG_DATA_HOME is ignored. The account's entry is asked only when HOME is unset or
// empty; HOME=/home/u gives /home/u/.local/share/Trash.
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

std::string NewRunTag() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked, so the loop fills the rest. The fallback
  // overwrites all 16 bytes, eight of time and eight of process id.
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Time and process id still tell runs apart.
      const auto t = static_cast<unsigned long long>(std::time(nullptr));
      const auto p = static_cast<unsigned long long>(::getpid());
      for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(t >> (8 * i));
      for (std::size_t i = 0; i < 8; ++i) bytes[8 + i] = static_cast<unsigned char>(p >> (8 * i));
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  static const char hex[] = "0123456789abcdef";
  std::string tag;
  for (const unsigned char b : bytes) {
    tag += hex[b >> 4];
    tag += hex[b & 15];
  }
  return tag;
}

// A space becomes %20, a newline %0A and a percent sign %25. So an encoded path cannot break the
// info file's lines, and DecodeTrashPath gets back the same bytes.
std::string EncodeTrashPath(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
        u == '_' || u == '.' || u == '~' || u == '/') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

bool DecodeTrashPath(const std::string& encoded, std::string* out) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out->clear();
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out->push_back(encoded[i]);
      continue;
    }
    // Both digits must be there: "%4" at the end is refused, "%41" gives 'A'.
    if (i + 2 >= encoded.size()) return false;
    const int hi = digit(encoded[i + 1]);
    const int lo = digit(encoded[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// realPath must have its links resolved, like the home path it is compared with. A part named like
// a trash folder is enough, at any depth.
bool TrashCan::PathInTrash(const std::string& realPath) {
  std::size_t pos = 0;
  while (pos < realPath.size()) {
    std::size_t next = realPath.find('/', pos);
    if (next == std::string::npos) next = realPath.size();
    if (IsTrashName(std::string_view(realPath).substr(pos, next - pos))) return true;
    pos = next + 1;
  }
  char* home = ::realpath(HomeTrashPath().c_str(), nullptr);
  if (!home) return false;
  const std::string h = home;
  std::free(home);
  // The added slash keeps a neighbour such as Trash2 from matching.
  return realPath == h || realPath.starts_with(h + "/");
}

bool TrashCan::IsTrashFolderAt(FileSystem& fs, int dirfd, const char* name) {
  if (IsTrashName(name)) return true;
  // HomeTrashPath always ends in "Trash", so other names skip the two stat calls. The device and
  // inode then tell the home trash from any other folder of that name.
  if (std::string_view(name) != "Trash") return false;
  struct stat st {};
  struct stat home {};
  return fs.StatAt(dirfd, name, &st) == 0 && ::stat(HomeTrashPath().c_str(), &home) == 0 &&
         home.st_dev == st.st_dev && home.st_ino == st.st_ino;
}

TrashCan::TrashCan(FileSystem& fs, std::string runTag) : m_fs(fs), m_tag(std::move(runTag)) {}

TrashCan::~TrashCan() = default;

// m_home is set only at the very end; on an earlier return the unfinished Folder closes whatever
// descriptors it has.
Status TrashCan::SetUpHome() {
  auto folder = std::make_unique<Folder>();
  folder->path = HomeTrashPath();
  const std::string data = Parent(folder->path);
  if (Status s = MakeDirsForHome(data); !s.ok()) {
    return Status::Error(s.errnum(), "cannot create " + data + ": " + s.message());
  }
  const int datafd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (datafd < 0) return Status::Error(errno, "cannot open " + data + ": " + std::strerror(errno));
  Status why;
  const int trashfd = OpenOwnFolder(m_fs, datafd, "Trash", &why);
  ::close(datafd);
  if (trashfd < 0) return Status::Error(why.errnum(), folder->path + ": " + why.message());
  folder->filesFd = OpenOwnFolder(m_fs, trashfd, "files", &why);
  if (folder->filesFd >= 0) folder->infoFd = OpenOwnFolder(m_fs, trashfd, "info", &why);
  const bool identified = folder->infoFd >= 0 && IdOf(folder->filesFd, &folder->id);
  // errno is read before the Close below can change it.
  if (folder->infoFd >= 0 && !identified) why = Status::Error(errno);
  m_fs.Close(trashfd);
  if (!identified) return Status::Error(why.errnum(), folder->path + ": " + why.message());
  m_home = std::move(folder);
  return Status::Ok();
}

// Never returns null: a failure is kept in the Folder's unusable status, so FolderFor remembers it
// and the next entry gets the same answer.
std::unique_ptr<TrashCan::Folder> TrashCan::SetUpTopdir(std::uint64_t mnt, dev_t dev,
                                                        const std::string& realDir) {
  auto folder = std::make_unique<Folder>();
  folder->id = {mnt, dev};
  std::string top;
  if (mnt == 0 || !MountPointOf(mnt, &top)) top = TopdirByDevice(realDir, dev);
  folder->topdir = top;
  const auto fail = [&](const std::string& why) {
    folder->unusable = Status::Error(
        EXDEV, "no usable trash on this file system (mounted at " + top + "): " + why);
    return std::move(folder);
  };
  const int topfd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (topfd < 0) return fail(std::strerror(errno));
  DirId topId;
  // Opening the mount point by its path reaches whatever is mounted there on top, so the
  // descriptor is compared with the file system wanted.
  if (!IdOf(topfd, &topId) || !SameFileSystem(topId, folder->id)) {
    ::close(topfd);
    return fail("its mount point is covered by another mount");
  }
  const std::string uid = std::to_string(::geteuid());
  Status why;
  int trashfd = -1;
  // $topdir/.Trash/$uid, only below a real directory with the sticky bit set.
  struct stat st {};
  if (m_fs.StatAt(topfd, ".Trash", &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const int shared = m_fs.OpenDirectoryAt(topfd, ".Trash");
    if (shared >= 0) {
      trashfd = OpenOwnFolder(m_fs, shared, uid.c_str(), &why);
      m_fs.Close(shared);
      folder->path = (top == "/" ? "" : top) + "/.Trash/" + uid;
    }
  }
  if (trashfd < 0) {
    const std::string own = ".Trash-" + uid;
    trashfd = OpenOwnFolder(m_fs, topfd, own.c_str(), &why);
    folder->path = (top == "/" ? "" : top) + "/" + own;
  }
  ::close(topfd);
  if (trashfd < 0) return fail(why.message());
  folder->filesFd = OpenOwnFolder(m_fs, trashfd, "files", &why);
  if (folder->filesFd >= 0) folder->infoFd = OpenOwnFolder(m_fs, trashfd, "info", &why);
  m_fs.Close(trashfd);
  if (folder->infoFd < 0) return fail(folder->path + ": " + why.message());
  DirId filesId;
  // files may itself be a mount point; a rename into it would then fail.
  if (!IdOf(folder->filesFd, &filesId) || filesId.dev != dev) {
    return fail(folder->path + " is on another file system");
  }
  return folder;
}

// The home trash is tried once, even when it fails; its file system then gets a trash at its top
// like any other. realDir is used only when a mount and device pair is first met.
TrashCan::Folder* TrashCan::FolderFor(const std::string& realDir, std::uint64_t mnt, dev_t dev) {
  if (!m_homeTried) {
    m_homeTried = true;
    m_homeStatus = SetUpHome();
  }
  if (m_home && SameFileSystem(m_home->id, {mnt, dev})) return m_home.get();
  auto& slot = m_folders[{mnt, dev}];
  if (!slot) slot = SetUpTopdir(mnt, dev, realDir);
  return slot.get();
}

Status TrashCan::MoveAt(int dirfd, const std::string& dirPath, const char* name, TrashedEntry* out,
                        const FileStat* expected) {
  // Successive entries of one directory reuse the last lookup, its failure included. Both values
  // are compared, since the number of a closed descriptor can come back for another directory.
  if (dirfd != m_lastFd || dirPath != m_lastDirPath) {
    m_lastFd = dirfd;
    m_lastDirPath = dirPath;
    m_lastFolder = nullptr;
    m_lastStatus = Status::Ok();
    DirId id;
    if (!IdOf(dirfd, &id)) {
      m_lastStatus = Status::Error(errno);
    } else {
      m_lastRealDir = RealDirOf(dirfd, dirPath);
      if (PathInTrash(m_lastRealDir)) {
        m_lastStatus =
            Status::Error(EPERM, "inside a trash folder: its entries are not trashed again");
      } else {
        m_lastFolder = FolderFor(m_lastRealDir, id.mnt, id.dev);
      }
    }
  }
  if (!m_lastStatus.ok()) return m_lastStatus;
  Folder& folder = *m_lastFolder;
  if (!folder.unusable.ok()) return folder.unusable;
  // Announced before the move, so the caller hears of a folder even if that first move fails.
  if (!folder.announced) {
    folder.announced = true;
    if (onFirstUse) onFirstUse(folder.path, folder.topdir.empty());
  }
  const std::string realPath = (m_lastRealDir == "/" ? "" : m_lastRealDir) + "/" + name;
  return MoveInto(folder, dirfd, name, realPath, out, expected);
}

// Reserves a name by creating the info file, renames the entry, then checks that the right thing
// moved. When the write or the rename fails, the info file is removed again.
Status TrashCan::MoveInto(Folder& folder, int dirfd, const char* name, const std::string& realPath,
                          TrashedEntry* out, const FileStat* expected) {
  std::string shown = realPath;
  // Relative to the top directory, so the path holds wherever the disk is mounted next: with
  // topdir /mnt/usb, /mnt/usb/docs/a becomes docs/a.
  if (!folder.topdir.empty()) {
    const std::string prefix = folder.topdir == "/" ? "/" : folder.topdir + "/";
    if (realPath.starts_with(prefix)) shown = realPath.substr(prefix.size());
  }
  const auto now = static_cast<long long>(std::time(nullptr));
  if (now != m_lastSecond) {
    m_lastSecond = now;
    const std::time_t t = now;
    std::tm local{};
    char buf[32] = "";
    if (::localtime_r(&t, &local)) std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    m_date = buf;
  }
  std::string info =
      "[Trash Info]\nPath=" + EncodeTrashPath(shown) + "\nDeletionDate=" + m_date + "\n";
  if (!m_tag.empty()) info += std::string(kTagKey) + m_tag + "\n";

  const std::uint32_t hash = NameHash(name) | 1;  // 0 marks an empty slot
  const std::size_t bucket = hash & (kBuckets - 1);
  std::uint32_t& counter = folder.counters[bucket];
  const bool ownNameTaken = folder.taken[bucket] == hash;
  // Attempt 0 tries the entry's own name, later ones a number. The counter starts at 1 and is
  // raised first, so copies of a.txt become a.txt.2 and a.txt.3; names sharing the bucket share
  // the counter, which may leave gaps.
  for (int attempt = ownNameTaken ? 1 : 0; attempt < kMaxTries; ++attempt) {
    if (attempt == 1) folder.taken[bucket] = hash;
    const std::string candidate = TrashName(name, attempt == 0 ? 0 : ++counter);
    const std::string infoName = candidate + std::string(kInfoSuffix);
    // O_EXCL makes creation the reservation: of two programs only one gets the name, and this one
    // goes on to the next when it sees EEXIST.
    const int fd = m_fs.OpenFileAt(folder.infoFd, infoName.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Status::Error(
          errno, "cannot create an info file in " + folder.path + ": " + std::strerror(errno));
    }
    Status written = WriteAll(m_fs, fd, info);
    // A write error may surface only at close, so the file counts as written after that.
    if (m_fs.Close(fd) != 0 && written.ok()) written = Status::Error(errno);
    if (!written.ok()) {
      m_fs.UnlinkAt(folder.infoFd, infoName.c_str(), 0);
      return Status::Error(written.errnum(), "cannot write an info file in " + folder.path + ": " +
                                                 written.message());
    }
    // RENAME_NOREPLACE protects an entry in files/ that has no info file.
    int moved = m_fs.RenameAt(dirfd, name, folder.filesFd, candidate.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {
      // File systems without RENAME_NOREPLACE: look first (the info file reserves the name
      // against other trash programs).
      struct stat st {};
      if (m_fs.StatAt(folder.filesFd, candidate.c_str(), &st) == 0) {
        errno = EEXIST;
      } else {
        moved = m_fs.RenameAt(dirfd, name, folder.filesFd, candidate.c_str(), 0);
      }
    }
    if (moved == 0) {
      // Filled in before the check, so when the wrong thing stays in the trash the caller still
      // learns where it is.
      out->originalPath = realPath;
      out->trashDir = folder.path;
      out->name = candidate;
      struct stat went {};
      // A rename goes by name, so type, device and inode tell whether it took the entry the caller
      // saw. With expected null the check is left out.
      if (!expected || (m_fs.StatAt(folder.filesFd, candidate.c_str(), &went) == 0 &&
                        S_ISDIR(went.st_mode) == S_ISDIR(expected->st_mode) &&
                        went.st_dev == expected->st_dev && went.st_ino == expected->st_ino)) {
        return Status::Ok();
      }
      // Something took the entry's place between the caller's look and the move.
      if (m_fs.RenameAt(folder.filesFd, candidate.c_str(), dirfd, name, RENAME_NOREPLACE) == 0) {
        m_fs.UnlinkAt(folder.infoFd, infoName.c_str(), 0);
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
    // Saved because UnlinkAt may change errno.
    const int err = errno;
    m_fs.UnlinkAt(folder.infoFd, infoName.c_str(), 0);
    if (err == EEXIST) continue;  // a file without an info file holds the name
    if (err == EXDEV) {
      return Status::Error(
          err, "not on the file system of the trash " + folder.path + ": nothing was moved");
    }
    return Status::Error(err);
  }
  return Status::Error(EEXIST, "no free name in " + folder.path);
}

// kNotInTrash with why ok means no matching entry could be found; kFailed means the entry stays in
// the trash and why gives the reason. An empty runTag accepts an entry of any run.
RestoreOutcome RestoreEntry(FileSystem& fs, const TrashedEntry& entry, const std::string& runTag,
                            Status* why, bool* isDirectory) {
  *why = Status::Ok();
  const int trashfd = ::open(entry.trashDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (trashfd < 0) return RestoreOutcome::kNotInTrash;
  const int filesFd = fs.OpenDirectoryAt(trashfd, "files");
  const int infoFd = fs.OpenDirectoryAt(trashfd, "info");
  ::close(trashfd);
  RestoreOutcome result = RestoreOutcome::kNotInTrash;
  std::vector<int> open;
  if (filesFd >= 0) open.push_back(filesFd);
  if (infoFd >= 0) open.push_back(infoFd);
  const auto finish = [&](RestoreOutcome r) {
    for (const int fd : open) fs.Close(fd);
    return r;
  };
  if (filesFd < 0 || infoFd < 0) return finish(result);
  const std::string infoName = entry.name + std::string(kInfoSuffix);
  int err = 0;
  const std::string info = ReadSmallFile(infoFd, infoName, &err);
  if (err != 0 || !HasTag(info, runTag)) return finish(result);
  struct stat st {};
  if (fs.StatAt(filesFd, entry.name.c_str(), &st) != 0) {
    // Our info file with nothing behind it (a run killed between the two steps).
    if (errno == ENOENT) fs.UnlinkAt(infoFd, infoName.c_str(), 0);
    return finish(result);
  }
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);

  const std::string& path = entry.originalPath;
  // A trailing slash is refused because it would leave no last part to rename to.
  if (path.empty() || path[0] != '/' || path.back() == '/') {
    *why = Status::Error(EINVAL, "the original path is not absolute: left in the trash");
    return finish(RestoreOutcome::kFailed);
  }
  // A path that climbs out with ".." could lead anywhere: what it names is not where it was.
  if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos ||
      path.ends_with("/..") || path.ends_with("/.")) {
    *why = Status::Error(EINVAL, "the original path has a '.' or '..' part: left in the trash");
    return finish(RestoreOutcome::kFailed);
  }
  int dirfd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) {
    *why = Status::Error(errno);
    return finish(RestoreOutcome::kFailed);
  }
  open.push_back(dirfd);
  std::size_t pos = 1;
  for (;;) {
    const std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) break;
    const std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    int next = fs.OpenDirectoryAt(dirfd, part.c_str());
    if (next < 0 && errno == ENOENT) {
      // Missing parents are made again, with mode 0777 less the umask. EEXIST means another
      // process was first, and the open below decides.
      if (fs.MakeDirAt(dirfd, part.c_str(), 0777) != 0 && errno != EEXIST) {
        *why = Status::Error(errno, "cannot create the folder " + path.substr(0, slash) + ": " +
                                        std::strerror(errno));
        return finish(RestoreOutcome::kFailed);
      }
      next = fs.OpenDirectoryAt(dirfd, part.c_str());
    }
    if (next < 0) {
      *why = Status::Error(
          errno, "cannot open the folder " + path.substr(0, slash) + ": " + std::strerror(errno));
      return finish(RestoreOutcome::kFailed);
    }
    open.push_back(next);
    dirfd = next;
  }
  const std::string last = path.substr(pos);
  int moved = fs.RenameAt(filesFd, entry.name.c_str(), dirfd, last.c_str(), RENAME_NOREPLACE);
  // As in MoveInto, EINVAL is taken to mean the flag is not supported, so a look and a plain
  // rename take its place.
  if (moved != 0 && errno == EINVAL) {
    struct stat there {};
    if (fs.StatAt(dirfd, last.c_str(), &there) == 0) {
      errno = EEXIST;
    } else {
      moved = fs.RenameAt(filesFd, entry.name.c_str(), dirfd, last.c_str(), 0);
    }
  }
  if (moved != 0) {
    if (errno == EEXIST) {
      *why = Status::Error(EEXIST, "the original path is taken: left in the trash");
    } else {
      *why = Status::Error(errno);
    }
    return finish(RestoreOutcome::kFailed);
  }
  // Last, so that a failure before this point leaves the entry with its info file and the restore
  // can be tried again.
  fs.UnlinkAt(infoFd, infoName.c_str(), 0);
  return finish(RestoreOutcome::kRestored);
}

// Deletes info files that are empty, changed at or after since, and without an entry in files/;
// returns how many. MoveInto creates the file before it writes it, so a run killed between the two
// leaves one.
int RemoveEmptyInfoFiles(const std::string& trashDir, long long since) {
  const int trashfd = ::open(trashDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (trashfd < 0) return 0;
  const int infoFd = ::openat(trashfd, "info", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int filesFd = ::openat(trashfd, "files", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(trashfd);
  int removed = 0;
  // On success dir owns infoFd and closedir closes it; only when there is no dir is it closed by
  // hand.
  DIR* dir = infoFd >= 0 && filesFd >= 0 ? ::fdopendir(infoFd) : nullptr;
  if (!dir && infoFd >= 0) ::close(infoFd);
  while (dir) {
    const dirent* d = ::readdir(dir);
    if (!d) break;
    const std::string file = d->d_name;
    if (!file.ends_with(kInfoSuffix) || file.size() == kInfoSuffix.size()) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != 0 || st.st_mtime < since)
      continue;
    const std::string name = file.substr(0, file.size() - kInfoSuffix.size());
    struct stat entry {};
    // Only ENOENT proves the entry missing; on any other error the info file stays.
    if (::fstatat(filesFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
      continue;
    if (::unlinkat(::dirfd(dir), d->d_name, 0) == 0) ++removed;
  }
  if (dir) ::closedir(dir);
  if (filesFd >= 0) ::close(filesFd);
  return removed;
}

// Reports entries by info file alone and does not look into files/. found runs while the directory
// is being read.
Status FindTaggedEntries(const std::string& trashDir, const std::string& runTag,
                         const std::function<void(const TrashedEntry&)>& found) {
  const std::string infoDir = trashDir + "/info";
  const int fd = ::open(infoDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Status::Ok() : Status::Error(errno);
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return Status::Error(errno);
  }
  const std::string tagLine = "\n" + std::string(kTagKey) + runTag + "\n";
  while (const dirent* d = ::readdir(dir)) {
    const std::string file = d->d_name;
    if (!file.ends_with(kInfoSuffix) || file.size() == kInfoSuffix.size()) continue;
    int err = 0;
    const std::string info = ReadSmallFile(::dirfd(dir), file, &err);
    // HasTag takes an empty tag as a match for any run, so it is ruled out here.
    if (err != 0 || runTag.empty() || !HasTag(info, runTag)) continue;
    TrashedEntry entry;
    if (!OriginalPathOf(info, trashDir, &entry.originalPath)) continue;
    entry.trashDir = trashDir;
    entry.name = file.substr(0, file.size() - kInfoSuffix.size());
    found(entry);
  }
  ::closedir(dir);
  return Status::Ok();
}

namespace {

// Hands the TrashBin calls to the functions above. It keeps only a reference, so the FileSystem
// must outlive it.
class FreedesktopTrashBin final : public TrashBin {
 public:
  explicit FreedesktopTrashBin(FileSystem& fs) : m_fs(fs) {}

  bool Holds(const TrashedEntry& entry) override {
    FileStat st{};
    const std::string base = entry.trashDir + "/";
    return m_fs.StatAt(AT_FDCWD, (base + "files/" + entry.name).c_str(), &st) == 0 &&
           m_fs.StatAt(AT_FDCWD, (base + "info/" + entry.name + ".trashinfo").c_str(), &st) == 0;
  }
  RestoreOutcome Restore(const TrashedEntry& entry, const std::string& runTag, Status* why,
                         bool* isDirectory) override {
    return RestoreEntry(m_fs, entry, runTag, why, isDirectory);
  }
  Status FindTagged(const std::string& trashDir, const std::string& runTag,
                    const std::function<void(const TrashedEntry&)>& found) override {
    return FindTaggedEntries(trashDir, runTag, found);
  }
  void RemoveLitter(const std::string& trashDir, long long since) override {
    RemoveEmptyInfoFiles(trashDir, since);
  }

 private:
  FileSystem& m_fs;
};

}  // namespace

// Opens nothing yet, so status is always ok; a missing folder shows up in the later calls.
std::unique_ptr<TrashBin> OpenTrashBin(FileSystem& fs, Status* status) {
  *status = Status::Ok();
  return std::make_unique<FreedesktopTrashBin>(fs);
}

}  // namespace tamsor
