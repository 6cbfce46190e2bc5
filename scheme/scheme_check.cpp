// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/scheme_check.h"

#include <cerrno>
#include <vector>

#include "platform/file_io.h"
#include "platform/text.h"
#include "scheme/scheme.h"

namespace tamsor {

namespace {

// Decides whether text is a scheme in one left-to-right scan without building a tree.
// ReadSchemeFile reads the file, decodes its bytes and passes the text to CheckSchemeText, which
// keeps a stack of the element names still open and stops at the first problem. The names are
// views into the scanned text, so that text must outlive the scan. U+FEFF counts as white space
// because decoding can leave one at the start of the text.
bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xFEFF;
}

// Anything from 0x20 up that is neither white space nor markup punctuation is accepted, digits and
// non-ASCII characters included, so this is looser than XML's own name rule.
bool IsNameChar(char16_t c) {
  return !IsSpace(c) && c != u'<' && c != u'>' && c != u'/' && c != u'=' && c != u'"' &&
         c != u'\'' && c != u'?' && c != u'!' && c >= 0x20;
}

}  // namespace

Status CheckSchemeText(std::u16string_view t) {
  std::vector<std::u16string_view> open;
  bool rootSeen = false;
  std::size_t line = 1;
  std::size_t i = 0;
  const auto fail = [&line](const std::string& why) {
    return Status::Error(EINVAL, "not a scheme: " + why + " (line " + std::to_string(line) + ")");
  };
  const auto advance = [&](std::size_t to) {
    for (; i < to && i < t.size(); ++i)
      if (t[i] == u'\n') ++line;
  };
  while (i < t.size()) {
    const char16_t c = t[i];
    if (c != u'<') {
      if (open.empty() && !IsSpace(c)) return fail("text outside the scheme element");
      if (c == 0) return fail("a NUL character");
      advance(i + 1);
      continue;
    }
    const std::u16string_view rest = t.substr(i);
    if (rest.starts_with(u"<?") || rest.starts_with(u"<!--")) {
      const std::u16string_view end = rest.starts_with(u"<?") ? u"?>" : u"-->";
      // Starting two characters in keeps the question mark of the opening from also serving as the
      // start of the ending.
      const std::size_t close = t.find(end, i + 2);
      if (close == std::u16string_view::npos) return fail("an unclosed declaration or comment");
      advance(close + end.size());
      continue;
    }
    if (rest.starts_with(u"<!")) return fail("a document type or CDATA section");
    const bool closing = rest.starts_with(u"</");
    std::size_t j = i + (closing ? 2 : 1);
    const std::size_t nameStart = j;
    while (j < t.size() && IsNameChar(t[j])) ++j;
    const std::u16string_view name = t.substr(nameStart, j - nameStart);
    if (name.empty()) return fail("a tag without a name");
    bool selfClosing = false;
    // Attributes: name = "value" or 'value'.
    for (;;) {
      while (j < t.size() && IsSpace(t[j])) ++j;
      if (j >= t.size()) return fail("an unclosed tag");
      if (t[j] == u'>') break;
      // Stepping onto the ">" leaves j at the same place as an ordinary tag end, which the final
      // advance past j relies on.
      if (t[j] == u'/' && !closing && j + 1 < t.size() && t[j + 1] == u'>') {
        selfClosing = true;
        ++j;
        break;
      }
      // White space has been skipped by now, so "</root >" passes but "</root x>" does not.
      if (closing) return fail("attributes in a closing tag");
      const std::size_t attr = j;
      while (j < t.size() && IsNameChar(t[j])) ++j;
      if (j == attr) return fail("a malformed attribute");
      while (j < t.size() && IsSpace(t[j])) ++j;
      if (j >= t.size() || t[j] != u'=') return fail("an attribute without a value");
      ++j;
      while (j < t.size() && IsSpace(t[j])) ++j;
      if (j >= t.size() || (t[j] != u'"' && t[j] != u'\'')) return fail("an unquoted value");
      const char16_t quote = t[j];
      const std::size_t end = t.find(quote, j + 1);
      if (end == std::u16string_view::npos) return fail("an unclosed value");
      // A ">" inside quotes is accepted, since the search went straight to the matching quote.
      if (t.substr(j + 1, end - j - 1).find(u'<') != std::u16string_view::npos)
        return fail("'<' in a value");
      j = end + 1;
    }
    if (closing) {
      if (open.empty() || open.back() != name) return fail("a closing tag that does not match");
      open.pop_back();
    } else {
      if (open.empty()) {
        if (rootSeen) return fail("more than one root element");
        // The format's one root element; any other document is something else.
        if (name != u"root") return fail("its element is " + Utf16ToUtf8(name) + ", not root");
        rootSeen = true;
      }
      // A self-closing root leaves the stack empty with rootSeen set, so a second element after it
      // is still refused.
      if (!selfClosing) open.push_back(name);
    }
    advance(j + 1);
  }
  if (!open.empty()) return fail("the element " + Utf16ToUtf8(open.back()) + " is not closed");
  if (!rootSeen) return Status::Error(EINVAL, "not a scheme: no element in it");
  return Status::Ok();
}

Status ReadSchemeFile(const std::string& path, std::string* bytes) {
  // The caller's string is filled before the check, so after a failed check it can hold bytes that
  // are no scheme; test the status first.
  if (Status s = ReadWholeFile(path, *bytes); !s.ok()) return s;
  if (bytes->empty()) return Status::Error(EINVAL, "not a scheme: the file is empty");
  return CheckSchemeText(DecodeSchemeBytes(bytes->data(), bytes->size()));
}

}  // namespace tamsor
