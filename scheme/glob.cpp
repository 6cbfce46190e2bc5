// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/glob.h"

#include <vector>

namespace tamsor {

namespace {

char16_t Fold(char16_t c, bool nocase) {
  return nocase && c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Matches one character against the set that starts at pattern[p] == '['. Sets `next` to the
// position after the set. A '[' without its ']' is an ordinary character.
bool MatchSet(std::u16string_view pattern, std::size_t p, char16_t c, bool nocase,
              std::size_t* next) {
  std::size_t i = p + 1;
  bool negate = false;
  if (i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^')) {
    negate = true;
    ++i;
  }
  const char16_t fc = Fold(c, nocase);
  bool found = false;
  bool first = true;
  for (; i < pattern.size() && (first || pattern[i] != u']'); first = false) {
    char16_t lo = pattern[i];
    char16_t hi = lo;
    if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
      hi = pattern[i + 2];
      i += 3;
    } else {
      ++i;
    }
    lo = Fold(lo, nocase);
    hi = Fold(hi, nocase);
    if (fc >= lo && fc <= hi) found = true;
  }
  if (i >= pattern.size()) {  // no closing ']': the '[' stands for itself
    *next = p + 1;
    return c == u'[';
  }
  *next = i + 1;
  return found != negate;
}

}  // namespace

bool GlobMatch(std::u16string_view pattern, std::u16string_view name, bool nocase) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::u16string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size()) {
      const char16_t pc = pattern[p];
      if (pc == u'*') {
        starP = ++p;
        starN = n;
        continue;
      }
      std::size_t next = p + 1;
      bool ok = false;
      if (pc == u'?') {
        ok = true;
      } else if (pc == u'[') {
        ok = MatchSet(pattern, p, name[n], nocase, &next);
      } else if (pc == u'\\' && p + 1 < pattern.size()) {
        ok = Fold(pattern[p + 1], nocase) == Fold(name[n], nocase);
        next = p + 2;
      } else {
        ok = Fold(pc, nocase) == Fold(name[n], nocase);
      }
      if (ok) {
        p = next;
        ++n;
        continue;
      }
    }
    if (starP == std::u16string_view::npos) return false;
    p = starP;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool PathGlobMatch(std::u16string_view pattern, std::u16string_view path, bool nocase) {
  auto split = [](std::u16string_view s) {
    std::vector<std::u16string_view> parts;
    std::size_t pos = 0;
    while (pos <= s.size()) {
      std::size_t end = s.find(u'/', pos);
      if (end == std::u16string_view::npos) end = s.size();
      if (end > pos) parts.push_back(s.substr(pos, end - pos));
      pos = end + 1;
    }
    return parts;
  };
  const std::vector<std::u16string_view> pat = split(pattern);
  const std::vector<std::u16string_view> parts = split(path);
  // The same resume-from-the-last-star walk as for names, with "**" as the star.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = SIZE_MAX;
  std::size_t starN = 0;
  while (n < parts.size()) {
    if (p < pat.size()) {
      if (pat[p] == u"**") {
        starP = ++p;
        starN = n;
        continue;
      }
      if (GlobMatch(pat[p], parts[n], nocase)) {
        ++p;
        ++n;
        continue;
      }
    }
    if (starP == SIZE_MAX) return false;
    p = starP;
    n = ++starN;
  }
  while (p < pat.size() && pat[p] == u"**") ++p;
  return p == pat.size();
}

bool HasGlobChars(std::u16string_view text) {
  return text.find_first_of(u"*?[\\") != std::u16string_view::npos;
}

}  // namespace tamsor
