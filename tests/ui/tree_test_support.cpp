// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/ui/tree_test_support.h"

#include "platform/text.h"
#include "tests/support/test_support.h"

namespace tamsor::test {

// Turns a scheme tree into text that a test can compare whole, and fills a tree from XML given as
// UTF-8. A suffix is written only for a state that departs from the plain one, so a checked
// separator without an image at depth 1 reads "  name c=1 sep".
std::string DumpTree(const CSchemeTree& tree) {
  std::string out;
  tree.VisitInOrder(tree.GetRootItem(), [&](HTREEITEM h, int depth) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += Utf16ToUtf8(tree.ItemTextRef(h));
    int image = 0;
    int selected = 0;
    tree.GetItemImage(h, image, selected);
    if (image != kNoImage) out += " i=" + std::to_string(image);
    if (const SCHEMETREEDATA* d = tree.GetNodeData(h)) {
      if (d->fChecked != 0) out += " c=" + std::to_string(d->fChecked);
      if (d->fEnabled == 0) out += " off";
      if (d->fSeparator != 0) out += " sep";
    }
    out += '\n';
  });
  return out;
}

void LoadXml(CSchemeTree& tree, const std::string& utf8, bool withBom) {
  PrepareSchemeTree(tree);
  // `bytes` must outlive the load, which gets only a pointer and a length.
  const std::string bytes = Utf16LeBytes(utf8, withBom);
  tree.LoadSchemeBuffer(bytes.data(), bytes.size());
}

}  // namespace tamsor::test
