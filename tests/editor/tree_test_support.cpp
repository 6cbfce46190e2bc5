// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/editor/tree_test_support.h"

#include "platform/text.h"
#include "tests/support/test_support.h"

namespace tamsor::test {

// Each line is built from what the const walk hands over, so equal dumps mean equal order, depth
// and shown state. A checked folder at depth 1 with image 0 gives two spaces, its text, then " i=0
// c=1". Notes and colours are left out.
std::string DumpTree(const SchemeEditor& tree) {
  std::string out;
  tree.VisitInOrder(tree.GetRootItem(), [&](NodeId h, int depth) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += Utf16ToUtf8(tree.ItemTextRef(h));
    int image = 0;
    int selected = 0;
    tree.GetItemImage(h, image, selected);
    if (image != kNoImage) out += " i=" + std::to_string(image);
    if (const NodeRecord* d = tree.GetNodeData(h)) {
      if (d->checked != 0) out += " c=" + std::to_string(d->checked);
      if (d->enabled == 0) out += " off";
      if (d->separator != 0) out += " sep";
    }
    out += '\n';
  });
  return out;
}

// The result of the load is dropped here, so a test that wants it calls LoadSchemeBuffer itself.
void LoadXml(SchemeEditor& tree, const std::string& utf8, bool withBom) {
  PrepareSchemeEditor(tree);
  const std::string bytes = Utf16LeBytes(utf8, withBom);
  tree.LoadSchemeBuffer(bytes.data(), bytes.size());
}

}  // namespace tamsor::test
