/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The Tamsor developers */
/* min_trash TRASHDIR DIR: the least a trashing clean can do, as a yardstick. Makes the built-in
   scheme's deletions in DIR (min_walk.h) the way the trash asks: for each file an info file
   created with O_EXCL and written, then a rename relative to the open directory handles; names
   taken in constant time (the file's own, else one with a number no other name has); a Debug
   folder once empty removed for good. Prints how many entries went. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): asks glibc for dirfd
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "min_walk.h"

static int g_files = -1, g_info = -1;
static unsigned long g_counter = 0;
static long g_moved = 0;
static char g_date[32];
static int g_failed = 0;

static void MoveFile(int parent, const char* name, const char* path) {
  char trashName[NAME_MAX + 1], infoName[NAME_MAX + 16], info[PATH_MAX + 128];
  const int infoLen =
      snprintf(info, sizeof info, "[Trash Info]\nPath=%s\nDeletionDate=%s\n", path, g_date);
  for (int attempt = 0;; ++attempt) {
    if (attempt == 0) {
      snprintf(trashName, sizeof trashName, "%s", name);
    } else {
      snprintf(trashName, sizeof trashName, "%.200s.%lu", name, ++g_counter);
    }
    snprintf(infoName, sizeof infoName, "%s.trashinfo", trashName);
    const int fd = openat(g_info, infoName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      perror(infoName);
      g_failed = 1;
      return;
    }
    if (write(fd, info, (size_t)infoLen) != infoLen || close(fd) != 0 ||
        renameat(parent, name, g_files, trashName) != 0) {
      perror(path);
      g_failed = 1;
      return;
    }
    ++g_moved;
    return;
  }
}

static void RemoveFolder(int parent, const char* name, const char* path) {
  (void)path;
  if (unlinkat(parent, name, AT_REMOVEDIR) == 0) ++g_moved;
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
  char path[PATH_MAX];
  const char* slash = strrchr(argv[2], '/');
  const size_t parentLen = slash ? (size_t)(slash - argv[2]) : 0;
  snprintf(sub, sizeof sub, "%.*s", (int)(slash ? (parentLen ? parentLen : 1) : 1),
           slash ? argv[2] : ".");
  const int parent = open(sub, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_files < 0 || g_info < 0 || parent < 0 || strlen(argv[2]) >= PATH_MAX) {
    perror(argv[1]);
    return 1;
  }
  memcpy(path, argv[2], parentLen);
  path[parentLen] = '\0';
  const time_t now = time(NULL);
  strftime(g_date, sizeof g_date, "%Y-%m-%dT%H:%M:%S", localtime(&now));
  MinEntry(parent, slash ? slash + 1 : argv[2], DT_UNKNOWN, 0, path, parentLen, MoveFile,
           RemoveFolder);
  printf("%ld\n", g_moved);
  return g_failed;
}
