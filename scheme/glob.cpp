// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/glob.h"

#include <vector>

namespace tamsor {

namespace {

char16_t Fold(char16_t c, bool nocase) {
  return nocase ? FoldAsciiCase(c) : c;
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

// The walk both globs share: pattern tokens against units of the text (characters, or path
// parts), where a star token stands for any run of units. `step(p, n)` matches the token at p
// against unit n and gives the position after the token, or npos. A mismatch resumes after the
// last star, with that star taking one unit more: only the last star ever needs to grow.
template <typename IsStar, typename Step>
bool StarWalk(std::size_t patternEnd, std::size_t textEnd, IsStar isStar, Step step) {
  constexpr std::size_t kNpos = std::u16string_view::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = kNpos;
  std::size_t starN = 0;
  while (n < textEnd) {
    if (p < patternEnd) {
      if (isStar(p)) {
        starP = ++p;
        starN = n;
        continue;
      }
      if (const std::size_t next = step(p, n); next != kNpos) {
        p = next;
        ++n;
        continue;
      }
    }
    if (starP == kNpos) return false;
    p = starP;
    n = ++starN;
  }
  while (p < patternEnd && isStar(p)) ++p;
  return p == patternEnd;
}

std::vector<std::u16string_view> SplitPath(std::u16string_view s) {
  std::vector<std::u16string_view> parts;
  std::size_t pos = 0;
  while (pos <= s.size()) {
    std::size_t end = s.find(u'/', pos);
    if (end == std::u16string_view::npos) end = s.size();
    if (end > pos) parts.push_back(s.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

}  // namespace

bool GlobMatch(std::u16string_view pattern, std::u16string_view name, bool nocase) {
  return StarWalk(
      pattern.size(), name.size(), [&](std::size_t p) { return pattern[p] == u'*'; },
      [&](std::size_t p, std::size_t n) -> std::size_t {
        const char16_t pc = pattern[p];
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
        return ok ? next : std::u16string_view::npos;
      });
}

bool PathGlobMatch(std::u16string_view pattern, std::u16string_view path, bool nocase) {
  const std::vector<std::u16string_view> pat = SplitPath(pattern);
  const std::vector<std::u16string_view> parts = SplitPath(path);
  return StarWalk(
      pat.size(), parts.size(), [&](std::size_t p) { return pat[p] == u"**"; },
      [&](std::size_t p, std::size_t n) {
        return GlobMatch(pat[p], parts[n], nocase) ? p + 1 : std::u16string_view::npos;
      });
}

bool HasGlobChars(std::u16string_view text) {
  return text.find_first_of(u"*?[\\") != std::u16string_view::npos;
}

}  // namespace tamsor
