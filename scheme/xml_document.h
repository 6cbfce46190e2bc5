// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

// One element of a parsed scheme document. Owns its children; destroying an element of any depth
// needs no more stack than a flat one.
class XmlElement {
 public:
  XmlElement() = default;
  ~XmlElement();
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;

  // The value of the attribute of that whole name, in double or single quotes, white space
  // allowed around the "=", with the predefined entities and character references decoded in
  // one pass; empty when absent.
  std::u16string ReadAttribute(std::u16string_view name) const;

  // Destroys every descendant and clears the strings.
  void Clear();

  std::u16string m_tag;
  std::u16string m_attributes;
  std::u16string m_text;
  std::vector<std::unique_ptr<XmlElement>> m_children;
  XmlElement* m_parent = nullptr;
  std::size_t m_childWalk = 0;
};

// The reader's own tolerant XML subset: start, end and empty-element tags, with any white space
// between their parts and a ">" inside a quoted value; comments are skipped to their "-->", other
// markup that begins with "<!" or "<?" to its first ">". Line breaks and tabs inside values and
// text are dropped. Never fails.
class XmlDocument {
 public:
  enum TagKind { kSkip = -1, kStart = 0, kEnd = 1, kEmpty = 2 };

  XmlDocument() = default;
  virtual ~XmlDocument() = default;

  // Empties the document and parses `text` into it; what cannot be parsed is left out.
  void ParseText(std::u16string_view text);
  void ResetDocument();
  static int ClassifyTag(std::u16string_view tag, std::u16string& content);

  // The element's first child (or nullptr); the walk goes on with NextChildOf.
  static XmlElement* FirstChildOf(XmlElement& element);
  static XmlElement* NextChildOf(XmlElement& element);

  std::u16string m_source;
  XmlElement m_root;
  XmlElement* m_current = &m_root;
};

// Visits the descendants of `element` depth first, each before its children, with an explicit
// stack: a document's nesting must not cost the thread's stack. `visit(child, parentValue)`
// gives the value the child's own children are visited with, or nothing to end the walk.
template <class T, class Fn>
void WalkDescendants(XmlElement& element, T rootValue, Fn visit) {
  struct Frame {
    XmlElement* element;
    T value;
    bool started;
  };
  std::vector<Frame> stack{{&element, rootValue, false}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    XmlElement* child = top.started ? XmlDocument::NextChildOf(*top.element)
                                    : XmlDocument::FirstChildOf(*top.element);
    top.started = true;
    if (!child) {
      stack.pop_back();
      continue;
    }
    const std::optional<T> value = visit(*child, top.value);
    if (!value) return;
    stack.push_back({child, *value, false});
  }
}

}  // namespace tamsor
