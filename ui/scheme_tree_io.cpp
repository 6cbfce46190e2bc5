// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// A CSchemeTree loaded from and saved to a Scheme.
#include <vector>

#include "platform/file_io.h"
#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "scheme/scheme.h"
#include "ui/scheme_tree.h"

namespace tamsor {

// Moves a rule tree between scheme bytes and the items of a CSchemeTree. Loading runs from bytes
// through ReadScheme to LoadScheme, which appends to whatever the tree already holds. Saving runs
// the other way: ToScheme walks the items in display order, NodeOf copies each one, WriteScheme
// turns the result into text, and only then is the file replaced. LoadScheme relies on parents
// standing before their children in the node list, and ToScheme writes them in that order.
int CSchemeTree::LoadSchemeFile(const std::string& path) {
  if (path.empty()) return 0;
  std::string bytes;
  // A failed read and an empty file both give 0 and leave the tree untouched. After that the
  // result is 1, whatever the parser made of the bytes.
  if (!ReadWholeFile(path, bytes).ok() || bytes.empty()) return 0;
  LoadScheme(ReadScheme(bytes));
  return 1;
}

int CSchemeTree::LoadSchemeFile(const std::u16string& path) {
  return LoadSchemeFile(Utf16ToUtf8(path));
}

int CSchemeTree::LoadSchemeResource(int nResourceId, std::u16string_view type) {
  if (nResourceId != kDefaultSchemeResourceId || type != kDefaultSchemeResourceType) return 0;
  LoadScheme(ReadScheme(DefaultSchemeBytes()));
  return 1;
}

int CSchemeTree::LoadSchemeBuffer(const void* pBytes, std::size_t nBytes) {
  if (!pBytes || nBytes == 0) return 0;
  // The view does not copy the bytes, so the buffer must stay readable until ReadScheme returns.
  // The length is explicit and no terminator is needed.
  LoadScheme(ReadScheme(std::string_view(static_cast<const char*>(pBytes), nBytes)));
  return 1;
}

void CSchemeTree::LoadScheme(const Scheme& scheme) {
  // Without an image list, images stay off after the load as well, and every node below gets
  // kNoImage.
  if (!HasImageList()) EnableImages(false);
  const std::vector<SchemeNode>& nodes = scheme.nodes;
  std::vector<HTREEITEM> items(nodes.size(), kNoItem);
  // The counts come with the scheme: no walk up the ancestors for every item inserted.
  const bool smart = m_bSmartCheck;
  m_bSmartCheck = false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SchemeNode& n = nodes[i];
    SCHEMETREEDATA data;
    data.fChecked = n.checked;
    data.fEnabled = n.enabled;
    data.fSeparator = n.separator ? 1 : 0;
    data.crText = n.textColor;
    data.crTextBack = n.backColor;
    data.extras = n.extras;
    TVINSERTSTRUCT tvis;
    // The parent's handle is looked up in this same pass, so a node's parent must have a smaller
    // index than the node.
    tvis.hParent = n.parent < 0 ? TVI_ROOT : items[static_cast<std::size_t>(n.parent)];
    tvis.hInsertAfter = TVI_LAST;
    tvis.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (!n.separator) {
      tvis.mask |= TVIF_TEXT;
      tvis.pszText = n.name;
    }
    // An image number must lie below the list's count: with three images 0 to 2 are kept, and 3
    // becomes kNoImage.
    const bool withImage = ImagesEnabled() && n.image != kNoImage && !n.separator &&
                           (!HasImageList() || n.image < GetImageCount());
    tvis.iImage = tvis.iSelectedImage = withImage ? n.image : kNoImage;
    const HTREEITEM h = InsertNodeWithData(tvis, &data);
    items[i] = h;
    if (n.separator) {
      // Picture 0 means no check box, so a separator shows none.
      SetItemState(h, 0, TVIS_STATEIMAGEMASK);
    } else if (n.note) {
      SetNodeNote(h, *n.note, n.noteWidth);
    }
  }
  // Restored before the early return, so the caller's setting survives on both paths.
  m_bSmartCheck = smart;
  if (!smart) return;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SchemeNode& n = nodes[i];
    SCHEMETREEDATA* d = GetNodeData(items[i]);
    d->nDescendants = n.descendants;
    d->nCheckedDescendants = n.checkedDescendants;
    d->nSeparatorDescendants = n.separatorDescendants;
    // A leaf keeps the picture its own flags gave it on insertion; only items with descendants
    // take the mark the scheme carries.
    if (n.descendants == 0) continue;
    int picture = n.mark == CheckMark::kChecked   ? kStateChecked
                  : n.mark == CheckMark::kPartial ? kStatePartial
                                                  : kStateUnchecked;
    // The disabled pictures lie 4 above the enabled ones: partial is 3, disabled partial 7.
    if (n.enabled == 0) picture += kStateDisabled;
    SetStateImage(items[i], static_cast<unsigned>(picture));
  }
}

Scheme CSchemeTree::ToScheme(HTREEITEM hStart) const {
  Scheme scheme;
  // Everything after hStart in display order. Items at or above the start item's depth (later
  // top-level items) go below the first node, each with its subtree, so the file keeps one
  // root and every item.
  std::vector<int> lastAtLevel;
  int anchor = 0;
  VisitInOrder(hStart, [&](HTREEITEM h, int depth) {
    // Example with top-level A (child B) and C (child D), starting at A: C has depth 0, so the
    // anchor becomes -1 and C gets level 1 below A. D has depth 1 and gets level 2, below C.
    if (h != hStart && depth <= 0) anchor = depth - 1;
    const auto level = static_cast<std::size_t>(depth - anchor);
    SchemeNode n = NodeOf(h);
    n.parent = level == 0 ? -1 : lastAtLevel[level - 1];
    if (lastAtLevel.size() <= level) lastAtLevel.resize(level + 1);
    // The index is noted before the push, when the size equals the place the node will take. In
    // display order the latest node one level up is the parent.
    lastAtLevel[level] = static_cast<int>(scheme.nodes.size());
    scheme.nodes.push_back(std::move(n));
  });
  return scheme;
}

SchemeNode CSchemeTree::NodeOf(HTREEITEM h) const {
  SchemeNode n;
  n.name = ItemTextRef(h);
  if (const SCHEMETREEDATA* d = GetNodeData(h)) {
    n.separator = d->fSeparator != 0;
    n.checked = d->fChecked;
    n.enabled = d->fEnabled;
    n.textColor = d->crText;
    n.backColor = d->crTextBack;
    n.note = d->pNote;
    n.noteWidth = d->nNoteWidth;
    n.extras = d->extras;
  }
  int image = kNoImage;
  int selected = kNoImage;
  // Only the normal image goes into the scheme; the selected one is read because the call returns
  // both.
  n.image = GetItemImage(h, image, selected) ? image : kNoImage;
  return n;
}

std::u16string CSchemeTree::FormatNodeElement(HTREEITEM hItem, std::u16string_view tag) const {
  return FormatSchemeElement(NodeOf(hItem), tag);
}

std::string CSchemeTree::FormatSchemeFile(HTREEITEM hStart) const {
  return WriteScheme(ToScheme(hStart));
}

int CSchemeTree::SaveSchemeFile(HTREEITEM hStart, const std::string& path) {
  if (path.empty() || !IsValid(hStart)) return 0;
  return WriteFileReplacing(path, FormatSchemeFile(hStart)).ok() ? 1 : 0;
}

int CSchemeTree::SaveSchemeFile(HTREEITEM hStart, const std::u16string& path) {
  return SaveSchemeFile(hStart, Utf16ToUtf8(path));
}

}  // namespace tamsor
