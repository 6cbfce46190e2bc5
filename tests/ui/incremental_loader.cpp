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
#include "tests/ui/incremental_loader.h"
#include "ui/scheme_tree.h"

namespace tamsor {

// Empty input leaves the tree untouched. Otherwise the root element goes in at the top level
// first, because its item is the parent that LoadElementChildren hangs the rest from.
void LoadIncrementally(CSchemeTree& tree, std::string_view bytes) {
  if (bytes.empty()) return;
  std::u16string text = DecodeSchemeBytes(bytes.data(), bytes.size());
  // This runs on the whole text before parsing, so attribute values lose these characters too: a
  // name written as "a", tab, "b" arrives as "ab".
  std::erase_if(text, [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
  CXmlDocument doc;
  doc.ParseText(text);
  const HTREEITEM hRoot = InsertNodeFromElement(&tree, &doc.m_root, kNoItem);
  LoadElementChildren(&tree, doc, &doc.m_root, hRoot);
}

HTREEITEM InsertNodeFromElement(CSchemeTree* pTree, CXmlElement* pElement, HTREEITEM hParent) {
  if (!pElement) return kNoItem;
  const std::u16string rawName = pElement->ReadAttribute(u"name");
  // Compared before trimming, so a name with spaces around the three dots is not refused here.
  if (rawName == u"...") return kNoItem;
  const std::u16string_view name = TrimWhite(rawName);

  SCHEMETREEDATA data;
  // An empty value leaves the default of SCHEMETREEDATA in place, here and for the attributes
  // below.
  if (auto v = pElement->ReadAttribute(u"separator"); !v.empty())
    data.fSeparator = ParseLeadingInt(v);
  const bool separator = data.fSeparator != 0;
  // A separator ignores its own check, enabled state, image, name and note; the same flag guards
  // each of those steps.
  if (!separator) {
    if (auto v = pElement->ReadAttribute(u"checked"); !v.empty())
      data.fChecked = ParseLeadingInt(v);
    if (auto v = pElement->ReadAttribute(u"enabled"); !v.empty())
      data.fEnabled = ParseLeadingInt(v);
  }
  if (auto v = pElement->ReadAttribute(u"text-color"); !v.empty()) {
    data.crText = CNamedColors::FromText(v).ToColorRef();
  }
  if (auto v = pElement->ReadAttribute(u"text-background-color"); !v.empty()) {
    data.crTextBack = CNamedColors::FromText(v).ToColorRef();
  }

  int nImage = -1;
  if (!separator) {
    if (auto v = pElement->ReadAttribute(u"image"); !v.empty()) nImage = ParseLeadingInt(v);
  }
  if (pTree->HasImageList()) {
    // Valid indexes end at the count minus one: with 3 images, 2 is kept and 3 becomes -1, meaning
    // no image.
    if (nImage >= pTree->GetImageCount()) nImage = -1;
  } else {
    pTree->EnableImages(false);
  }

  TVINSERTSTRUCT tvis;
  tvis.hParent = hParent == kNoItem ? TVI_ROOT : hParent;
  // Appending after the last sibling keeps the items in document order.
  tvis.hInsertAfter = TVI_LAST;
  tvis.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  if (!separator) {
    tvis.mask |= TVIF_TEXT;
    tvis.pszText.assign(name);
  }
  const bool withImage = pTree->ImagesEnabled() && nImage != -1 && !separator;
  tvis.iImage = tvis.iSelectedImage = withImage ? nImage : kNoImage;

  const HTREEITEM hItem = pTree->InsertNodeWithData(tvis, &data);
  if (hItem == kNoItem) return kNoItem;
  if (separator) {
    pTree->SetItemState(hItem, 0, TVIS_STATEIMAGEMASK);
    // Every ancestor up to the top level counts the separators below it, so one that lies two
    // levels deep adds 1 to both its parent and its grandparent.
    for (HTREEITEM a = pTree->GetParentItem(hItem); a != kNoItem; a = pTree->GetParentItem(a)) {
      pTree->AddToSeparatorCount(a, +1);
    }
  } else {
    const std::u16string note = pElement->ReadAttribute(u"note");
    const std::u16string width = pElement->ReadAttribute(u"note-width");
    if (!note.empty()) pTree->SetNodeNote(hItem, note, width.empty() ? 0 : ParseLeadingInt(width));
  }
  return hItem;
}

int LoadElementChildren(CSchemeTree* pTree, CXmlDocument& /*doc*/, CXmlElement* pElement,
                        HTREEITEM hParent) {
  if (!pElement) return 1;
  int result = 1;
  // The callback hands back the new item as the parent for that child's own children. An empty
  // optional reports the refusal to the walk, and result carries it to the caller.
  WalkDescendants(*pElement, hParent,
                  [&](CXmlElement& child, HTREEITEM parent) -> std::optional<HTREEITEM> {
                    const HTREEITEM hChild = InsertNodeFromElement(pTree, &child, parent);
                    if (hChild == kNoItem) {
                      result = 0;
                      return std::nullopt;
                    }
                    return hChild;
                  });
  return result;
}

}  // namespace tamsor
