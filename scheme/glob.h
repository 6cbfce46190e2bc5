// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string_view>

namespace tamsor {

// Whether `name` matches the glob `pattern` as a whole: '*' stands for any run of characters,
// '?' for one, "[abc]", "[a-z]" and "[!abc]" for one of (or none of) a set; any other
// character, and one after a '\', for itself. With `nocase`, the letters A to Z match either
// case (other letters must match exactly). Linear in practice: a failed '*' resumes from the
// last one only.
bool GlobMatch(std::u16string_view pattern, std::u16string_view name, bool nocase = false);

// Whether a '/'-separated relative path matches a path glob: each '/'-separated part of the
// pattern matches one part of the path as GlobMatch does, and a part "**" matches any number
// of parts, none included.
bool PathGlobMatch(std::u16string_view pattern, std::u16string_view path, bool nocase = false);

// The letters A to Z as a to z; everything else as it is.
inline char16_t FoldAsciiCase(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Whether the text holds any of the glob's special characters.
bool HasGlobChars(std::u16string_view text);

}  // namespace tamsor
