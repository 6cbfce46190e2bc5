/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The Tamsor developers */
/* min_trash TRASHDIR DIR: the least a trashing clean can do, as a yardstick. Walks DIR without
   following links and moves every file whose extension the built-in scheme names into
   TRASHDIR (files/ and info/ must exist): the info file created with O_EXCL and written, then
   a rename; free names found with one counter per hash bucket. Prints how many files moved. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): asks glibc for renameat2
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* const kTypes[] = {"dep", "exe", "htm", "idb", "ilk", "manifest", "obj",
                                     "pch", "pdb", "res", "sbr", "aps", "ncb", "opt",
                                     "plg", "positions", "suo", "user"};
static int g_files = -1, g_info = -1;
static unsigned g_counters[4096];
static long g_moved = 0;
static char g_date[32];

static int Matches(const char* name) {
  const char* dot = strrchr(name, '.');
  if (!dot) return 0;
  for (size_t i = 0; i < sizeof kTypes / sizeof kTypes[0]; ++i)
    if (strcasecmp(dot + 1, kTypes[i]) == 0) return 1;
  return 0;
}

static int Visit(const char* path, const struct stat* st, int type, struct FTW* ftw) {
  (void)st;
  if (type != FTW_F && type != FTW_SL) return 0;
  const char* name = path + ftw->base;
  if (!Matches(name)) return 0;
  unsigned h = 2166136261u;
  for (const char* p = name; *p; ++p) h = (h ^ (unsigned char)*p) * 16777619u;
  unsigned* counter = &g_counters[h & 4095];
  char trashName[NAME_MAX + 1], infoName[NAME_MAX + 16], info[PATH_MAX + 128];
  const int infoLen =
      snprintf(info, sizeof info, "[Trash Info]\nPath=%s\nDeletionDate=%s\n", path, g_date);
  for (int attempt = 0;; ++attempt) {
    if (attempt == 0) {
      snprintf(trashName, sizeof trashName, "%s", name);
    } else {
      snprintf(trashName, sizeof trashName, "%s.%u", name, ++*counter + 1);
    }
    snprintf(infoName, sizeof infoName, "%s.trashinfo", trashName);
    const int fd = openat(g_info, infoName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      perror(infoName);
      return 1;
    }
    if (write(fd, info, (size_t)infoLen) != infoLen || close(fd) != 0) {
      perror(infoName);
      return 1;
    }
    if (renameat(AT_FDCWD, path, g_files, trashName) != 0) {
      perror(path);
      return 1;
    }
    ++g_moved;
    return 0;
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: min_trash TRASHDIR DIR\n");
    return 2;
  }
  char sub[PATH_MAX];
  snprintf(sub, sizeof sub, "%s/files", argv[1]);
  g_files = open(sub, O_RDONLY | O_DIRECTORY);
  snprintf(sub, sizeof sub, "%s/info", argv[1]);
  g_info = open(sub, O_RDONLY | O_DIRECTORY);
  if (g_files < 0 || g_info < 0) {
    perror(argv[1]);
    return 1;
  }
  const time_t now = time(NULL);
  strftime(g_date, sizeof g_date, "%Y-%m-%dT%H:%M:%S", localtime(&now));
  if (nftw(argv[2], Visit, 64, FTW_PHYS) != 0) return 1;
  printf("%ld\n", g_moved);
  return 0;
}
