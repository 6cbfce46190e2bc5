// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The file-system seam on Linux: the system calls themselves.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/file_system.h"

namespace tamsor {

namespace {

// Reads errno as it stands, so it must run straight after the failed call: any library call in
// between could overwrite the value.
Status Errno() {
  return Status::Error(errno);
}

// Fits only calls that return 0 on success. Calls that return a descriptor or a byte count test
// for a negative result themselves, as a positive value would be taken for a failure here.
Status StatusOf(int rc) {
  return rc == 0 ? Status() : Errno();
}

// DT_UNKNOWN stays apart from kOther: some file systems do not fill in d_type, so the entry may
// still be a directory. Sockets, pipes and devices end up as kOther.
EntryType TypeOf(unsigned char type) {
  switch (type) {
    case DT_UNKNOWN:
      return EntryType::kUnknown;
    case DT_DIR:
      return EntryType::kDirectory;
    case DT_REG:
      return EntryType::kFile;
    case DT_LNK:
      return EntryType::kLink;
    default:
      return EntryType::kOther;
  }
}

}  // namespace

// The file system of a POSIX system: each call is the system call of the same name.
class PosixFileSystem final : public FileSystem {
 public:
  Status OpenDirectoryAt(int dirfd, const char* name, Handle* dir) override;
  Status Duplicate(int fd, Handle* copy) override;
  std::unique_ptr<DirStream> OpenDirStream(Handle dir) override;
  Status ReadDir(DirStream& dir, DirEntry* entry) override;
  // Says the method exists, not that it will succeed: ReadWholeListing still returns false for a
  // listing that outgrows the buffer.
  bool CanReadWholeListing() const override { return true; }
  bool ReadWholeListing(DirStream& dir) override;
  Listed ListingHolds(const DirStream& dir, const char* name) override;
  void ForEachListed(const DirStream& dir,
                     const std::function<void(const DirEntry&)>& each) override;
  Status Close(int fd) override;
  Status StatAt(int dirfd, const char* name, FileStat* st) override;
  Status UnlinkAt(int dirfd, const char* name, int flags) override;
  Status OpenFileAt(int dirfd, const char* name, int flags, mode_t mode, Handle* file) override;
  Status Write(int fd, const void* data, std::size_t size, std::size_t* written) override;
  Status Read(int fd, void* data, std::size_t size, std::size_t* got) override;
  Status RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                  unsigned flags) override;
  Status MakeDirAt(int dirfd, const char* name, mode_t mode) override;
  Status OpenDirectoryByPath(const char* path, Handle* dir) override;
  Status DirectoryPath(int fd, std::string* path) override;
  Status MountId(int fd, std::uint64_t* id) override;
  std::string RealPath(const std::string& path) override;
  bool ListsSlowly(const std::string& path) override;
};

Status PosixFileSystem::OpenDirectoryAt(int dirfd, const char* name, Handle* dir) {
  // O_NOFOLLOW makes the open fail when the last component is a symbolic link, so a walk cannot
  // leave its tree through one.
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // Listing a folder would stamp its access time: a journal write for every folder walked,
  // most of them about to go. O_NOATIME is only the owner's to ask for.
  int fd = ::openat(dirfd, name, kFlags | O_NOATIME);
  // Only EPERM is retried; if the second open fails too, its errno is the one reported.
  if (fd < 0 && errno == EPERM) fd = ::openat(dirfd, name, kFlags);
  if (fd < 0) return Errno();
  *dir = Handle(*this, fd);
  return {};
}

Status PosixFileSystem::Duplicate(int fd, Handle* copy) {
  // The copy shares the open file description, and with it the directory's read position: reading
  // entries through one descriptor advances the other.
  const int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (dup < 0) return Errno();
  *copy = Handle(*this, dup);
  return {};
}

std::unique_ptr<DirStream> PosixFileSystem::OpenDirStream(Handle dir) {
  // Default-initialised: the buffer is not cleared for every directory opened.
  std::unique_ptr<DirStream> stream(new DirStream);
  stream->dir = std::move(dir);
  return stream;
}

// Hands out one record per call and refills the buffer once pos reaches len. The end is a default
// entry with a success status, so callers must check both. The name lies in the buffer, which the
// next refill overwrites.
Status PosixFileSystem::ReadDir(DirStream& dir, DirEntry* entry) {
  if (dir.pos >= dir.len) {
    // ReadWholeListing has already seen the end, so no further system call is needed.
    if (dir.whole) {
      *entry = {};
      return {};
    }
    const ssize_t n = ::getdents64(dir.dir.get(), dir.buf, sizeof dir.buf);
    if (n <= 0) {
      *entry = {};
      return n == 0 ? Status() : Errno();
    }
    dir.len = static_cast<std::size_t>(n);
    dir.pos = 0;
  }
  const auto* d = reinterpret_cast<const dirent64*>(dir.buf + dir.pos);
  // Records vary in length, so the step is d_reclen, not sizeof(dirent64). A one-letter name takes
  // 19 bytes of header plus 2 for the text and its NUL, padded from 21 to 24: pos goes from 0 to
  // 24.
  dir.pos += d->d_reclen;
  entry->name = d->d_name;
  entry->type = TypeOf(d->d_type);
  return {};
}

// Gathers the listing in the buffer without moving pos, so ReadDir then serves it from the first
// record. After false, the records read so far stay valid: ReadDir serves them, then asks the
// kernel for the rest.
bool PosixFileSystem::ReadWholeListing(DirStream& dir) {
  // Something has been read already, by this method or by ReadDir, and appending now could not
  // give a complete listing; the earlier answer stands.
  if (dir.len != 0) return dir.whole;
  // Records are appended where the last read ended (each is self-contained and 8-aligned);
  // only a read that returns nothing proves the end, and it costs no more than the one that
  // would have ended the listing anyway.
  while (sizeof dir.buf - dir.len >= sizeof(dirent64)) {
    const ssize_t n = ::getdents64(dir.dir.get(), dir.buf + dir.len, sizeof dir.buf - dir.len);
    if (n < 0) return false;
    if (n == 0) return dir.whole = true;
    dir.len += static_cast<std::size_t>(n);
  }
  return false;
}

// Searches from the start of the buffer, whatever ReadDir has consumed. kAbsent speaks for the
// whole directory only if ReadWholeListing returned true.
FileSystem::Listed PosixFileSystem::ListingHolds(const DirStream& dir, const char* name) {
  Listed found = Listed::kAbsent;
  for (std::size_t at = 0; at < dir.len;) {
    const auto* d = reinterpret_cast<const dirent64*>(dir.buf + at);
    if (std::strcmp(d->d_name, name) == 0) return Listed::kPresent;
    // The scan goes on, as an exact match may follow: with "Build" then "build" listed, asking for
    // "build" first sets kOtherCase, then returns kPresent.
    if (::strcasecmp(d->d_name, name) == 0) found = Listed::kOtherCase;
    at += d->d_reclen;
  }
  return found;
}

// Leaves pos alone, so it can be mixed with ReadDir. "." and ".." are passed on like other
// entries.
void PosixFileSystem::ForEachListed(const DirStream& dir,
                                    const std::function<void(const DirEntry&)>& each) {
  for (std::size_t at = 0; at < dir.len;) {
    const auto* d = reinterpret_cast<const dirent64*>(dir.buf + at);
    each(DirEntry{d->d_name, TypeOf(d->d_type)});
    at += d->d_reclen;
  }
}

Status PosixFileSystem::Close(int fd) {
  // Linux releases the descriptor even when close reports an error such as EINTR, so a failed
  // close must not be repeated.
  return StatusOf(::close(fd));
}

// An empty name asks about dirfd itself; a symbolic link is described as a link, not as its
// target.
Status PosixFileSystem::StatAt(int dirfd, const char* name, FileStat* st) {
  return StatusOf(
      ::fstatat(dirfd, name, st, AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0)));
}

Status PosixFileSystem::UnlinkAt(int dirfd, const char* name, int flags) {
  return StatusOf(::unlinkat(dirfd, name, flags));
}

Status PosixFileSystem::OpenFileAt(int dirfd, const char* name, int flags, mode_t mode,
                                   Handle* file) {
  const int fd = ::openat(dirfd, name, flags | O_CLOEXEC, mode);
  if (fd < 0) return Errno();
  *file = Handle(*this, fd);
  return {};
}

// A short write counts as success, so the caller must go on from *written until all is out.
Status PosixFileSystem::Write(int fd, const void* data, std::size_t size, std::size_t* written) {
  const ssize_t n = ::write(fd, data, size);
  *written = n > 0 ? static_cast<std::size_t>(n) : 0;
  return n < 0 ? Errno() : Status();
}

// Success with *got at 0 means end of file, if size was not 0.
Status PosixFileSystem::Read(int fd, void* data, std::size_t size, std::size_t* got) {
  const ssize_t n = ::read(fd, data, size);
  *got = n > 0 ? static_cast<std::size_t>(n) : 0;
  return n < 0 ? Errno() : Status();
}

Status PosixFileSystem::RenameAt(int olddirfd, const char* oldname, int newdirfd,
                                 const char* newname, unsigned flags) {
  return StatusOf(::renameat2(olddirfd, oldname, newdirfd, newname, flags));
}

Status PosixFileSystem::MakeDirAt(int dirfd, const char* name, mode_t mode) {
  return StatusOf(::mkdirat(dirfd, name, mode));
}

Status PosixFileSystem::OpenDirectoryByPath(const char* path, Handle* dir) {
  // Unlike OpenDirectoryAt, this follows symbolic links, the last component included.
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno();
  *dir = Handle(*this, fd);
  return {};
}

Status PosixFileSystem::DirectoryPath(int fd, std::string* path) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink(link, buf.data(), buf.size());
    if (n < 0) return Errno();
    // readlink cuts a long target without an error, so a result that fills the buffer may be
    // incomplete: 4096 bytes out of 4096 leads to another try with 8192.
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      break;
    }
    buf.resize(buf.size() * 2);
  }
  // A directory removed meanwhile has no place any more.
  constexpr std::string_view kDeleted = " (deleted)";
  // A descriptor that is no directory can read as "pipe:[123]", hence the test for a leading
  // slash.
  if (buf.empty() || buf[0] != '/' || buf.ends_with(kDeleted)) return Status::Error(ENOENT);
  *path = std::move(buf);
  return {};
}

// An id of 0 stands for unknown: statx can succeed without supplying the mount id, which only
// stx_mask reveals.
Status PosixFileSystem::MountId(int fd, std::uint64_t* id) {
  struct statx stx {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &stx) != 0) return Errno();
  *id = (stx.stx_mask & STATX_MNT_ID) ? stx.stx_mnt_id : 0;
  return {};
}

bool PosixFileSystem::ListsSlowly(const std::string& path) {
  struct statfs sf {};
  // A path that cannot be examined counts as not slow.
  if (::statfs(path.c_str(), &sf) != 0) return false;
  // Where f_type is a signed 32-bit type, values such as 0xFF534D42 come out negative; the cast
  // lets them match the unsigned constants.
  switch (static_cast<unsigned long>(sf.f_type)) {
    case 0x65735546UL:  // FUSE (sshfs, rclone, gvfs)
    case 0x6969UL:      // NFS
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x517BUL:      // SMB
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
      return true;
    default:
      return false;
  }
}

// Returns an empty string on failure, for instance when a component of the path does not exist.
std::string PosixFileSystem::RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result(real);
  std::free(real);
  return result;
}

std::unique_ptr<FileSystem> MakeSystemFileSystem() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace tamsor
