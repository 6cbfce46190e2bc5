// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Writing a CSchemeTree as a scheme file.
#include <string>

#include "platform/file_io.h"
#include "platform/text.h"
#include "scheme/named_colors.h"
#include "scheme/scheme_tree.h"

namespace tamsor {

namespace {

// Turns the tree items from a start item onward into a scheme file. FormatSchemeFile walks the
// items in order and derives all opening and closing of elements from the change of level between
// neighbours, while FormatNodeElement supplies each start tag. The text is built in UTF-16 and
// split into bytes only at the end, for SaveSchemeFile to write.
constexpr std::u16string_view kDeclaration = u"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";

// Apostrophes can stay as they are, because the attributes are written in double quotes.
void AppendEscaped(std::u16string& out, std::u16string_view text) {
  for (const char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
}

void AppendNumber(std::u16string& out, long long n) {
  out += AsciiToUtf16(std::to_string(n));
}

void AppendTabs(std::u16string& out, int n) {
  out.append(static_cast<std::size_t>(n), u'\t');
}

}  // namespace

// Leaves the tag open: whether it ends in ">" or "/>" depends on the item visited next.
std::u16string CSchemeTree::FormatNodeElement(HTREEITEM hItem, std::u16string_view tag) const {
  std::u16string s;
  s.reserve(96);
  s += u'<';
  s += tag;
  s += u" name=\"";
  AppendEscaped(s, ItemTextRef(hItem));
  s += u'"';
  const SCHEMETREEDATA* d = GetNodeData(hItem);
  if (d) {
    s += d->fSeparator ? u" separator=\"1\"" : u" separator=\"0\"";
    // Any nonzero value is written as 1, so a stored 2 comes back as 1.
    s += d->fChecked ? u" checked=\"1\"" : u" checked=\"0\"";
    s += d->fEnabled ? u" enabled=\"1\"" : u" enabled=\"0\"";
    if (d->crText != kNoColor) s += u" text-color=\"" + FormatColorValue(d->crText) + u'"';
    if (d->crTextBack != kNoColor) {
      s += u" text-background-color=\"" + FormatColorValue(d->crTextBack) + u'"';
    }
  }
  int nImage = 0;
  int nSelected = 0;
  if (GetItemImage(hItem, nImage, nSelected) && nImage != kNoImage) {
    s += u" image=\"";
    AppendNumber(s, nImage);
    s += u'"';
  }
  if (d && d->pNote && !d->pNote->empty()) {
    s += u" note=\"";
    AppendEscaped(s, *d->pNote);
    s += u'"';
    if (d->nNoteWidth != 0) {
      s += u" note-width=\"";
      AppendNumber(s, d->nNoteWidth);
      s += u'"';
    }
  }
  return s;
}

std::string CSchemeTree::FormatSchemeFile(HTREEITEM hStart) const {
  std::u16string text;
  text.reserve(static_cast<std::size_t>(m_nCount) * 80 + 64);
  text += kDeclaration;
  text += u"\r\n";

  // Levels are tracked along the walk instead of counting ancestors per item. Items after the
  // start item's subtree (later top-level items) go below the root element, each with its
  // subtree, so the file keeps one root and every item.
  int anchor = 0;  // written level = depth - anchor
  int prevLevel = -1;
  int elements = 0;
  std::u16string_view tag = u"root";
  VisitInOrder(hStart, [&](HTREEITEM h, int depth) {
    // With the start item at depth 0, a second top-level item, also at depth 0, sets the anchor to
    // -1 and is written at level 1, its children at level 2.
    if (h != hStart && depth <= 0) anchor = depth - 1;
    const int level = depth - anchor;
    if (level > prevLevel) {
      if (elements > 0) text += u">\r\n";
    } else {
      // The previous item had no children, so its tag closes itself; then every ancestor that the
      // walk has left is closed, deepest first. Going from level 3 to level 1 closes levels 2 and
      // 1.
      text += u"/>\r\n";
      for (int l = prevLevel - 1; l >= level; --l) {
        AppendTabs(text, l);
        text += u"</item>\r\n";
      }
    }
    AppendTabs(text, level);
    text += FormatNodeElement(h, tag);
    tag = u"item";
    ++elements;
    prevLevel = level;
  });
  text += u"/>\r\n";
  // Stops at level 1 because level 0 is the root, which has its own closing tag and needs it only
  // if something was written below it.
  for (int l = prevLevel - 1; l >= 1; --l) {
    AppendTabs(text, l);
    text += u"</item>\r\n";
  }
  if (elements > 1) text += u"</root>\r\n";

  std::string bytes;
  bytes.reserve(2 + text.size() * 2);
  bytes += "\xFF\xFE";
  for (const char16_t c : text) {
    // Low byte first, matching the byte-order mark above.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

int CSchemeTree::SaveSchemeFile(HTREEITEM hStart, const std::string& path) {
  if (path.empty() || !IsValid(hStart)) return 0;
  return WriteFileReplacing(path, FormatSchemeFile(hStart)) ? 1 : 0;
}

int CSchemeTree::SaveSchemeFile(HTREEITEM hStart, const std::u16string& path) {
  return SaveSchemeFile(hStart, Utf16ToUtf8(path));
}

}  // namespace tamsor
