// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/project_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "engine/build_evidence.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Larger than any project file a person keeps; a bigger one is read as no project at all.
constexpr std::size_t kMaxProjectBytes = 8u << 20;

}  // namespace

Status ReadProjectBytes(FileSystem& fs, int dirfd, const char* name, std::string* bytes) {
  // Cleared first so that a failure which sets no errno is reported as EIO, not as whatever an
  // earlier call left behind.
  errno = 0;
  // Asks for one byte past the limit: a file of exactly 8 MiB passes, while a longer one yields 8
  // MiB + 1 bytes and is told apart by the size check.
  if (!ReadHead(fs, dirfd, name, kMaxProjectBytes + 1, bytes)) {
    return Status::Error(errno ? errno : EIO);
  }
  if (bytes->size() > kMaxProjectBytes) return Status::Error(EFBIG);
  return {};
}

std::u16string DecodeProjectText(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 &&
      ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool little = byte(0) == 0xFF;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Starts after the two mark bytes and takes whole pairs only, so an odd last byte is dropped:
    // FF FE 41 00 42 gives just "A".
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(
          static_cast<char16_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1)));
    }
    return text;
  }
  // The mark is cut off here so that it does not become the first character of the text.
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    bytes.remove_prefix(3);
  }
  return Utf8ToUtf16(bytes);
}

bool OpenRelativeFolder(FileSystem& fs, int from, std::string_view rel, Handle* dir) {
  // Works on a duplicate, so `from` stays the caller's. After a later failure `*dir` still holds
  // the last folder reached, so it counts only when the result is true.
  if (!fs.Duplicate(from, dir).ok()) return false;
  while (!rel.empty()) {
    const std::size_t slash = rel.find('/');
    const std::string part(rel.substr(0, slash));
    rel = slash == std::string_view::npos ? std::string_view() : rel.substr(slash + 1);
    // Empty parts are skipped too: "a//./b" opens a, then b, and a leading '/' still starts at
    // `from`.
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    Handle next;
    if (!fs.OpenDirectoryAt(dir->get(), part.c_str(), &next).ok()) return false;
    *dir = std::move(next);
  }
  return true;
}

std::string TrimSpace(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // stay intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EqualsFolded(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != lower[i]) return false;
  }
  return true;
}

bool EndsWithFolded(std::string_view s, std::string_view lower) {
  // The size test must come first: without it the unsigned subtraction would wrap when `s` is the
  // shorter.
  return s.size() >= lower.size() && EqualsFolded(s.substr(s.size() - lower.size()), lower);
}

std::optional<std::string> ExpandMacros(
    const std::string& value,
    const std::function<std::optional<std::string>(const std::string&)>& macro) {
  std::string out;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t open = value.find("$(", at);
    if (open == std::string::npos) {
      out.append(value, at, std::string::npos);
      break;
    }
    const std::size_t close = value.find(')', open);
    if (close == std::string::npos) return std::nullopt;
    out.append(value, at, open - at);
    // For "$(OutDir)bin", open is 0 and close is 8, so six characters from 2 are looked up as
    // "outdir" and the scan resumes at 9.
    std::optional<std::string> known = macro(FoldCase(value.substr(open + 2, close - open - 2)));
    if (!known) return std::nullopt;
    out += *known;
    at = close + 1;
  }
  // Checked on the result, since a macro's value is appended without being expanded again and may
  // itself hold a reference.
  for (std::string_view other : {"$(", "@(", "%("}) {
    if (out.find(other) != std::string::npos) return std::nullopt;
  }
  // An environment variable (%NAME%); an escaped character (%20) is two hex digits.
  for (std::size_t at = out.find('%'); at != std::string::npos; at = out.find('%', at + 1)) {
    const auto hex = [&](std::size_t i) {
      return i < out.size() && std::isxdigit(static_cast<unsigned char>(out[i]));
    };
    // "%20" passes and stays undecoded. "100%" is refused, and "%ADDR%" fails at its second '%',
    // though "AD" reads as hex.
    if (!hex(at + 1) || !hex(at + 2)) return std::nullopt;
  }
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string JoinLexically(std::string_view base, std::string_view path) {
  std::string joined(path);
  std::replace(joined.begin(), joined.end(), '\\', '/');
  if (joined.empty() || joined.front() != '/') joined = std::string(base) + '/' + joined;
  const bool absolute = joined.front() == '/';
  // These are views into `joined`, which must not change until the result is built.
  std::vector<std::string_view> parts;
  std::string_view rest(joined);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const bool up = part == "..";
    // A relative path keeps the ".." parts it cannot cancel: "a/b" with "../../../c" gives "../c".
    if (up && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    if (up && absolute) return {};
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  // An empty string is kept for the climb above the root, so "a" with ".." gives ".".
  return out.empty() ? std::string(".") : out;
}

}  // namespace tamsor
