/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The Tamsor developers */
/* What the yardsticks share: the built-in scheme's deletions, found by a walk through directory
   handles that never follows a link nor stamps a folder's access time. `file` is called for each
   file the scheme names (in a Release folder, its programs and incremental link files stay, as the
   scheme says); `folder` once a Debug folder's contents have been seen. `path` holds the entry's
   path while it runs. */
#ifndef TAMSOR_BENCH_MIN_WALK_H
#define TAMSOR_BENCH_MIN_WALK_H

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

typedef void (*MinVisit)(int parent, const char* name, const char* path);

static const char* const kMinTypes[] = {"dep", "exe", "htm", "idb",       "ilk", "manifest",
                                        "obj", "pch", "pdb", "res",       "sbr", "aps",
                                        "ncb", "opt", "plg", "positions", "suo", "user"};

static int MinMatches(const char* name, int inRelease) {
  const char* dot = strrchr(name, '.');
  if (!dot) return 0;
  if (inRelease && (strcasecmp(dot + 1, "exe") == 0 || strcasecmp(dot + 1, "ilk") == 0)) return 0;
  for (size_t i = 0; i < sizeof kMinTypes / sizeof kMinTypes[0]; ++i)
    if (strcasecmp(dot + 1, kMinTypes[i]) == 0) return 1;
  return 0;
}

static void MinEntry(int parent, const char* name, unsigned char type, int inRelease, char* path,
                     size_t len, MinVisit file, MinVisit folder) {
  const size_t nameLen = strlen(name);
  if (len + 1 + nameLen >= PATH_MAX) return;
  path[len] = '/';
  memcpy(path + len + 1, name, nameLen + 1);
  if (type == DT_UNKNOWN) {
    struct stat st;
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
  }
  if (type != DT_DIR) {
    if (MinMatches(name, inRelease)) file(parent, name, path);
    path[len] = '\0';
    return;
  }
  /* Without stamping the folder's access time, as tamsor-cli opens folders. */
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM)
    fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = fd >= 0 ? fdopendir(fd) : NULL;
  if (!dir) {
    if (fd >= 0) close(fd);
    path[len] = '\0';
    return;
  }
  const int release = strcmp(name, "Release") == 0 || strcmp(name, "release") == 0;
  const struct dirent* d;
  while ((d = readdir(dir)) != NULL) {
    if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
    MinEntry(dirfd(dir), d->d_name, d->d_type, release, path, len + 1 + nameLen, file, folder);
  }
  closedir(dir);
  if (strcmp(name, "Debug") == 0 || strcmp(name, "debug") == 0) folder(parent, name, path);
  path[len] = '\0';
}

#endif
