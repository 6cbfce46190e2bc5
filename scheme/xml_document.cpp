// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/xml_document.h"

#include <algorithm>

#include "platform/text.h"

namespace tamsor {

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
    for (auto& child : e->m_children) pending.push_back(std::move(child));
    e->m_children.clear();
  }
  m_tag.clear();
  m_attributes.clear();
  m_text.clear();
  m_childWalk = 0;
}

std::u16string XmlElement::ReadAttribute(std::u16string_view name) const {
  const std::u16string_view attrs(m_attributes);
  if (name.empty()) return {};
  // First occurrence of the name directly followed by "=", anywhere in the text.
  std::size_t at = std::u16string_view::npos;
  for (std::size_t i = 0; i + name.size() < attrs.size(); ++i) {
    if (attrs[i] == name[0] && attrs[i + name.size()] == u'=' &&
        attrs.substr(i, name.size()) == name) {
      at = i;
      break;
    }
  }
  if (at == std::u16string_view::npos) return {};
  // The "=" and the character after it (normally the opening quote) are passed over.
  const std::size_t begin = std::min(at + name.size() + 2, attrs.size());
  std::size_t end = begin;
  bool entities = false;
  for (; end < attrs.size() && attrs[end] != u'"'; ++end) entities |= attrs[end] == u'&';
  const std::u16string_view raw = attrs.substr(begin, end - begin);
  if (!entities) return std::u16string(raw);

  static constexpr struct {
    std::u16string_view ref;
    char16_t ch;
  } kEntities[] = {{u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};
  std::u16string value;
  value.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    bool replaced = false;
    if (raw[i] == u'&') {
      for (const auto& e : kEntities) {
        if (raw.substr(i, e.ref.size()) == e.ref) {
          value.push_back(e.ch);
          i += e.ref.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) value.push_back(raw[i++]);
  }
  return value;
}

void XmlDocument::ResetDocument() {
  m_root.Clear();
  m_root.m_parent = nullptr;
  m_current = &m_root;
}

int XmlDocument::ClassifyTag(std::u16string_view tag, std::u16string& content) {
  content.clear();
  if (tag.empty()) return kSkip;
  int kind = kStart;
  char16_t prev = 0;
  for (const char16_t c : tag) {
    if (prev == u'<' && (c == u'!' || c == u'?')) return kSkip;
    if (prev == u'<' && c == u'/') {
      kind = kEnd;
    } else if (prev == u'/' && c == u'>') {
      kind = kEmpty;
      if (!content.empty()) content.pop_back();
    } else if (c != u'<' && c != u'>') {
      content.push_back(c);
    }
    prev = c;
  }
  return kind;
}

void XmlDocument::ParseText(std::u16string_view text) {
  ResetDocument();
  m_source.assign(text);
  std::u16string tag;
  std::u16string chars;
  std::u16string content;
  bool inTag = false;
  for (const char16_t c : m_source) {
    if (c == u'<') {
      tag.push_back(c);
      m_current->m_text.assign(TrimWhite(chars));
      chars.clear();
      inTag = true;
    } else if (c == u'>') {
      tag.push_back(c);
      const int kind = ClassifyTag(tag, content);
      tag.clear();
      inTag = false;
      if (kind == kStart || kind == kEmpty) {
        const std::size_t space = content.find(u' ');
        std::u16string_view name(content);
        std::u16string_view attributes;
        if (space != std::u16string::npos) {
          name = std::u16string_view(content).substr(0, space);
          attributes = TrimWhite(std::u16string_view(content).substr(space + 1));
        }
        if (m_root.m_tag.empty()) {
          m_root.m_tag.assign(name);
          m_root.m_attributes.assign(attributes);
        } else {
          auto element = std::make_unique<XmlElement>();
          element->m_tag.assign(name);
          element->m_attributes.assign(attributes);
          element->m_parent = m_current;
          XmlElement* raw = element.get();
          m_current->m_children.push_back(std::move(element));
          m_current = raw;
        }
      }
      if ((kind == kEnd || kind == kEmpty) && m_current->m_parent) {
        m_current = m_current->m_parent;
      }
    } else if (inTag) {
      tag.push_back(c);
    } else {
      chars.push_back(c);
    }
  }
}

XmlElement* XmlDocument::FirstChildOf(XmlElement& element) {
  element.m_childWalk = 0;
  return NextChildOf(element);
}

XmlElement* XmlDocument::NextChildOf(XmlElement& element) {
  if (element.m_childWalk >= element.m_children.size()) return nullptr;
  return element.m_children[element.m_childWalk++].get();
}

}  // namespace tamsor
