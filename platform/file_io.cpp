// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tamsor {

namespace {

Status Fail(int code) {
  return Status::Error(code);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// umask() can only be read by setting it, which would race with other threads creating files.
mode_t CurrentUmask() {
  mode_t mask = 022;
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mask;
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return mask;
  buf[n] = 0;
  if (const char* p = std::strstr(buf, "Umask:")) {
    mask = static_cast<mode_t>(std::strtoul(p + 6, nullptr, 8));
  }
  return mask;
}

}  // namespace

Status ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  if (path.empty()) return Fail(ENOENT);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return Fail(e);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  // The size is a hint only: a file that grows or shrinks while read is taken as read.
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      out.clear();
      return Fail(e);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return Status::Ok();
}

Status WriteFileReplacing(const std::string& path, std::string_view data) {
  if (path.empty()) return Fail(ENOENT);
  // A short name beside the file: any name the file system takes for the file itself works.
  const std::size_t slash = path.rfind('/');
  std::string tmp =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".tamsor-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errno);

  mode_t mode = 0666;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
  } else {
    mode &= ~CurrentUmask();
  }

  int e = 0;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, data) || ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    return Fail(e);
  }
  return Status::Ok();
}

}  // namespace tamsor
