/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The Tamsor developers */
/* min_remove DIR [THREADS]: the least a permanent clean can do, as a yardstick. THREADS (2 by
   default) take the entries of DIR one at a time and make the built-in scheme's deletions in
   them (min_walk.h): each file looked at for its size and unlinked, each Debug folder removed
   once it is empty. Prints how many entries went and the bytes they took. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): asks glibc for dirfd
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

#include "min_walk.h"

static int g_root = -1;
static const char* g_rootPath;
static char** g_top;
static size_t g_topCount;
static atomic_size_t g_next;
static atomic_long g_removed;
static atomic_long g_bytes;

static void RemoveFile(int parent, const char* name, const char* path) {
  (void)path;
  /* What it frees, looked at as tamsor-cli does for every row's size. */
  struct stat st;
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  atomic_fetch_add(&g_bytes, (long)st.st_blocks * 512);
  if (unlinkat(parent, name, 0) == 0) atomic_fetch_add(&g_removed, 1);
}

static void RemoveFolder(int parent, const char* name, const char* path) {
  (void)path;
  if (unlinkat(parent, name, AT_REMOVEDIR) == 0) atomic_fetch_add(&g_removed, 1);
}

static void* Worker(void* unused) {
  (void)unused;
  char path[PATH_MAX];
  const size_t len = strlen(g_rootPath);
  memcpy(path, g_rootPath, len + 1);
  for (;;) {
    const size_t i = atomic_fetch_add(&g_next, 1);
    if (i >= g_topCount) return NULL;
    MinEntry(g_root, g_top[i], DT_UNKNOWN, 0, path, len, RemoveFile, RemoveFolder);
  }
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: min_remove DIR [THREADS]\n");
    return 2;
  }
  const int threads = argc == 3 ? atoi(argv[2]) : 2;
  g_rootPath = argv[1];
  g_root = open(argv[1], O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (g_root < 0 || threads < 1 || threads > 64 || strlen(argv[1]) >= PATH_MAX) {
    perror(argv[1]);
    return 1;
  }
  /* The entries of DIR, read first so that the threads can share them out. */
  DIR* top = fdopendir(dup(g_root));
  size_t capacity = 0;
  const struct dirent* d;
  while (top && (d = readdir(top)) != NULL) {
    if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
    if (g_topCount == capacity) {
      capacity = capacity ? capacity * 2 : 256;
      g_top = realloc(g_top, capacity * sizeof *g_top);
      if (!g_top) return 1;
    }
    g_top[g_topCount++] = strdup(d->d_name);
  }
  if (top) closedir(top);
  pthread_t ids[64];
  for (int t = 0; t < threads; ++t) pthread_create(&ids[t], NULL, Worker, NULL);
  for (int t = 0; t < threads; ++t) pthread_join(ids[t], NULL);
  printf("%ld %ld\n", atomic_load(&g_removed), atomic_load(&g_bytes));
  return 0;
}
