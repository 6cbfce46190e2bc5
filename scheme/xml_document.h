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
class CXmlElement {
 public:
  CXmlElement() = default;
  ~CXmlElement();
  CXmlElement(const CXmlElement&) = delete;
  CXmlElement& operator=(const CXmlElement&) = delete;

  // The attribute's value with &amp; &quot; &lt; &gt; decoded in one pass; empty when absent.
  // The name must be followed directly by "="; the value starts one character after the "="
  // and runs to the next double quote (or the end).
  std::u16string ReadAttribute(std::u16string_view name) const;

  // Destroys every descendant and clears the strings.
  void Clear();

  std::u16string m_strTag;
  std::u16string m_strAttributes;
  std::u16string m_strText;
  std::vector<std::unique_ptr<CXmlElement>> m_children;
  CXmlElement* m_pParent = nullptr;
  std::size_t m_nChildWalk = 0;
};

// The reader's own tolerant XML subset: start, end and empty-element tags; everything that
// begins with "<!" or "<?" is skipped to its first ">". Never fails.
class CXmlDocument {
 public:
  enum TagKind { kSkip = -1, kStart = 0, kEnd = 1, kEmpty = 2 };

  CXmlDocument() = default;
  virtual ~CXmlDocument() = default;

  // Empties the document and parses `text` into it. Always 1.
  int ParseText(std::u16string_view text);
  void ResetDocument();
  static int ClassifyTag(std::u16string_view tag, std::u16string& content);

  // The element's first child (or nullptr); the walk goes on with NextChildOf.
  static CXmlElement* FirstChildOf(CXmlElement& element);
  static CXmlElement* NextChildOf(CXmlElement& element);

  std::u16string m_strSource;
  CXmlElement m_root;
  CXmlElement* m_pCurrent = &m_root;
};

// Visits the descendants of `element` depth first, each before its children, with an explicit
// stack: a document's nesting must not cost the thread's stack. `visit(child, parentValue)`
// gives the value the child's own children are visited with, or nothing to end the walk.
template <class T, class Fn>
void WalkDescendants(CXmlElement& element, T rootValue, Fn visit) {
  struct Frame {
    CXmlElement* element;
    T value;
    bool started;
  };
  std::vector<Frame> stack{{&element, rootValue, false}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    CXmlElement* child = top.started ? CXmlDocument::NextChildOf(*top.element)
                                     : CXmlDocument::FirstChildOf(*top.element);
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
