// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <cstdint>
#include <limits>

#ifdef _WIN32
#include <windows.h>

#include "platform/posix_win.h"
#endif

namespace tamsor {

namespace {

// Converts text between UTF-8 and UTF-16, and holds small helpers for parsing, display, times and
// error words. The UTF-8 decoder and the display escaper accept the same sequences but treat bad
// bytes differently: the decoder puts U+FFFD for each and the escaper spells it in hexadecimal.
// Both move on by a single byte after a bad one, so valid text behind it is still recognised.
// Windows differs in the backslash, the time call, some error texts and the language query.
constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
    // give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

bool IsWhite(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  Utf8ToUtf16(bytes, out);
  return out;
}

void Utf8ToUtf16(std::string_view bytes, std::u16string& out) {
  out.clear();
  // Enough for any input: a sequence never gives more UTF-16 units than it has bytes (four bytes
  // give two).
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // A run of ASCII, most of a file name, widened in one go.
    std::size_t end = i;
    while (end < n && p[end] < 0x80) ++end;
    if (end != i) {
      out.append(p + i, p + end);
      i = end;
      continue;
    }
    const unsigned char b = p[i];
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // min is the smallest code point that needs this length. For E2 82 AC, cp starts as 2 and
    // becomes 0x82, then 0x20AC. A stray continuation byte matches no branch and keeps len 0.
    if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07, min = 0x10000;
    }
    bool ok = len != 0 && i + static_cast<std::size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char c = p[i + static_cast<std::size_t>(k)];
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum 0x80, and is refused; each of its two bytes then
    // becomes a U+FFFD.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      AppendCodePoint(out, cp);
      i += static_cast<std::size_t>(len);
    } else {
      out.push_back(kReplacement);
      ++i;
    }
  }
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string AsciiToUtf16(std::string_view ascii) {
  // The input must be ASCII: where char is signed, a byte such as 0xE9 would widen to 0xFFE9.
  return std::u16string(ascii.begin(), ascii.end());
}

int ParseLeadingInt(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhite(text[i])) ++i;
  bool negative = false;
  // One sign at most is taken, so "+-5" ends at the minus and gives 0.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::int64_t value = 0;
  // 2147483648, the magnitude of the smallest int: a negative result may reach it, a positive one
  // stops one lower. Holding value at it keeps the next multiplication within 64 bits.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<int>(-value);
  return static_cast<int>(value >= kLimit ? kLimit - 1 : value);
}

std::u16string_view TrimWhite(std::u16string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsWhite(text[b])) ++b;
  while (e > b && IsWhite(text[e - 1])) --e;
  // The view points into the caller's text; all-white input gives an empty view.
  return text.substr(b, e - b);
}

std::string EscapeForDisplay(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  auto escape = [&out](unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", v);
    out += buf;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    // A run of printable ASCII is copied as it is.
    std::size_t end = i;
    while (end < n && p[end] >= 0x20 && p[end] < 0x7F && p[end] != '\\') ++end;
    if (end != i) {
      out.append(bytes.data() + i, end - i);
      i = end;
      continue;
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) {
        escape(c);
#ifndef _WIN32
      } else if (c == '\\') {
        // So that an escape in the output never reads like a name; on Windows a '\\' is never
        // part of a name, only a separator.
        out += "\\\\";
#endif
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence stays; any other byte is shown as a byte, so two different
    // names never print alike.
    std::size_t len = 0;
    char32_t cp = 0;
    // C0, C1 and F5 to FF begin no well-formed sequence, so len stays 0 and the byte is escaped.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    }
    bool ok = len != 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      ok = (p[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (ok) {
      // E0 80 80 (overlong) and ED A0 80 (the surrogate 0xD800) pass the bit tests above and are
      // refused here.
      ok = !(len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
           !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
    }
    if (!ok) {
      escape(c);
      ++i;
      continue;
    }
    // U+0085, the bytes C2 85, comes out as \xC2\x85.
    if (cp >= 0x80 && cp <= 0x9F) {
      // C1 controls: some terminals obey them too.
      for (std::size_t k = 0; k < len; ++k) escape(p[i + k]);
    } else {
      out.append(bytes.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::string LocalTimeText(long long seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
#ifdef _WIN32
  const bool ok = localtime_s(&local, &t) == 0;
#else
  const bool ok = ::localtime_r(&t, &local) != nullptr;
#endif
  char buf[64];
  // strftime returns 0 when the text does not fit 64 bytes, terminator included, and also for an
  // empty text; buf is not to be read then.
  if (!ok || std::strftime(buf, sizeof buf, format, &local) == 0) return "?";
  return buf;
}

std::string ErrorText(int errnum) {
#ifdef _WIN32
  // The Windows C library has no words for the codes POSIX added later.
  switch (errnum) {
    case ELOOP:
      return "Too many levels of symbolic links";
    case ESTALE:
      return "Stale file handle";
    case ECANCELED:
      return "Operation canceled";
    default:
      break;
  }
#endif
  return std::strerror(errnum);
}

std::optional<bool> SystemLanguageIsChinese() {
#ifdef _WIN32
  // Only the primary language is compared, so every regional variety of Chinese counts.
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
#else
  return std::nullopt;
#endif
}

}  // namespace tamsor
