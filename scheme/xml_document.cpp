// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/xml_document.h"

#include <algorithm>

#include "platform/text.h"

namespace tamsor {

CXmlElement::~CXmlElement() {
  Clear();
}

void CXmlElement::Clear() {
  // Flatten instead of letting each child's destructor recurse into its own children.
  std::vector<std::unique_ptr<CXmlElement>> pending = std::move(m_children);
  m_children.clear();
  while (!pending.empty()) {
    std::unique_ptr<CXmlElement> e = std::move(pending.back());
    pending.pop_back();
    for (auto& child : e->m_children) pending.push_back(std::move(child));
    e->m_children.clear();
  }
  m_strTag.clear();
  m_strAttributes.clear();
  m_strText.clear();
  m_nChildWalk = 0;
}

std::u16string CXmlElement::ReadAttribute(std::u16string_view name) const {
  const std::u16string_view attrs(m_strAttributes);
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

void CXmlDocument::ResetDocument() {
  m_root.Clear();
  m_root.m_pParent = nullptr;
  m_pCurrent = &m_root;
}

int CXmlDocument::ClassifyTag(std::u16string_view tag, std::u16string& content) {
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

int CXmlDocument::ParseText(std::u16string_view text) {
  ResetDocument();
  m_strSource.assign(text);
  std::u16string tag;
  std::u16string chars;
  std::u16string content;
  bool inTag = false;
  for (const char16_t c : m_strSource) {
    if (c == u'<') {
      tag.push_back(c);
      m_pCurrent->m_strText.assign(TrimWhite(chars));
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
        if (m_root.m_strTag.empty()) {
          m_root.m_strTag.assign(name);
          m_root.m_strAttributes.assign(attributes);
        } else {
          auto element = std::make_unique<CXmlElement>();
          element->m_strTag.assign(name);
          element->m_strAttributes.assign(attributes);
          element->m_pParent = m_pCurrent;
          CXmlElement* raw = element.get();
          m_pCurrent->m_children.push_back(std::move(element));
          m_pCurrent = raw;
        }
      }
      if ((kind == kEnd || kind == kEmpty) && m_pCurrent->m_pParent) {
        m_pCurrent = m_pCurrent->m_pParent;
      }
    } else if (inTag) {
      tag.push_back(c);
    } else {
      chars.push_back(c);
    }
  }
  return 1;
}

CXmlElement* CXmlDocument::FirstChildOf(CXmlElement& element) {
  element.m_nChildWalk = 0;
  return NextChildOf(element);
}

CXmlElement* CXmlDocument::NextChildOf(CXmlElement& element) {
  if (element.m_nChildWalk >= element.m_children.size()) return nullptr;
  return element.m_children[element.m_nChildWalk++].get();
}

}  // namespace tamsor
