// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// delay_pipe MICROSECONDS COMMAND [ARG...]: runs COMMAND with its standard input and output
// passed through pipes that hold every chunk for MICROSECONDS before passing it on, each way:
// a link with that one-way latency and no bandwidth limit, for a share mounted over it (sshfs
// -o ssh_command=...). Chunks keep their order; many in flight each wait only their own time.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct chunk {
  struct chunk* next;
  struct timespec due;
  size_t len;
  char data[];
};

struct link {
  int from, to;
  pthread_mutex_t mutex;
  pthread_cond_t queued;
  struct chunk *head, *tail;
  int ended;
};

static long delay_us;

static void add_us(struct timespec* t, long us) {
  t->tv_nsec += (us % 1000000) * 1000;
  t->tv_sec += us / 1000000 + t->tv_nsec / 1000000000;
  t->tv_nsec %= 1000000000;
}

static void* reader(void* arg) {
  struct link* l = arg;
  char buf[65536];
  for (;;) {
    ssize_t n = read(l->from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    pthread_mutex_lock(&l->mutex);
    if (n <= 0) {
      l->ended = 1;
    } else {
      struct chunk* c = malloc(sizeof *c + (size_t)n);
      if (!c) abort();
      c->next = NULL;
      c->len = (size_t)n;
      memcpy(c->data, buf, (size_t)n);
      clock_gettime(CLOCK_MONOTONIC, &c->due);
      add_us(&c->due, delay_us);
      if (l->tail) {
        l->tail->next = c;
      } else {
        l->head = c;
      }
      l->tail = c;
    }
    pthread_cond_signal(&l->queued);
    pthread_mutex_unlock(&l->mutex);
    if (n <= 0) return NULL;
  }
}

static void* writer(void* arg) {
  struct link* l = arg;
  for (;;) {
    pthread_mutex_lock(&l->mutex);
    while (!l->head && !l->ended) pthread_cond_wait(&l->queued, &l->mutex);
    struct chunk* c = l->head;
    if (!c) {
      pthread_mutex_unlock(&l->mutex);
      close(l->to);
      return NULL;
    }
    l->head = c->next;
    if (!l->head) l->tail = NULL;
    pthread_mutex_unlock(&l->mutex);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &c->due, NULL) == EINTR) {
    }
    for (size_t done = 0; done < c->len;) {
      ssize_t n = write(l->to, c->data + done, c->len - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) exit(1);
      done += (size_t)n;
    }
    free(c);
  }
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: delay_pipe MICROSECONDS COMMAND [ARG...]\n");
    return 2;
  }
  delay_us = atol(argv[1]);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return 1;
  signal(SIGPIPE, SIG_IGN);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  struct link up = {0, in[1], PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, NULL, NULL, 0};
  struct link down = {out[0], 1, PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, NULL, NULL,
                      0};
  pthread_t t[4];
  pthread_create(&t[0], NULL, reader, &up);
  pthread_create(&t[1], NULL, writer, &up);
  pthread_create(&t[2], NULL, reader, &down);
  pthread_create(&t[3], NULL, writer, &down);
  pthread_join(t[3], NULL);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
