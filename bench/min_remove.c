/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The Tamsor developers */
/* min_remove DIR [THREADS]: the least a permanent clean can do, as a yardstick. THREADS (2 by
   default) take the entries of DIR one at a time; each walks its entry through directory
   handles without following links, unlinks every file whose extension the built-in scheme
   names (in a Release folder, its programs and incremental link files stay, as the scheme
   says), and removes a Debug folder once it is empty. Prints how many entries went. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): asks glibc for strcasecmp, dirfd
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* const kTypes[] = {"dep", "exe", "htm", "idb", "ilk", "manifest", "obj",
                                     "pch", "pdb", "res", "sbr", "aps", "ncb", "opt",
                                     "plg", "positions", "suo", "user"};
static int g_root = -1;
static char** g_top;
static size_t g_topCount;
static atomic_size_t g_next;
static atomic_long g_removed;

static int Matches(const char* name, int inRelease) {
  const char* dot = strrchr(name, '.');
  if (!dot) return 0;
  if (inRelease && (strcasecmp(dot + 1, "exe") == 0 || strcasecmp(dot + 1, "ilk") == 0)) return 0;
  for (size_t i = 0; i < sizeof kTypes / sizeof kTypes[0]; ++i)
    if (strcasecmp(dot + 1, kTypes[i]) == 0) return 1;
  return 0;
}

static int IsDebug(const char* name) {
  return strcmp(name, "Debug") == 0 || strcmp(name, "debug") == 0;
}

static void Entry(int parent, const char* name, unsigned char type, int inRelease);

/* Cleans the open directory `fd`, which it closes. */
static void Walk(int fd, int isRelease) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  const struct dirent* d;
  while ((d = readdir(dir)) != NULL) {
    if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
    Entry(dirfd(dir), d->d_name, d->d_type, isRelease);
  }
  closedir(dir);
}

static void Entry(int parent, const char* name, unsigned char type, int inRelease) {
  if (type == DT_UNKNOWN) {
    struct stat st;
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
  }
  if (type != DT_DIR) {
    if (Matches(name, inRelease) && unlinkat(parent, name, 0) == 0) atomic_fetch_add(&g_removed, 1);
    return;
  }
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  Walk(fd, strcmp(name, "Release") == 0 || strcmp(name, "release") == 0);
  if (IsDebug(name) && unlinkat(parent, name, AT_REMOVEDIR) == 0) atomic_fetch_add(&g_removed, 1);
}

static void* Worker(void* unused) {
  (void)unused;
  for (;;) {
    const size_t i = atomic_fetch_add(&g_next, 1);
    if (i >= g_topCount) return NULL;
    Entry(g_root, g_top[i], DT_UNKNOWN, 0);
  }
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: min_remove DIR [THREADS]\n");
    return 2;
  }
  const int threads = argc == 3 ? atoi(argv[2]) : 2;
  g_root = open(argv[1], O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (g_root < 0 || threads < 1 || threads > 64) {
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
  printf("%ld\n", atomic_load(&g_removed));
  return 0;
}
