// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The few POSIX names the file-system seam speaks that Windows lacks, so that the walk and the
// run are one piece of code on both systems. Only the seam's Windows side gives them meaning.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace tamsor {

// What StatAt reports: the fields the run reads, wide enough for NTFS file ids.
struct FileStat {
  std::uint32_t st_mode = 0;  // S_IFDIR, S_IFREG or S_IFLNK (a name-surrogate reparse point)
  std::uint64_t st_dev = 0;   // the volume's serial number
  std::uint64_t st_ino = 0;   // the file id within the volume
  long long st_size = 0;
  long long st_blocks = 0;  // allocated, in 512-byte units
  std::uint32_t st_nlink = 0;
  struct timespec st_mtim {};  // last written
  struct timespec st_ctim {};  // last changed (written, renamed, attributes)
};

}  // namespace tamsor

#ifndef ESTALE
#define ESTALE 116
#endif
#ifndef S_IFLNK
#define S_IFLNK 0120000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m)&S_IFMT) == S_IFLNK)
#endif
#ifndef AT_FDCWD
#define AT_FDCWD (-100)
#endif
#ifndef AT_REMOVEDIR
#define AT_REMOVEDIR 0x200
#endif
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
#endif
// Every open is relative to a handle and never follows a reparse point, and nothing blocks on
// a pipe there: these ask for nothing more.
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef DT_UNKNOWN
#define DT_UNKNOWN 0
#define DT_DIR 4
#define DT_REG 8
#define DT_LNK 10
#endif
