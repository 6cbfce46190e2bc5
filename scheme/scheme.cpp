// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/scheme.h"

#include <cstring>

#include "platform/text.h"
#include "scheme/named_colors.h"
#include "scheme/xml_document.h"

namespace tamsor {

namespace {

// Reads a scheme from bytes into a flat vector of nodes and writes such a vector back as XML. On
// reading, the bytes are decoded, parsed and turned into nodes element by element, and last of all
// PropagateChecks derives counts and check states from the stored ones. The nodes must stay in
// document order, parents before children and named by index, since PropagateChecks and
// WriteScheme rely on that. On writing, NodesWithOwnCheck decides which nodes need a separate
// check attribute and FormatSchemeElement renders each start tag.
std::u16string DecodeUtf16Le(const unsigned char* p, std::size_t n) {
  // The extra unit makes room for an odd last byte: 5 bytes need 3 units, and 5 / 2 + 1 is 3.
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

// The node an element describes. False for an element named exactly "...".
bool NodeFromElement(const XmlElement& element, SchemeNode* node) {
  const std::u16string rawName = element.ReadAttribute(u"name");
  if (rawName == u"...") return false;
  if (auto v = element.ReadAttribute(u"separator"); !v.empty()) {
    node->separator = ParseLeadingInt(v) != 0;
  }
  if (!node->separator) {
    node->name = TrimWhite(rawName);
    // A missing attribute leaves the default. The number is stored as read, because
    // PropagateChecks treats values other than 0 and 1 differently.
    if (auto v = element.ReadAttribute(u"checked"); !v.empty()) node->checked = ParseLeadingInt(v);
    if (auto v = element.ReadAttribute(u"enabled"); !v.empty()) node->enabled = ParseLeadingInt(v);
    if (auto v = element.ReadAttribute(u"image"); !v.empty()) {
      const int image = ParseLeadingInt(v);
      // -1 and numbers past the scheme's pictures mean none.
      if (image != -1 && image < kSchemeImageCount) node->image = image;
    }
    const std::u16string note = element.ReadAttribute(u"note");
    if (!note.empty()) {
      const std::u16string width = element.ReadAttribute(u"note-width");
      node->note = note;
      node->noteWidth = width.empty() ? 0 : ParseLeadingInt(width);
    }
    RuleExtras& x = node->extras;
    auto flag = [&](std::u16string_view name) {
      const std::u16string v = element.ReadAttribute(name);
      return !v.empty() && ParseLeadingInt(v) != 0;
    };
    x.pattern = flag(u"pattern");
    x.nocase = flag(u"nocase");
    x.whole = flag(u"whole");
    x.keep = flag(u"keep");
    x.scoped = flag(u"scoped");
    x.guard = element.ReadAttribute(u"guard");
    // Read after "checked" so that it overrides it. FormatSchemeElement writes checked="0" beside
    // this attribute, so the true state of such a node is found only here.
    if (auto v = element.ReadAttribute(u"tamsor-checked"); !v.empty()) {
      node->checked = ParseLeadingInt(v);
    }
  }
  if (auto v = element.ReadAttribute(u"text-color"); !v.empty()) {
    // Resolved at once, so the node keeps no link to the system colour: with the classic table
    // "BtnFace" is stored as (212, 208, 200) and written back as "#D4D0C8".
    node->textColor = NamedColors::FromText(v).ToColor();
  }
  if (auto v = element.ReadAttribute(u"text-background-color"); !v.empty()) {
    node->backColor = NamedColors::FromText(v).ToColor();
  }
  return true;
}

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

// Leaves the tag open, without '>' or "/>", because WriteScheme learns only from the next node
// whether children follow.
std::u16string FormatSchemeElement(const SchemeNode& d, std::u16string_view tag, bool ownCheck) {
  std::u16string s;
  s.reserve(96);
  s += u'<';
  s += tag;
  s += u" name=\"";
  AppendEscaped(s, d.name);
  s += u'"';
  s += d.separator ? u" separator=\"1\"" : u" separator=\"0\"";
  s += d.checked && !ownCheck ? u" checked=\"1\"" : u" checked=\"0\"";
  s += d.enabled ? u" enabled=\"1\"" : u" enabled=\"0\"";
  if (d.textColor != kNoColor) s += u" text-color=\"" + FormatColorValue(d.textColor) + u'"';
  if (d.backColor != kNoColor) {
    s += u" text-background-color=\"" + FormatColorValue(d.backColor) + u'"';
  }
  if (d.image != kNoImage) {
    s += u" image=\"";
    AppendNumber(s, d.image);
    s += u'"';
  }
  if (d.note && !d.note->empty()) {
    s += u" note=\"";
    AppendEscaped(s, *d.note);
    s += u'"';
    if (d.noteWidth != 0) {
      s += u" note-width=\"";
      AppendNumber(s, d.noteWidth);
      s += u'"';
    }
  }
  if (d.separator) return s;
  const RuleExtras& x = d.extras;
  if (x.scoped) s += u" scoped=\"1\"";
  if (x.pattern) s += u" pattern=\"1\"";
  if (x.nocase) s += u" nocase=\"1\"";
  if (x.whole) s += u" whole=\"1\"";
  if (!x.guard.empty()) {
    s += u" guard=\"";
    AppendEscaped(s, x.guard);
    s += u'"';
  }
  if (x.keep) s += u" keep=\"1\"";
  if (ownCheck) s += d.checked ? u" tamsor-checked=\"1\"" : u" tamsor-checked=\"0\"";
  return s;
}

// Marks the nodes whose check goes into tamsor-checked, so that a reader knowing only "checked"
// sees them as off. One keep rule anywhere marks every node but the separators, since such a
// reader would not honour it. Otherwise a node is marked for a pattern, a whole or guarded rule,
// or, in a scoped scheme, for lying below a node other than the first.
std::vector<bool> NodesWithOwnCheck(const Scheme& scheme) {
  const std::vector<SchemeNode>& nodes = scheme.nodes;
  const bool scoped = !nodes.empty() && nodes[0].extras.scoped;
  bool keeps = false;
  for (const SchemeNode& n : nodes) keeps = keeps || (!n.separator && n.extras.keep);
  std::vector<bool> own(nodes.size(), false);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SchemeNode& n = nodes[i];
    if (n.separator) continue;
    own[i] = keeps || n.extras.pattern || n.extras.whole || !n.extras.guard.empty() ||
             (scoped && n.parent > 0);
  }
  return own;
}

namespace {

// UTF-16, as the bytes are: standard XML tools read the file (older readers skip the line).
constexpr std::u16string_view kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

}  // namespace

std::u16string DecodeSchemeBytes(const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  // The UTF-8 mark is dropped. In both UTF-8 branches the text ends at the first NUL, or with the
  // data when there is none.
  if (bytes >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    const auto* text = reinterpret_cast<const char*>(p + 3);
    return Utf8ToUtf16(std::string_view(text, strnlen(text, bytes - 3)));
  }
  // UTF-16LE with its byte-order mark, or without one: ASCII markup then has a zero high byte.
  const bool utf16 =
      (bytes >= 2 && p[0] == 0xFF && p[1] == 0xFE) || (bytes >= 2 && p[0] != 0 && p[1] == 0);
  if (utf16) return DecodeUtf16Le(p, bytes);
  const auto* text = reinterpret_cast<const char*>(p);
  return Utf8ToUtf16(std::string_view(text, strnlen(text, bytes)));
}

Scheme ReadScheme(std::string_view bytes) {
  Scheme scheme;
  if (bytes.empty()) return scheme;
  std::u16string text = DecodeSchemeBytes(bytes.data(), bytes.size());
  XmlDocument doc;
  doc.ParseText(text);
  std::vector<SchemeNode>& nodes = scheme.nodes;
  // A root named "..." is left out and its children become top-level nodes.
  int rootIndex = -1;
  if (SchemeNode root; NodeFromElement(doc.m_root, &root)) {
    nodes.push_back(std::move(root));
    rootIndex = 0;
  }
  // The callback returns an index and not a pointer, since push_back may move the nodes.
  WalkDescendants(doc.m_root, rootIndex, [&](XmlElement& child, int parent) -> std::optional<int> {
    SchemeNode node;
    if (!NodeFromElement(child, &node)) return std::nullopt;
    node.parent = parent;
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size()) - 1;
  });
  PropagateChecks(scheme);
  return scheme;
}

void PropagateChecks(Scheme& scheme) {
  std::vector<SchemeNode>& nodes = scheme.nodes;
  const int n = static_cast<int>(nodes.size());
  // What each node passed up to its parent over the whole load: what reached it from below,
  // passed on, plus its own final check (0 or 1), plus one when it was stored with a value
  // other than 0 and 1 and its first child then made it checked (that change to 1 is counted
  // on top of the value that already counted).
  std::vector<int> passedUp(static_cast<std::size_t>(n), 0);
  // Kept apart because the loop below overwrites `checked` in nodes with children, while their
  // parents still need the value as stored.
  std::vector<int> storedChecks(static_cast<std::size_t>(n), 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SchemeNode& node = nodes[i];
    storedChecks[i] = node.checked;
    node.descendants = node.checkedDescendants = node.separatorDescendants = 0;
  }
  // Children come after their parent, so the last node is finished first.
  for (int i = n - 1; i >= 0; --i) {
    SchemeNode& a = nodes[static_cast<std::size_t>(i)];
    const int stored = storedChecks[static_cast<std::size_t>(i)];
    if (a.descendants == 0) {
      passedUp[static_cast<std::size_t>(i)] = stored != 0 ? 1 : 0;
      // A leaf keeps its number, so a stored 2 is shown as checked but is no active rule, since
      // RuleSet asks for exactly 1.
      a.ruleCheck = stored;
      a.mark = stored != 0 ? CheckMark::kChecked : CheckMark::kUnchecked;
    } else {
      // The subtree is contiguous: its last node is the last one inserted below `a`, which
      // recomputed `a` for the last time before its own separator count was added.
      const SchemeNode& last =
          nodes[static_cast<std::size_t>(i) + static_cast<std::size_t>(a.descendants)];
      // Take a checked leaf followed by a last separator that passes up 0: this is 0, so `checked`
      // compares 1 with 2 - 0 and the mark is partial, while ruleCheck below compares 1 with 2 - 1
      // and is 1. With the separator between two checked leaves both come out as 1.
      const int separatorsThen = a.separatorDescendants - (last.separator ? 1 : 0);
      a.checked = a.checkedDescendants == a.descendants - separatorsThen ? 1 : 0;
      a.mark = a.checkedDescendants == 0 ? CheckMark::kUnchecked
               : a.checked == 1          ? CheckMark::kChecked
                                         : CheckMark::kPartial;
      // When the first child went in, `a` had one descendant, checked or not.
      const bool firstMadeItChecked = storedChecks[static_cast<std::size_t>(i) + 1] != 0;
      const bool odd = stored != 0 && stored != 1 && firstMadeItChecked;
      // A folder of two checked leaves passes up 2 + 1 = 3, matching the 3 descendants it adds. In
      // the odd case it passes 4, so a parent holding just this folder ends as partial.
      passedUp[static_cast<std::size_t>(i)] = a.checkedDescendants + a.checked + (odd ? 1 : 0);
      // The test for non-zero keeps a folder holding only separators from counting as checked
      // through 0 == 0.
      a.ruleCheck = a.checkedDescendants != 0 &&
                            a.checkedDescendants == a.descendants - a.separatorDescendants
                        ? 1
                        : 0;
    }
    if (a.parent >= 0) {
      SchemeNode& p = nodes[static_cast<std::size_t>(a.parent)];
      p.descendants += a.descendants + 1;
      p.separatorDescendants += a.separatorDescendants + (a.separator ? 1 : 0);
      p.checkedDescendants += passedUp[static_cast<std::size_t>(i)];
    }
  }
}

std::string WriteScheme(const Scheme& scheme) {
  const std::vector<SchemeNode>& nodes = scheme.nodes;
  std::u16string text;
  text.reserve(nodes.size() * 80 + 64);
  text += kDeclaration;
  text += u"\r\n";
  // Levels: the first node is the root element (0); later top-level nodes go below it (1).
  std::vector<int> level(nodes.size(), 0);
  const std::vector<bool> ownCheck = NodesWithOwnCheck(scheme);
  // Lower than any real level, so the first node takes the deeper branch, where `i > 0` keeps it
  // from closing a tag that does not exist.
  int prevLevel = -1;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int parent = nodes[i].parent;
    level[i] = i == 0 ? 0 : parent < 0 ? 1 : level[static_cast<std::size_t>(parent)] + 1;
    if (level[i] > prevLevel) {
      if (i > 0) text += u">\r\n";
    } else {
      // The previous node had no children, so it closes itself. Going from level 3 to level 1 then
      // closes the items at 2 and 1; a sibling closes none.
      text += u"/>\r\n";
      for (int l = prevLevel - 1; l >= level[i]; --l) {
        AppendTabs(text, l);
        text += u"</item>\r\n";
      }
    }
    AppendTabs(text, level[i]);
    text += FormatSchemeElement(nodes[i], i == 0 ? u"root" : u"item", ownCheck[i]);
    prevLevel = level[i];
  }
  text += u"/>\r\n";
  // Stops at 1 because level 0 is the root, which has its own end tag; a root on its own was
  // already closed by the "/>" above.
  for (int l = prevLevel - 1; l >= 1; --l) {
    AppendTabs(text, l);
    text += u"</item>\r\n";
  }
  if (nodes.size() > 1) text += u"</root>\r\n";

  std::string bytes;
  bytes.reserve(2 + text.size() * 2);
  bytes += "\xFF\xFE";
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace tamsor
