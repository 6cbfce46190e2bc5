// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Reading scheme files into a CSchemeTree.
#include <cstring>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "scheme/named_colors.h"
#include "scheme/scheme_loader.h"
#include "scheme/scheme_tree.h"
#include "scheme/xml_document.h"

namespace tamsor {

namespace {

// Turns the bytes of a scheme, from a file, the built-in resource or memory, into tree items. Each
// way in ends at LoadSchemeBuffer, which decodes and parses the text, inserts the root element and
// then has LoadElementChildren walk what lies below it. InsertNodeFromElement makes one item from
// one element, and its kNoItem result ends the walk.
std::u16string DecodeUtf16Le(const unsigned char* p, std::size_t n) {
  std::u16string text(n / 2 + 1, u'\0');
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    // An odd last byte pairs with a zero byte.
    const auto unit = static_cast<char16_t>(p[i] | (i + 1 < n ? p[i + 1] << 8 : 0));
    if (unit == 0) break;
    text[k++] = unit;
  }
  text.resize(k);
  return text;
}

}  // namespace

std::u16string DecodeSchemeBytes(const void* pBytes, std::size_t nBytes) {
  const auto* p = static_cast<const unsigned char*>(pBytes);
  if (nBytes >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    const auto* text = reinterpret_cast<const char*>(p + 3);
    return Utf8ToUtf16(std::string_view(text, strnlen(text, nBytes - 3)));
  }
  // UTF-16LE with its byte-order mark, or without one: ASCII markup then has a zero high byte.
  const bool utf16 =
      (nBytes >= 2 && p[0] == 0xFF && p[1] == 0xFE) || (nBytes >= 2 && p[0] != 0 && p[1] == 0);
  // A byte-order mark is decoded along with the rest and becomes the first character;
  // CheckSchemeText counts it as white space.
  if (utf16) return DecodeUtf16Le(p, nBytes);
  const auto* text = reinterpret_cast<const char*>(p);
  return Utf8ToUtf16(std::string_view(text, strnlen(text, nBytes)));
}

int CSchemeTree::LoadSchemeFile(const std::string& path) {
  if (path.empty()) return 0;
  std::string bytes;
  if (!ReadWholeFile(path, bytes) || bytes.empty()) return 0;
  LoadSchemeBuffer(bytes.data(), bytes.size());
  // Says that the file was read and was not empty, not that its content was a scheme.
  return 1;
}

int CSchemeTree::LoadSchemeFile(const std::u16string& path) {
  return LoadSchemeFile(Utf16ToUtf8(path));
}

int CSchemeTree::LoadSchemeResource(int nResourceId, std::u16string_view type) {
  if (nResourceId != kDefaultSchemeResourceId || type != kDefaultSchemeResourceType) return 0;
  const std::string_view bytes = DefaultSchemeBytes();
  LoadSchemeBuffer(bytes.data(), bytes.size());
  return 1;
}

int CSchemeTree::LoadSchemeBuffer(const void* pBytes, std::size_t nBytes) {
  if (!pBytes || nBytes == 0) return 0;
  std::u16string text = DecodeSchemeBytes(pBytes, nBytes);
  // This also reaches into attribute values: a raw tab between "a" and "b" in a name vanishes and
  // leaves "ab".
  std::erase_if(text, [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
  CXmlDocument doc;
  doc.ParseText(text);
  const HTREEITEM hRoot = InsertNodeFromElement(this, &doc.m_root, kNoItem);
  // If the root was named "...", hRoot is kNoItem and the children become top-level items. A walk
  // that stops early is not reported, and the items inserted until then stay.
  LoadElementChildren(this, doc, &doc.m_root, hRoot);
  return 1;
}

HTREEITEM InsertNodeFromElement(CSchemeTree* pTree, CXmlElement* pElement, HTREEITEM hParent) {
  if (!pElement) return kNoItem;
  const std::u16string rawName = pElement->ReadAttribute(u"name");
  // Compared before trimming, so a name of three dots with spaces around it is an ordinary name.
  if (rawName == u"...") return kNoItem;
  const std::u16string_view name = TrimWhite(rawName);

  SCHEMETREEDATA data;
  if (auto v = pElement->ReadAttribute(u"separator"); !v.empty())
    data.fSeparator = ParseLeadingInt(v);
  // For a separator the name, check, enabled state, image and note in the file are ignored; only
  // its colours are taken.
  const bool separator = data.fSeparator != 0;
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
    // Valid numbers end below the count: with three images, 3 is treated as no image.
    if (nImage >= pTree->GetImageCount()) nImage = -1;
  } else {
    pTree->EnableImages(false);
  }

  TVINSERTSTRUCT tvis;
  tvis.hParent = hParent == kNoItem ? TVI_ROOT : hParent;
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
    // State image 0 means none, so the separator shows no check box.
    pTree->SetItemState(hItem, 0, TVIS_STATEIMAGEMASK);
    // Every ancestor up to the top level counts the separator, not just the parent. The item must
    // already be inserted, since the climb starts from its parent link.
    for (HTREEITEM a = pTree->GetParentItem(hItem); a != kNoItem; a = pTree->GetParentItem(a)) {
      pTree->AddToSeparatorCount(a, +1);
    }
  } else {
    const std::u16string note = pElement->ReadAttribute(u"note");
    const std::u16string width = pElement->ReadAttribute(u"note-width");
    // A width without a note is dropped, and a note without a width gets 0.
    if (!note.empty()) pTree->SetNodeNote(hItem, note, width.empty() ? 0 : ParseLeadingInt(width));
  }
  return hItem;
}

int LoadElementChildren(CSchemeTree* pTree, CXmlDocument& /*doc*/, CXmlElement* pElement,
                        HTREEITEM hParent) {
  if (!pElement) return 1;
  // Depth first, each subtree before the next sibling, with an explicit stack: a document's
  // nesting must not cost the thread's stack.
  struct Frame {
    CXmlElement* element;
    HTREEITEM item;
    bool started;
  };
  std::vector<Frame> stack{{pElement, hParent, false}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    // The frame holds no position among the children, only whether the first was already fetched;
    // NextChildOf works from the element alone.
    CXmlElement* child = top.started ? CXmlDocument::NextChildOf(*top.element)
                                     : CXmlDocument::FirstChildOf(*top.element);
    top.started = true;
    if (!child) {
      stack.pop_back();
      continue;
    }
    const HTREEITEM hChild = InsertNodeFromElement(pTree, child, top.item);
    // Ends the whole walk, not just this level: siblings still to come, also those of the
    // ancestors, are not loaded.
    if (hChild == kNoItem) return 0;
    // Must stay the last use of this round, since growing the vector can leave top dangling. The
    // child is now on top, so its subtree is inserted before its next sibling.
    stack.push_back({child, hChild, false});
  }
  return 1;
}

}  // namespace tamsor
