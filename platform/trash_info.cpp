// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The trash's info files: how a path is written in them and read back, and the run tag.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dir_walk.h"
#include "platform/trash_freedesktop.h"

namespace tamsor {

namespace {

// Builds and parses the text record kept for each trashed entry, with the read and write loops
// that carry such text to and from disk. NewRunTag makes the value that InfoText writes under this
// key and HasTag later looks for, so writer and reader must agree on the key and the line layout.
// EncodeTrashPath and DecodeTrashPath are a matching pair, and OriginalPathOf turns a relative
// decoded path back into an absolute one. No state is kept between calls.
constexpr std::string_view kTagKey = "X-Tamsor-Run=";

}  // namespace

// Returns 32 lower-case hex digits, two for each byte: 0xA7 gives "a7". getrandom may deliver
// fewer bytes than asked, so the loop continues from what it has.
std::string NewRunTag() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Time and process id still tell runs apart.
      const auto t = static_cast<unsigned long long>(std::time(nullptr));
      const auto p = static_cast<unsigned long long>(::getpid());
      // The fallback overwrites all 16 bytes, including those getrandom had filled: time in the
      // first half, process id in the second, lowest byte first.
      for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(t >> (8 * i));
      for (std::size_t i = 0; i < 8; ++i) bytes[8 + i] = static_cast<unsigned char>(p >> (8 * i));
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  static const char hex[] = "0123456789abcdef";
  std::string tag;
  for (const unsigned char b : bytes) {
    tag += hex[b >> 4];
    tag += hex[b & 15];
  }
  return tag;
}

// Works on bytes, not characters: a space becomes %20 and the two bytes C3 A9 become %C3%A9.
// Newlines and '%' are escaped too, so a path cannot break the record's lines.
std::string EncodeTrashPath(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
        u == '_' || u == '.' || u == '~' || u == '/') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

// On failure *out may hold the part decoded so far, so look at the result first.
bool DecodeTrashPath(const std::string& encoded, std::string* out) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out->clear();
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out->push_back(encoded[i]);
      continue;
    }
    // In "a%4" the '%' is at 1, and 1 + 2 reaches the size 3: a digit is missing.
    if (i + 2 >= encoded.size()) return false;
    const int hi = digit(encoded[i + 1]);
    const int lo = digit(encoded[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

std::string InfoText(const std::string& shownPath, const std::string& date,
                     const std::string& runTag) {
  std::string info =
      "[Trash Info]\nPath=" + EncodeTrashPath(shownPath) + "\nDeletionDate=" + date + "\n";
  if (!runTag.empty()) info += std::string(kTagKey) + runTag + "\n";
  return info;
}

bool HasTag(const std::string& info, const std::string& tag) {
  if (!info.starts_with("[Trash Info]\n")) return false;
  // The newlines on both sides make this a whole-line match, so a tag that merely begins another
  // one is not found. An empty tag accepts any text with the right header.
  return tag.empty() || info.find("\n" + std::string(kTagKey) + tag + "\n") != std::string::npos;
}

// The original path an info file names, resolved against the trash folder's top directory.
bool OriginalPathOf(const std::string& info, const std::string& trashDir, std::string* out) {
  std::size_t pos = info.find("\nPath=");
  if (pos == std::string::npos) return false;
  pos += 6;
  // Without a closing newline, end is npos and substr takes the rest of the text.
  const std::size_t end = info.find('\n', pos);
  std::string path;
  if (!DecodeTrashPath(info.substr(pos, end - pos), &path) || path.empty()) return false;
  if (path[0] != '/') {
    // $topdir/.Trash-$uid or $topdir/.Trash/$uid
    std::string top(ParentPart(trashDir, LastSeparator(trashDir)));
    // "/mnt/usb/.Trash-1000" is one level below the top, "/mnt/usb/.Trash/1000" two; either way
    // "a/b" becomes "/mnt/usb/a/b".
    if (!trashDir.substr(LastSeparator(trashDir) + 1).starts_with(".Trash-")) {
      top = std::string(ParentPart(top, LastSeparator(top)));
    }
    path = (top == "/" ? "" : top) + "/" + path;
  }
  *out = path;
  return true;
}

Status ReadSmallFile(FileSystem& fs, int dirfd, const char* name, std::size_t limit,
                     std::string* text) {
  text->clear();
  Handle file;
  if (Status s = fs.OpenFileAt(dirfd, name, O_RDONLY | O_NOFOLLOW, 0, &file); !s.ok()) return s;
  char buf[4096];
  // Tested before each read, so the text can pass the limit by less than one buffer; a longer file
  // is cut there and still returns success.
  while (text->size() < limit) {
    std::size_t got = 0;
    Status s = fs.Read(file.get(), buf, sizeof buf, &got);
    if (!s.ok()) {
      if (s.errnum() == EINTR) continue;
      return s;
    }
    if (got == 0) break;
    text->append(buf, got);
  }
  return {};
}

Status WriteAll(FileSystem& fs, int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    std::size_t written = 0;
    Status s = fs.Write(fd, data.data() + done, data.size() - done, &written);
    if (!s.ok()) {
      if (s.errnum() == EINTR) continue;
      return s;
    }
    // A write that takes nothing would otherwise repeat forever.
    if (written == 0) return Status::Error(EIO);
    done += written;
  }
  return {};
}

}  // namespace tamsor
