// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The file-system seam on Windows. Every entry is opened with NtCreateFile relative to its
// directory's handle and with FILE_OPEN_REPARSE_POINT, so a symbolic link or junction is
// opened as itself and never followed; names are never joined into paths, so there is no
// 260-character limit. A reparse point of any kind counts as a link: never entered, removed
// as itself. The seam's descriptors are small numbers standing for NT handles.
#include <windows.h>
#include <winternl.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/win_util.h"

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apc, PVOID context,
                                               PIO_STATUS_BLOCK io, PVOID buffer, ULONG length,
                                               FILE_INFORMATION_CLASS infoClass,
                                               BOOLEAN singleEntry, PUNICODE_STRING mask,
                                               BOOLEAN restart);

namespace tamsor {

namespace {

constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);
constexpr auto kFileIdBothDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(37);
constexpr auto kFileRenameInformation = static_cast<FILE_INFORMATION_CLASS>(10);
constexpr auto kFileNameInformation = static_cast<FILE_INFORMATION_CLASS>(9);
constexpr auto kFileDispositionInformation = static_cast<FILE_INFORMATION_CLASS>(13);
constexpr NTSTATUS kCannotDelete = static_cast<NTSTATUS>(0xC0000121L);
constexpr int kFirstFd = 3;

int ErrnoFromNt(NTSTATUS status) {
  switch (static_cast<unsigned long>(status)) {
    case 0xC0000034:  // STATUS_OBJECT_NAME_NOT_FOUND
    case 0xC000003A:  // STATUS_OBJECT_PATH_NOT_FOUND
    case 0xC0000056:  // STATUS_DELETE_PENDING
      return ENOENT;
    case 0xC0000035:  // STATUS_OBJECT_NAME_COLLISION
      return EEXIST;
    case 0xC0000103:  // STATUS_NOT_A_DIRECTORY
      return ENOTDIR;
    case 0xC00000BA:  // STATUS_FILE_IS_A_DIRECTORY
      return EISDIR;
    case 0xC0000101:  // STATUS_DIRECTORY_NOT_EMPTY
      return ENOTEMPTY;
    case 0xC0000022:  // STATUS_ACCESS_DENIED
    case 0xC0000121:  // STATUS_CANNOT_DELETE (read-only, or mapped)
      return EACCES;
    case 0xC0000043:  // STATUS_SHARING_VIOLATION
      return EBUSY;
    case 0xC0000033:  // STATUS_OBJECT_NAME_INVALID
      return EINVAL;
    default:
      return ErrnoFromWindows(RtlNtStatusToDosError(status));
  }
}

int Fail(int errnum) {
  errno = errnum;
  return -1;
}

// The seam's descriptors: index + kFirstFd into a table of handles.
class HandleTable {
 public:
  int Add(HANDLE h) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = 0; i < m_handles.size(); ++i) {
      if (!m_handles[i]) {
        m_handles[i] = h;
        return static_cast<int>(i) + kFirstFd;
      }
    }
    m_handles.push_back(h);
    return static_cast<int>(m_handles.size() - 1) + kFirstFd;
  }
  HANDLE Get(int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t i = static_cast<std::size_t>(fd - kFirstFd);
    return fd >= kFirstFd && i < m_handles.size() ? m_handles[i] : nullptr;
  }
  HANDLE Take(int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t i = static_cast<std::size_t>(fd - kFirstFd);
    if (fd < kFirstFd || i >= m_handles.size()) return nullptr;
    HANDLE h = m_handles[i];
    m_handles[i] = nullptr;
    return h;
  }

 private:
  std::mutex m_mutex;
  std::vector<HANDLE> m_handles;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

// The NT name of an open handle (\Device\HarddiskVolume1\proj), at any length.
std::wstring NtObjectName(HANDLE h) {
  std::vector<char> buf(sizeof(OBJECT_NAME_INFORMATION) + 1024);
  for (;;) {
    ULONG need = 0;
    const NTSTATUS status =
        NtQueryObject(h, ObjectNameInformation, buf.data(), static_cast<ULONG>(buf.size()), &need);
    if (status < 0 && need > buf.size() && need < (1u << 20)) {
      buf.resize(need);
      continue;
    }
    if (status < 0) return {};
    const auto* info = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(buf.data());
    return std::wstring(info->Name.Buffer, info->Name.Length / sizeof(wchar_t));
  }
}

// The path of an open handle within its volume (\proj\Debug), at any length.
std::wstring VolumePath(HANDLE h) {
  std::vector<char> buf(sizeof(FILE_NAME_INFO) + 1024);
  for (;;) {
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtQueryInformationFile(
        h, &io, buf.data(), static_cast<ULONG>(buf.size()), kFileNameInformation);
    const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buf.data());
    if (status == static_cast<NTSTATUS>(0x80000005L) && buf.size() < (1u << 20)) {  // overflow
      buf.resize(buf.size() * 4);
      continue;
    }
    if (status < 0) return {};
    return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
  }
}

// A failure found before asking the system: errno set, and a failing status.
NTSTATUS Refuse(int errnum) {
  errno = errnum;
  return static_cast<NTSTATUS>(0xC0000001L);  // STATUS_UNSUCCESSFUL
}

// Opens `name` relative to the directory `dirfd` (AT_FDCWD: `name` is a path), never
// following a reparse point. "." is the directory itself, ".." its parent (found through the
// directory's NT name, as NT names have no ".."). 0 or the NTSTATUS; errno is set too.
NTSTATUS OpenAt(int dirfd, const char* name, ACCESS_MASK access, ULONG options, ULONG disposition,
                HANDLE* out) {
  *out = nullptr;
  HANDLE root = nullptr;
  std::wstring wide;
  if (dirfd == AT_FDCWD) {
    wide = NtAbsolutePath(name);
    if (wide.empty()) return Refuse(ENOENT);
  } else if (std::strcmp(name, "..") == 0) {
    HANDLE dir = Handles().Get(dirfd);
    if (!dir) return Refuse(EBADF);
    // \Device\HarddiskVolume1\a\b -> \Device\HarddiskVolume1\a, at any length.
    wide = NtObjectName(dir);
    const std::size_t cut = wide.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut == 0) return Refuse(ENOENT);
    wide.resize(cut);
  } else {
    root = Handles().Get(dirfd);
    if (!root) return Refuse(EBADF);
    if (std::strcmp(name, ".") != 0) wide = WithBackslashes(WidePath(name));
  }
  UNICODE_STRING us;
  us.Buffer = wide.data();
  us.Length = us.MaximumLength = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES oa;
  InitializeObjectAttributes(&oa, &us, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtCreateFile(out, access | SYNCHRONIZE, &oa, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
                   options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT |
                       FILE_OPEN_FOR_BACKUP_INTENT,
                   nullptr, 0);
  if (status < 0) {
    *out = nullptr;
    errno = ErrnoFromNt(status);
  }
  return status;
}

timespec FromFileTime(LARGE_INTEGER t) {
  // 100-ns ticks since 1601 to the Unix epoch.
  const long long ticks = t.QuadPart - 116444736000000000LL;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ticks / 10000000LL);
  ts.tv_nsec = static_cast<long>((ticks % 10000000LL) * 100);
  return ts;
}

int StatHandle(HANDLE h, FileStat* st) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandle(h, &info) ||
      !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)) {
    return Fail(ErrnoFromWindows(GetLastError()));
  }
  *st = FileStat();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    st->st_mode = S_IFLNK;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    st->st_mode = S_IFDIR;
  } else {
    st->st_mode = S_IFREG;
  }
  st->st_dev = info.dwVolumeSerialNumber;
  st->st_ino = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  st->st_size = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  st->st_nlink = info.nNumberOfLinks;
  st->st_blocks = standard.AllocationSize.QuadPart / 512;
  st->st_mtim = FromFileTime(basic.LastWriteTime);
  st->st_ctim = FromFileTime(basic.ChangeTime);
  return 0;
}

// Whether the open handle `h` is the entry `name` of the directory `dir` itself. Windows opens
// a link as itself under FILE_OPEN_REPARSE_POINT; Wine 8 follows a Unix symbolic link even
// then, lists it as what it names, and only the path of the opened handle gives it away.
bool IsEntryItself(HANDLE dir, const char* name, HANDLE h) {
  std::wstring expected = VolumePath(dir);
  const std::wstring actual = VolumePath(h);
  if (expected.empty() || actual.empty()) return false;
  if (expected.back() != L'\\') expected += L'\\';
  expected += WidePath(name);
  return CompareStringOrdinal(expected.data(), static_cast<int>(expected.size()), actual.data(),
                              static_cast<int>(actual.size()), TRUE) == CSTR_EQUAL;
}

NTSTATUS MarkForDeletion(HANDLE h) {
  FILE_DISPOSITION_INFORMATION disposition{TRUE};
  IO_STATUS_BLOCK io{};
  return NtSetInformationFile(h, &io, &disposition, sizeof disposition,
                              kFileDispositionInformation);
}

// Through a second handle with the right to change attributes, which the first did not ask for.
bool SetAttributes(HANDLE h, DWORD attributes) {
  HANDLE w =
      ReOpenFile(h, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (w == INVALID_HANDLE_VALUE) return false;
  FILE_BASIC_INFO basic{};  // zero times: left as they are
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  const bool ok = SetFileInformationByHandle(w, FileBasicInfo, &basic, sizeof basic);
  CloseHandle(w);
  return ok;
}

DWORD Attributes(HANDLE h) {
  FILE_BASIC_INFO basic{};
  return GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)
             ? basic.FileAttributes
             : INVALID_FILE_ATTRIBUTES;
}

int OpenDirectory(int dirfd, const char* name) {
  HANDLE h = nullptr;
  if (OpenAt(dirfd, name, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_TRAVERSE,
             FILE_DIRECTORY_FILE, FILE_OPEN, &h) < 0) {
    return -1;
  }
  // A directory symbolic link or junction opens as itself: like O_NOFOLLOW, refuse it.
  const DWORD attributes = Attributes(h);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    const int err = attributes == INVALID_FILE_ATTRIBUTES ? EIO : ELOOP;
    CloseHandle(h);
    return Fail(err);
  }
  return Handles().Add(h);
}

int CloseFd(int fd) {
  HANDLE h = Handles().Take(fd);
  if (!h) return Fail(EBADF);
  return CloseHandle(h) ? 0 : Fail(EIO);
}

int DuplicateFd(int fd) {
  HANDLE h = Handles().Get(fd);
  HANDLE copy = nullptr;
  if (!h || !DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE,
                             DUPLICATE_SAME_ACCESS)) {
    return Fail(h ? ErrnoFromWindows(GetLastError()) : EBADF);
  }
  return Handles().Add(copy);
}

int StatEntry(int dirfd, const char* name, FileStat* st) {
  if (name[0] == '\0') {
    HANDLE h = Handles().Get(dirfd);
    return h ? StatHandle(h, st) : Fail(EBADF);
  }
  HANDLE h = nullptr;
  if (OpenAt(dirfd, name, FILE_READ_ATTRIBUTES, 0, FILE_OPEN, &h) < 0) return -1;
  const int result = StatHandle(h, st);
  const int err = errno;
  CloseHandle(h);
  errno = err;
  return result;
}

int Unlink(int dirfd, const char* name, int flags) {
  const bool directory = (flags & AT_REMOVEDIR) != 0;
  HANDLE h = nullptr;
  if (OpenAt(dirfd, name, DELETE | FILE_READ_ATTRIBUTES, directory ? FILE_DIRECTORY_FILE : 0,
             FILE_OPEN, &h) < 0) {
    return -1;
  }
  const DWORD attributes = Attributes(h);
  int err = 0;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    err = EIO;
  } else if (dirfd != AT_FDCWD && !IsEntryItself(Handles().Get(dirfd), name, h)) {
    // Opened through a link rather than the link itself: its target is not ours to delete.
    err = ELOOP;
  } else if (directory && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // rmdir of a link: it is no directory of its own.
    err = ENOTDIR;
  } else if (!directory && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
             !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    err = EISDIR;
  } else {
    NTSTATUS status = MarkForDeletion(h);
    // Read-only only says "do not write": what the scheme names goes all the same, as it does
    // on Linux and as the shell deletes it. The attribute comes back if it still cannot go.
    if (status == kCannotDelete && (attributes & FILE_ATTRIBUTE_READONLY) &&
        SetAttributes(h, attributes & ~FILE_ATTRIBUTE_READONLY)) {
      status = MarkForDeletion(h);
      if (status < 0) SetAttributes(h, attributes);
    }
    if (status < 0) err = ErrnoFromNt(status);
  }
  CloseHandle(h);
  return err == 0 ? 0 : Fail(err);
}

int OpenFile(int dirfd, const char* name, int flags, mode_t /*mode*/) {
  ACCESS_MASK access = FILE_READ_ATTRIBUTES;
  if ((flags & O_ACCMODE) != O_WRONLY) access |= FILE_GENERIC_READ;
  if ((flags & O_ACCMODE) != O_RDONLY) access |= FILE_GENERIC_WRITE;
  ULONG disposition = FILE_OPEN;
  if (flags & O_CREAT) {
    disposition = (flags & O_EXCL)    ? FILE_CREATE
                  : (flags & O_TRUNC) ? FILE_OVERWRITE_IF
                                      : FILE_OPEN_IF;
  } else if (flags & O_TRUNC) {
    disposition = FILE_OVERWRITE;
  }
  HANDLE h = nullptr;
  if (OpenAt(dirfd, name, access, FILE_NON_DIRECTORY_FILE, disposition, &h) < 0) return -1;
  return Handles().Add(h);
}

ssize_t WriteFd(int fd, const void* data, std::size_t size) {
  HANDLE h = Handles().Get(fd);
  DWORD written = 0;
  const DWORD ask = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  if (!h) return Fail(EBADF);
  if (!WriteFile(h, data, ask, &written, nullptr)) return Fail(ErrnoFromWindows(GetLastError()));
  return static_cast<ssize_t>(written);
}

ssize_t ReadFd(int fd, void* data, std::size_t size) {
  HANDLE h = Handles().Get(fd);
  DWORD read = 0;
  const DWORD ask = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  if (!h) return Fail(EBADF);
  if (!ReadFile(h, data, ask, &read, nullptr)) return Fail(ErrnoFromWindows(GetLastError()));
  return static_cast<ssize_t>(read);
}

int RenameEntry(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                unsigned flags) {
  HANDLE target = Handles().Get(newdirfd);
  if (!target) return Fail(EBADF);
  HANDLE h = nullptr;
  if (OpenAt(olddirfd, oldname, DELETE | FILE_READ_ATTRIBUTES, 0, FILE_OPEN, &h) < 0) return -1;
  std::wstring wide = WidePath(newname);
  std::vector<char> buf(sizeof(FILE_RENAME_INFORMATION) + wide.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFORMATION*>(buf.data());
  info->ReplaceIfExists = (flags & RENAME_NOREPLACE) ? FALSE : TRUE;
  info->RootDirectory = target;
  info->FileNameLength = static_cast<ULONG>(wide.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, wide.data(), info->FileNameLength);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtSetInformationFile(h, &io, info, static_cast<ULONG>(buf.size()), kFileRenameInformation);
  CloseHandle(h);
  return status < 0 ? Fail(ErrnoFromNt(status)) : 0;
}

int MakeDirectory(int dirfd, const char* name, mode_t /*mode*/) {
  HANDLE h = nullptr;
  if (OpenAt(dirfd, name, FILE_LIST_DIRECTORY, FILE_DIRECTORY_FILE, FILE_CREATE, &h) < 0) {
    return -1;
  }
  CloseHandle(h);
  return 0;
}

Status StatusOf(int rc) {
  return rc == 0 ? Status() : Status::Error(errno);
}

// A new descriptor as a Handle of `fs`.
Status Opened(FileSystem& fs, int fd, Handle* out) {
  if (fd < 0) return Status::Error(errno);
  *out = Handle(fs, fd);
  return {};
}

}  // namespace

bool NamesItself(int dirfd, const char* name) {
  HANDLE h = nullptr;
  if (OpenAt(dirfd, name, FILE_READ_ATTRIBUTES, 0, FILE_OPEN, &h) < 0) return false;
  const bool itself = IsEntryItself(Handles().Get(dirfd), name, h);
  CloseHandle(h);
  return itself;
}

// The file system of Windows: NT handles opened relative to their directory's handle.
class NtFileSystem final : public FileSystem {
 public:
  Status OpenDirectoryAt(int dirfd, const char* name, Handle* dir) override {
    return Opened(*this, OpenDirectory(dirfd, name), dir);
  }
  Status Duplicate(int fd, Handle* copy) override { return Opened(*this, DuplicateFd(fd), copy); }
  std::unique_ptr<DirStream> OpenDirStream(Handle dir) override {
    std::unique_ptr<DirStream> stream(new DirStream);  // its buffer left uncleared
    stream->dir = std::move(dir);
    return stream;
  }
  Status ReadDir(DirStream& dir, DirEntry* entry) override;
  Status Close(int fd) override { return StatusOf(CloseFd(fd)); }
  Status StatAt(int dirfd, const char* name, FileStat* st) override {
    return StatusOf(StatEntry(dirfd, name, st));
  }
  Status UnlinkAt(int dirfd, const char* name, int flags) override {
    return StatusOf(Unlink(dirfd, name, flags));
  }
  Status OpenFileAt(int dirfd, const char* name, int flags, mode_t mode, Handle* file) override {
    return Opened(*this, OpenFile(dirfd, name, flags, mode), file);
  }
  Status Write(int fd, const void* data, std::size_t size, std::size_t* written) override {
    const ssize_t n = WriteFd(fd, data, size);
    *written = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? Status::Error(errno) : Status();
  }
  Status Read(int fd, void* data, std::size_t size, std::size_t* got) override {
    const ssize_t n = ReadFd(fd, data, size);
    *got = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? Status::Error(errno) : Status();
  }
  Status RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                  unsigned flags) override {
    return StatusOf(RenameEntry(olddirfd, oldname, newdirfd, newname, flags));
  }
  Status MakeDirAt(int dirfd, const char* name, mode_t mode) override {
    return StatusOf(MakeDirectory(dirfd, name, mode));
  }
  Status OpenDirectoryByPath(const char* path, Handle* dir) override;
  Status DirectoryPath(int fd, std::string* path) override {
    HANDLE h = Handles().Get(fd);
    if (!h) return Status::Error(EBADF);
    *path = DosPathText(HandleDosPath(h));
    return path->empty() ? Status::Error(ENOENT) : Status();
  }
  // Volumes are told apart by their serial numbers alone.
  Status MountId(int /*fd*/, std::uint64_t* id) override {
    *id = 0;
    return {};
  }
  std::string RealPath(const std::string& path) override;
  bool ListsSlowly(const std::string& path) override;
};

Status NtFileSystem::ReadDir(DirStream& dir, DirEntry* entry) {
  *entry = {};
  if (!dir.more) {
    HANDLE h = Handles().Get(dir.dir.get());
    if (!h) return Status::Error(EBADF);
    IO_STATUS_BLOCK io{};
    const NTSTATUS status =
        NtQueryDirectoryFile(h, nullptr, nullptr, nullptr, &io, dir.buf, sizeof dir.buf,
                             kFileIdBothDirectoryInformation, FALSE, nullptr, !dir.started);
    dir.started = true;
    if (status == kNoMoreFiles || (status >= 0 && io.Information == 0)) return {};
    if (status < 0) return Status::Error(ErrnoFromNt(status));
    dir.pos = 0;
    dir.more = true;
  }
  const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(dir.buf + dir.pos);
  if (info->NextEntryOffset == 0) {
    dir.more = false;
  } else {
    dir.pos += info->NextEntryOffset;
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, info->FileName,
                                    static_cast<int>(info->FileNameLength / sizeof(wchar_t)),
                                    dir.name, sizeof dir.name - 1, nullptr, nullptr);
  dir.name[n > 0 ? n : 0] = '\0';
  entry->name = dir.name;
  if (info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    entry->type = EntryType::kLink;
  } else if (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    entry->type = EntryType::kDirectory;
  } else {
    entry->type = EntryType::kFile;
  }
  return {};
}

Status NtFileSystem::OpenDirectoryByPath(const char* path, Handle* dir) {
  HANDLE h = CreateFileW(WidePath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Status::Error(ErrnoFromWindows(GetLastError()));
  *dir = Handle(*this, Handles().Add(h));
  return {};
}

std::string NtFileSystem::RealPath(const std::string& path) {
  return FinalDosPath(path);
}

bool NtFileSystem::ListsSlowly(const std::string& path) {
  const std::wstring wide = WithBackslashes(WidePath(path));
  const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (need == 0) return false;
  std::wstring full(need, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return false;
  full.resize(got);
  // \\server\share\... or \\?\UNC\server\...: a share however it is named.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) return true;
  if (full.rfind(L"\\\\?\\", 0) == 0) full.erase(0, 4);
  if (full.rfind(L"\\\\", 0) == 0) return full.rfind(L"\\\\.\\", 0) != 0;
  // A drive letter mapped to a share.
  if (full.size() < 3 || full[1] != L':') return false;
  return GetDriveTypeW(full.substr(0, 3).c_str()) == DRIVE_REMOTE;
}

std::unique_ptr<FileSystem> MakeSystemFileSystem() {
  return std::make_unique<NtFileSystem>();
}

}  // namespace tamsor
