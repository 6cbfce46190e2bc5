// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/xml_document.h"

#include <algorithm>

#include "platform/text.h"

namespace tamsor {

// Turns scheme text into a tree of owned elements in one pass over its characters, and reads
// attribute values out of that tree on demand. ParseText gathers either text or one tag at a time,
// and at the ">" that ends a tag ClassifyTag decides whether an element opens, closes, or both,
// while m_current follows the innermost open element. Attributes stay as undecoded text until
// ReadAttribute splits and decodes them. A walk over children keeps its position in the parent
// element, so two walks over the same element at once disturb each other.
XmlElement::~XmlElement() {
  Clear();
}

void XmlElement::Clear() {
  // Flatten instead of letting each child's destructor recurse into its own children.
  std::vector<std::unique_ptr<XmlElement>> pending = std::move(m_children);
  m_children.clear();
  while (!pending.empty()) {
    std::unique_ptr<XmlElement> e = std::move(pending.back());
    pending.pop_back();
    // The children move to the pending list before e is destroyed at the end of this turn, so its
    // destructor finds nothing left to descend into.
    for (auto& child : e->m_children) pending.push_back(std::move(child));
    e->m_children.clear();
  }
  m_tag.clear();
  m_attributes.clear();
  m_text.clear();
  m_childWalk = 0;
}

namespace {

bool XmlSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// &amp; &quot; &apos; &lt; &gt; and character references, in one pass: "&amp;lt;" is "&lt;".
std::u16string DecodeEntities(std::u16string_view raw) {
  if (raw.find(u'&') == std::u16string_view::npos) return std::u16string(raw);
  static constexpr struct {
    std::u16string_view ref;
    char16_t ch;
  } kEntities[] = {
      {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};
  std::u16string value;
  value.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] == u'&') {
      bool replaced = false;
      for (const auto& e : kEntities) {
        if (raw.substr(i, e.ref.size()) == e.ref) {
          value.push_back(e.ch);
          i += e.ref.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
      // &#NNN; and &#xHHH;
      const std::size_t end = raw.find(u';', i);
      // The limit of 10 characters before the ";" leaves at most 8 decimal or 7 hexadecimal
      // digits, so code cannot overflow its 32 bits.
      if (raw.substr(i, 2) == u"&#" && end != std::u16string_view::npos && end - i <= 10) {
        const bool hex = i + 2 < end && (raw[i + 2] == u'x' || raw[i + 2] == u'X');
        char32_t code = 0;
        // At least one digit is required: "&#;" and "&#x;" fail here and stay as they are written.
        bool digits = end > i + (hex ? 3 : 2);
        for (std::size_t k = i + (hex ? 3 : 2); k < end && digits; ++k) {
          const char16_t c = raw[k];
          int d = -1;
          if (c >= u'0' && c <= u'9') d = c - u'0';
          if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
          if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
          digits = d >= 0;
          code = code * (hex ? 16 : 10) + static_cast<char32_t>(std::max(d, 0));
        }
        // Zero, values past the last code point and lone surrogates are refused; such a reference
        // is then copied literally, starting with its "&".
        if (digits && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
          if (code >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // which gives 0xD83D and then 0xDE00.
            value.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            value.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
          } else {
            value.push_back(static_cast<char16_t>(code));
          }
          i = end + 1;
          continue;
        }
      }
    }
    value.push_back(raw[i++]);
  }
  return value;
}

}  // namespace

// Scans the raw attribute text from its start on each call and compares names exactly, case
// included. An absent attribute and one with an empty value give the same result.
std::u16string XmlElement::ReadAttribute(std::u16string_view name) const {
  const std::u16string_view attrs(m_attributes);
  // A stray "=" with nothing before it is read as an attribute with an empty name, which an empty
  // request would match.
  if (name.empty()) return {};
  std::size_t i = 0;
  while (i < attrs.size()) {
    while (i < attrs.size() && XmlSpace(attrs[i])) ++i;
    const std::size_t nameStart = i;
    while (i < attrs.size() && !XmlSpace(attrs[i]) && attrs[i] != u'=') ++i;
    const std::u16string_view found = attrs.substr(nameStart, i - nameStart);
    while (i < attrs.size() && XmlSpace(attrs[i])) ++i;
    if (i >= attrs.size() || attrs[i] != u'=') continue;  // a name without a value
    ++i;
    while (i < attrs.size() && XmlSpace(attrs[i])) ++i;
    std::u16string_view raw;
    if (i < attrs.size() && (attrs[i] == u'"' || attrs[i] == u'\'')) {
      const char16_t quote = attrs[i++];
      // Without a closing quote the value runs to the end of the text. In that case i ends up one
      // past the end, which the loop's "<" test allows for.
      const std::size_t end = std::min(attrs.find(quote, i), attrs.size());
      raw = attrs.substr(i, end - i);
      i = end + 1;
    } else {
      // Not XML, but read as far as the next space rather than lost.
      const std::size_t start = i;
      while (i < attrs.size() && !XmlSpace(attrs[i])) ++i;
      raw = attrs.substr(start, i - start);
    }
    // The first of two attributes of one name counts.
    if (found == name) return DecodeEntities(raw);
  }
  return {};
}

void XmlDocument::ResetDocument() {
  m_root.Clear();
  // Clear leaves m_parent alone. The root must have none, because ParseText stops climbing at a
  // null parent.
  m_root.m_parent = nullptr;
  // Clear has destroyed the element that m_current may have pointed to.
  m_current = &m_root;
}

// Puts what stands between the brackets, less a closing or trailing slash, into content: "</a>"
// gives kEnd and "a", "<a b='1'/>" gives kEmpty and "a b='1'". For kSkip content is left empty.
int XmlDocument::ClassifyTag(std::u16string_view tag, std::u16string& content) {
  content.clear();
  if (tag.size() < 2 || tag.front() != u'<') return kSkip;
  if (tag[1] == u'!' || tag[1] == u'?') return kSkip;
  std::u16string_view inner = tag.substr(1);
  if (!inner.empty() && inner.back() == u'>') inner.remove_suffix(1);
  int kind = kStart;
  if (!inner.empty() && inner.front() == u'/') {
    kind = kEnd;
    inner.remove_prefix(1);
  } else if (!inner.empty() && inner.back() == u'/') {
    kind = kEmpty;
    inner.remove_suffix(1);
  }
  content.assign(inner);
  return kind;
}

void XmlDocument::ParseText(std::u16string_view text) {
  ResetDocument();
  m_source.assign(text);
  std::u16string tag;
  std::u16string chars;
  std::u16string content;
  bool inTag = false;
  char16_t quote = 0;  // inside an attribute's value in a tag: its quote
  for (const char16_t c : m_source) {
    const bool lineOrTab = c == u'\n' || c == u'\r' || c == u'\t';
    if (inTag) {
      // A comment runs to "-->", whatever it holds.
      if (tag.starts_with(u"<!--")) {
        tag.push_back(c);
        // The shortest complete comment, "<!---->", has 7 characters. Without the length test
        // "<!-->" would end at once, its opening dashes counted again as the closing ones.
        if (c == u'>' && tag.size() >= 7 && tag.ends_with(u"-->")) {
          tag.clear();
          inTag = false;
        }
        continue;
      }
      // Quotes matter only in element tags; an apostrophe inside "<!" or "<?" markup must not hide
      // the ">" that ends it.
      const bool markup = tag.size() >= 2 && tag[1] != u'!' && tag[1] != u'?';
      if (quote) {
        // Line breaks and tabs in a value are dropped, as they always were.
        if (c == quote) quote = 0;
        // The closing quote is kept as well, since ReadAttribute needs it to find the end of the
        // value.
        if (!lineOrTab) tag.push_back(c);
        continue;
      }
      if (markup && (c == u'"' || c == u'\'')) {
        quote = c;
        tag.push_back(c);
        continue;
      }
      if (c != u'>') {
        // Between the parts of a tag, any white space separates.
        tag.push_back(lineOrTab ? u' ' : c);
        continue;
      }
      tag.push_back(c);
      const int kind = ClassifyTag(tag, content);
      tag.clear();
      inTag = false;
      if (kind == kStart || kind == kEmpty) {
        std::size_t space = 0;
        while (space < content.size() && !XmlSpace(content[space])) ++space;
        const std::u16string_view name = std::u16string_view(content).substr(0, space);
        const std::u16string_view attributes =
            TrimWhite(std::u16string_view(content).substr(space));
        // The first element fills m_root itself, where m_current already points. Later ones become
        // children of m_current, even those that follow the root's end tag.
        if (m_root.m_tag.empty()) {
          m_root.m_tag.assign(name);
          m_root.m_attributes.assign(attributes);
        } else {
          auto element = std::make_unique<XmlElement>();
          element->m_tag.assign(name);
          element->m_attributes.assign(attributes);
          element->m_parent = m_current;
          // The address is taken before ownership moves into the vector. It stays valid when the
          // vector grows, since only the owning pointers move.
          XmlElement* raw = element.get();
          m_current->m_children.push_back(std::move(element));
          m_current = raw;
        }
      }
      // An empty element opens and closes in one step. End tags are not matched by name, and
      // surplus ones leave m_current at the root, so it is never null.
      if ((kind == kEnd || kind == kEmpty) && m_current->m_parent) {
        m_current = m_current->m_parent;
      }
    } else if (c == u'<') {
      tag.push_back(c);
      // Each tag replaces the text stored so far with the run just before it: after
      // "<a>one<b/>two</a>" the text of a is "two".
      m_current->m_text.assign(TrimWhite(chars));
      chars.clear();
      inTag = true;
    } else if (!lineOrTab) {
      chars.push_back(c);
    }
  }
}

XmlElement* XmlDocument::FirstChildOf(XmlElement& element) {
  element.m_childWalk = 0;
  return NextChildOf(element);
}

// Once past the last child, further calls keep giving nullptr until FirstChildOf starts the walk
// again.
XmlElement* XmlDocument::NextChildOf(XmlElement& element) {
  if (element.m_childWalk >= element.m_children.size()) return nullptr;
  return element.m_children[element.m_childWalk++].get();
}

}  // namespace tamsor
