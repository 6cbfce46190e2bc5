// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/catalogue.h"

#include "platform/text.h"

namespace tamsor {

namespace {

// The text of an element, with the five entities a catalogue writes decoded.
std::u16string Decoded(std::string_view raw) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string out;
  // Decoding only ever shortens the text, so this reservation is enough.
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    bool replaced = false;
    if (raw[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        // substr stops at the end of the text, so an entity cut short there just fails to match.
        if (raw.substr(i, entity.size()) == entity) {
          out += c;
          // Steps over the whole entity, so its result is not decoded a second time: "&amp;lt;"
          // becomes "&lt;", not "<".
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    // An ampersand that starts none of the five entities is copied as it stands.
    if (!replaced) out += raw[i++];
  }
  return Utf8ToUtf16(out);
}

// The text between `<tag...>` and `</tag>` from `from` on, with where the element ended and
// whether its start tag carried `type="unfinished"`; nothing when there is no such element.
constexpr std::size_t npos() {
  return std::string_view::npos;
}

// `text` points into the file's own buffer and is valid only as long as that is. An `end` of npos
// means the element was not found.
struct Element {
  std::string_view text;
  std::size_t end = std::string_view::npos;
  bool unfinished = false;
};
Element Find(std::string_view file, std::string_view tag, std::size_t from, std::size_t limit) {
  const std::string open = "<" + std::string(tag);
  const std::string close = "</" + std::string(tag) + ">";
  const std::size_t start = file.find(open, from);
  // An element that starts at or after `limit` belongs to a later message and counts as missing.
  if (start == std::string_view::npos || start >= limit) return {};
  const std::size_t gt = file.find('>', start);
  if (gt == std::string_view::npos) return {};
  const std::string_view startTag = file.substr(start, gt - start);
  // A self-closing element is found, but its text is empty.
  if (startTag.back() == '/') return {{}, gt + 1, startTag.find("unfinished") != npos()};
  const std::size_t stop = file.find(close, gt);
  if (stop == std::string_view::npos) return {};
  // An obsolete translation is reported as unfinished too, so Parse leaves it out.
  return {file.substr(gt + 1, stop - gt - 1), stop + close.size(),
          startTag.find("unfinished") != npos() || startTag.find("obsolete") != npos()};
}

}  // namespace

void Catalogue::Parse(std::string_view file) {
  for (std::size_t at = 0;;) {
    const std::size_t message = file.find("<message", at);
    if (message == std::string_view::npos) return;
    const std::size_t end = file.find("</message>", message);
    if (end == std::string_view::npos) return;
    const Element source = Find(file, "source", message, end);
    const Element translation = Find(file, "translation", message, end);
    if (source.end != npos() && translation.end != npos() && !translation.unfinished &&
        !translation.text.empty()) {
      // emplace keeps an existing entry, which is what lets the first translation win.
      m_texts.emplace(Decoded(source.text), Decoded(translation.text));
    }
    // Resumes at the closing tag, which "<message" cannot match because of its slash.
    at = end;
  }
}

// The result points either into the map or at the caller's own text, so it must not outlive
// whichever it came from.
std::u16string_view Catalogue::English(std::u16string_view source) const {
  const auto found = m_texts.find(std::u16string(source));
  return found == m_texts.end() ? source : std::u16string_view(found->second);
}

}  // namespace tamsor
