// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The way scheme files were loaded before the scheme model: one item at a time, each insertion
// updating the counts and checks of its ancestors. Kept as the reference the model's one-pass
// propagation is checked against.
#include <cstring>
#include <utility>
#include <vector>

#include "editor/scheme_editor.h"
#include "platform/text.h"
#include "scheme/named_colors.h"
#include "scheme/xml_document.h"
#include "tests/editor/incremental_loader.h"

namespace tamsor {

// The root element is inserted on its own, then everything below it. When the root is refused for
// its name, `root` is kNoNode, which InsertNodeFromElement takes as the top level.
void LoadIncrementally(SchemeEditor& tree, std::string_view bytes) {
  if (bytes.empty()) return;
  std::u16string text = DecodeSchemeBytes(bytes.data(), bytes.size());
  XmlDocument doc;
  doc.ParseText(text);
  const NodeId root = InsertNodeFromElement(&tree, &doc.m_root, kNoNode);
  LoadElementChildren(&tree, doc, &doc.m_root, root);
}

NodeId InsertNodeFromElement(SchemeEditor* tree, XmlElement* element, NodeId parent) {
  if (!element) return kNoNode;
  const std::u16string rawName = element->ReadAttribute(u"name");
  // Compared before trimming, so a name of three dots with blanks around it is still inserted.
  if (rawName == u"...") return kNoNode;
  // A view into rawName, which has to stay alive until insert.text takes its copy.
  const std::u16string_view name = TrimWhite(rawName);

  NodeRecord data;
  // Read first because it decides which other attributes count: a separator keeps the default
  // check and enabled values and gets no text, image or note.
  if (auto v = element->ReadAttribute(u"separator"); !v.empty())
    data.separator = ParseLeadingInt(v);
  const bool separator = data.separator != 0;
  if (!separator) {
    if (auto v = element->ReadAttribute(u"checked"); !v.empty()) data.checked = ParseLeadingInt(v);
    if (auto v = element->ReadAttribute(u"enabled"); !v.empty()) data.enabled = ParseLeadingInt(v);
  }
  if (auto v = element->ReadAttribute(u"text-color"); !v.empty()) {
    data.textColor = NamedColors::FromText(v).ToColor();
  }
  if (auto v = element->ReadAttribute(u"text-background-color"); !v.empty()) {
    data.backColor = NamedColors::FromText(v).ToColor();
  }

  int image = -1;
  if (!separator) {
    if (auto v = element->ReadAttribute(u"image"); !v.empty()) image = ParseLeadingInt(v);
  }
  if (tree->HasImageList()) {
    // An index past the end of the list means no image, as if the attribute were absent: with 3
    // images, 3 becomes -1 and 2 stays.
    if (image >= tree->GetImageCount()) image = -1;
  } else {
    tree->EnableImages(false);
  }

  NodeInsert insert;
  insert.parent = parent == kNoNode ? kTopLevel : parent;
  if (!separator) insert.text.assign(name);
  const bool withImage = tree->ImagesEnabled() && image != -1 && !separator;
  insert.image = insert.selectedImage = withImage ? image : kNoImage;

  const NodeId item = tree->InsertNode(insert, &data);
  if (item == kNoNode) return kNoNode;
  if (separator) {
    tree->ShowBox(item, kBoxNone);
    // InsertNode does not count separators, so each ancestor is told here, from the parent to the
    // top. Without this a folder's check would treat the line as an unchecked item.
    for (NodeId a = tree->GetParentItem(item); a != kNoNode; a = tree->GetParentItem(a)) {
      tree->AddToSeparatorCount(a, +1);
    }
  } else {
    const std::u16string note = element->ReadAttribute(u"note");
    const std::u16string width = element->ReadAttribute(u"note-width");
    // A width without a note is dropped; a note without a width gets 0.
    if (!note.empty()) tree->SetNodeNote(item, note, width.empty() ? 0 : ParseLeadingInt(width));
  }
  return item;
}

int LoadElementChildren(SchemeEditor* tree, XmlDocument& /*doc*/, XmlElement* element,
                        NodeId parent) {
  if (!element) return 1;
  int result = 1;
  // The handle returned for an element is the parent its own children are inserted under, so an
  // item must exist before its children are visited.
  WalkDescendants(*element, parent,
                  [&](XmlElement& childElement, NodeId under) -> std::optional<NodeId> {
                    const NodeId inserted = InsertNodeFromElement(tree, &childElement, under);
                    if (inserted == kNoNode) {
                      result = 0;
                      return std::nullopt;
                    }
                    return inserted;
                  });
  return result;
}

}  // namespace tamsor
