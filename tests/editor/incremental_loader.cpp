// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The way scheme files were loaded before the scheme model: one item at a time, each insertion
// updating the counts and checks of its ancestors. Kept as the reference the model's one-pass
// propagation is checked against.
#include <cstring>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "scheme/named_colors.h"
#include "scheme/xml_document.h"
#include "tests/editor/incremental_loader.h"
#include "editor/scheme_editor.h"

namespace tamsor {

void LoadIncrementally(SchemeEditor& tree, std::string_view bytes) {
  if (bytes.empty()) return;
  std::u16string text = DecodeSchemeBytes(bytes.data(), bytes.size());
  std::erase_if(text, [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
  CXmlDocument doc;
  doc.ParseText(text);
  const NodeId hRoot = InsertNodeFromElement(&tree, &doc.m_root, kNoNode);
  LoadElementChildren(&tree, doc, &doc.m_root, hRoot);
}

NodeId InsertNodeFromElement(SchemeEditor* pTree, CXmlElement* pElement, NodeId hParent) {
  if (!pElement) return kNoNode;
  const std::u16string rawName = pElement->ReadAttribute(u"name");
  if (rawName == u"...") return kNoNode;
  const std::u16string_view name = TrimWhite(rawName);

  NodeRecord data;
  if (auto v = pElement->ReadAttribute(u"separator"); !v.empty())
    data.separator = ParseLeadingInt(v);
  const bool separator = data.separator != 0;
  if (!separator) {
    if (auto v = pElement->ReadAttribute(u"checked"); !v.empty())
      data.checked = ParseLeadingInt(v);
    if (auto v = pElement->ReadAttribute(u"enabled"); !v.empty())
      data.enabled = ParseLeadingInt(v);
  }
  if (auto v = pElement->ReadAttribute(u"text-color"); !v.empty()) {
    data.textColor = CNamedColors::FromText(v).ToColorRef();
  }
  if (auto v = pElement->ReadAttribute(u"text-background-color"); !v.empty()) {
    data.backColor = CNamedColors::FromText(v).ToColorRef();
  }

  int nImage = -1;
  if (!separator) {
    if (auto v = pElement->ReadAttribute(u"image"); !v.empty()) nImage = ParseLeadingInt(v);
  }
  if (pTree->HasImageList()) {
    if (nImage >= pTree->GetImageCount()) nImage = -1;
  } else {
    pTree->EnableImages(false);
  }

  NodeInsert insert;
  insert.parent = hParent == kNoNode ? kTopLevel : hParent;
  if (!separator) insert.text.assign(name);
  const bool withImage = pTree->ImagesEnabled() && nImage != -1 && !separator;
  insert.image = insert.selectedImage = withImage ? nImage : kNoImage;

  const NodeId hItem = pTree->InsertNode(insert, &data);
  if (hItem == kNoNode) return kNoNode;
  if (separator) {
    pTree->ShowBox(hItem, kBoxNone);
    for (NodeId a = pTree->GetParentItem(hItem); a != kNoNode; a = pTree->GetParentItem(a)) {
      pTree->AddToSeparatorCount(a, +1);
    }
  } else {
    const std::u16string note = pElement->ReadAttribute(u"note");
    const std::u16string width = pElement->ReadAttribute(u"note-width");
    if (!note.empty()) pTree->SetNodeNote(hItem, note, width.empty() ? 0 : ParseLeadingInt(width));
  }
  return hItem;
}

int LoadElementChildren(SchemeEditor* pTree, CXmlDocument& /*doc*/, CXmlElement* pElement,
                        NodeId hParent) {
  if (!pElement) return 1;
  int result = 1;
  WalkDescendants(*pElement, hParent,
                  [&](CXmlElement& child, NodeId parent) -> std::optional<NodeId> {
                    const NodeId hChild = InsertNodeFromElement(pTree, &child, parent);
                    if (hChild == kNoNode) {
                      result = 0;
                      return std::nullopt;
                    }
                    return hChild;
                  });
  return result;
}

}  // namespace tamsor
