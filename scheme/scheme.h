// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

// A colour of a scheme: red, green and blue; a system colour (an index into the desktop's
// palette, resolved when shown); or none.
class Color {
 public:
  constexpr Color() = default;
  static constexpr Color Rgb(unsigned r, unsigned g, unsigned b) {
    return Color((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
  }
  static constexpr Color System(unsigned index) { return Color(kSystemBit | (index & 0xFF)); }
  static constexpr Color None() { return Color(kNoneBits); }
  constexpr unsigned red() const { return m_bits & 0xFF; }
  constexpr unsigned green() const { return (m_bits >> 8) & 0xFF; }
  constexpr unsigned blue() const { return (m_bits >> 16) & 0xFF; }
  constexpr bool isNone() const { return m_bits == kNoneBits; }
  constexpr bool isSystem() const { return !isNone() && (m_bits & kSystemBit) != 0; }
  constexpr int systemIndex() const { return static_cast<int>(m_bits & 0xFF); }
  friend constexpr bool operator==(Color, Color) = default;

 private:
  static constexpr std::uint32_t kSystemBit = 0x8000'0000U;
  static constexpr std::uint32_t kNoneBits = 0xFFFF'FFFFU;
  explicit constexpr Color(std::uint32_t bits) : m_bits(bits) {}
  std::uint32_t m_bits = 0;
};
inline constexpr Color kNoColor = Color::None();

// Image numbers of a scheme item: what kind of rule it is.
inline constexpr int kImageFolder = 0;
inline constexpr int kImageOpenFolder = 1;
inline constexpr int kImageFileType = 2;
inline constexpr int kNoImage = 65534;
inline constexpr int kSchemeImageCount = 3;
// The longest rule name that acts, in UTF-16 code units; longer ones are never matched.
inline constexpr int kRuleNameMax = 255;

enum class NodeKind { kFolder, kFileType, kSeparator };

// What a node's check box shows.
enum class CheckMark { kUnchecked, kChecked, kPartial };

// What a rule says beyond the classic format, in attributes that a reader knowing only the
// classic ones passes over. All false and empty in a classic scheme.
struct RuleExtras {
  bool pattern = false;  // "pattern": the name is a glob on the whole name (see glob.h)
  bool nocase = false;   // "nocase": the letters A to Z match either case
  bool whole = false;    // "whole", a folder rule: removes the folder with all it holds
  std::u16string guard;  // "guard": when a whole-folder rule may act (see rule_set.h)
  bool keep = false;     // "keep": what the rule names is left alone, a folder never entered
  // "scoped", on the first node: a rule below a folder rule applies only inside folders of that
  // name (at any depth below them); the first node's own children apply everywhere, and the
  // first node itself is the scheme's title, no rule.
  bool scoped = false;
  bool operator==(const RuleExtras&) const = default;
};

// One item of a scheme, as its file holds it.
struct SchemeNode {
  std::u16string name;   // trimmed; empty for a separator
  int parent = -1;       // index of the parent node; -1 at the top level
  int image = kNoImage;  // a valid image number (below kSchemeImageCount), else kNoImage
  bool separator = false;
  int checked = 0;  // the stored value, as loading leaves it (see PropagateChecks)
  int enabled = 1;
  Color textColor = kNoColor;
  Color backColor = kNoColor;
  std::optional<std::u16string> note;
  int noteWidth = 0;
  RuleExtras extras;

  // What PropagateChecks derives: the counts below the node and the check a run goes by.
  int descendants = 0;
  int checkedDescendants = 0;
  int separatorDescendants = 0;
  int ruleCheck = 0;  // only 1 makes the node a rule
  CheckMark mark = CheckMark::kUnchecked;

  // A folder rule (image 0) or a separator; any other item is matched as a file-type rule.
  NodeKind Kind() const {
    if (separator) return NodeKind::kSeparator;
    return image == kImageFolder ? NodeKind::kFolder : NodeKind::kFileType;
  }
};

// A scheme: its nodes in document order (each parent before its children, each subtree
// contiguous). Usually one top-level node, the root; a file whose root element is named "..."
// gives its children as top-level nodes.
struct Scheme {
  std::vector<SchemeNode> nodes;
};

// The text of a scheme file's bytes, up to the first NUL: UTF-8 when they start with its
// byte-order mark or do not look like UTF-16LE (which starts with FF FE, or with a character
// whose high byte is zero); UTF-16LE otherwise, a leading U+FEFF kept as a character.
std::u16string DecodeSchemeBytes(const void* data, std::size_t bytes);

// Reads a scheme file's bytes, never failing: the reader is tolerant (see CheckSchemeText for
// whether the bytes are a scheme at all). Reading stops at the first element named exactly
// "...", keeping what came before it. Checks are propagated as loading always did.
Scheme ReadScheme(std::string_view bytes);

// The scheme as its file is written: UTF-16LE with a byte-order mark, CRLF line ends, tabs for
// levels. The first node is the root element; later top-level nodes are written below it.
std::string WriteScheme(const Scheme& scheme);

// The start tag of one node without its ending. With `ownCheck`, the node's check goes into the
// attribute "tamsor-checked" and "checked" says 0, so that a reader knowing only the classic
// attributes sees the rule unticked.
std::u16string FormatSchemeElement(const SchemeNode& node, std::u16string_view tag,
                                   bool ownCheck = false);

// For each node, whether a classic reader must see it unticked, so that it never deletes more
// than this program: a pattern, whole-folder, guarded or keep rule; in a scoped scheme a rule below
// a folder rule (a classic reader would apply it everywhere); and every rule of a scheme with a
// keep rule (a classic reader would not keep what it keeps). Such a node keeps its check in
// "tamsor-checked".
std::vector<bool> NodesWithOwnCheck(const Scheme& scheme);

// Derives the counts and rule checks, and the check values loading leaves, in one pass from
// the last node to the first: linear in the number of nodes, whatever the depth. The result is
// what inserting the nodes one by one, in document order, with each insertion updating its
// ancestors, gives. That includes its quirks: a node with children takes the check its
// children give it, ignoring its own; a stored value other than 0 and 1 counts as checked for
// the ancestors, but only 1 makes a rule; and a separator that is the last node of a subtree
// still counts against that subtree's root.
void PropagateChecks(Scheme& scheme);

}  // namespace tamsor
