// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The scheme model against the way schemes were loaded before it: the tree filled item by item,
// each insertion updating its ancestors. On many generated schemes, both give the same tree
// (every record, count and check picture), the same file when saved, and the same rules.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "editor/scheme_editor.h"
#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "scheme/scheme.h"
#include "tests/editor/incremental_loader.h"
#include "tests/support/rule_tree.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

// A random scheme document: odd shapes and odd values included.
class SchemeGenerator {
 public:
  explicit SchemeGenerator(unsigned seed) : m_rng(seed) {}

  std::string Make() {
    m_count = 0;
    m_limit = Pick(std::vector<int>{3, 12, 40, 150});
    std::string xml = "<root" + Attributes(true) + ">";
    Children(xml, 1);
    // Now and then an element after the root, as hand-made files have.
    if (Chance(10))
      xml += "</root><item name=\"After\" checked=\"1\" image=\"0\"/>";
    else
      xml += "</root>";
    return xml;
  }

 private:
  void Children(std::string& xml, int depth) {
    const int n = depth > 9 ? 0 : Pick(std::vector<int>{0, 0, 1, 1, 2, 3, 5});
    for (int i = 0; i < n && m_count < m_limit; ++i) {
      ++m_count;
      xml += "<item" + Attributes(false);
      if (Chance(45)) {
        xml += "/>";
        continue;
      }
      xml += ">";
      Children(xml, depth + 1);
      xml += "</item>";
    }
  }

  std::string Attributes(bool root) {
    std::string a = " name=\"" + Name(root) + "\"";
    auto maybe = [&](const char* attr, const std::vector<std::string>& values) {
      const std::string& v = Pick(values);
      if (!v.empty()) a += std::string(" ") + attr + "=\"" + v + "\"";
    };
    maybe("checked", {"", "0", "1", "1", "1", "0", "2", "-1"});
    maybe("enabled", {"", "", "", "1", "0"});
    maybe("separator", {"", "", "", "", "", "0", "1", "3"});
    maybe("image", {"", "0", "0", "2", "2", "1", "3", "-1", "-5"});
    maybe("text-color", {"", "", "", "red", "#102030"});
    maybe("text-background-color", {"", "", "", "", "navy"});
    maybe("note", {"", "", "", "", "a note", "x &amp; y"});
    maybe("note-width", {"", "", "", "120"});
    return a;
  }

  std::string Name(bool root) {
    if (root && Chance(8)) return "...";
    if (!root && Chance(2)) return "...";  // stops the reading there
    return Pick(std::vector<std::string>{"Debug", "Release", "*.obj", "*.pdb", "", "  spaced  ",
                                         "&lt;odd&quot;", std::string(300, 'L'), "名字", "x"});
  }

  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(m_rng)];
  }
  int Pick(const std::vector<int>& v) { return Pick<int>(v); }
  bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_rng) < percent; }

  std::mt19937 m_rng;
  int m_count = 0;
  int m_limit = 0;
};

// Every item of a tree in display order, with everything the tree keeps of it (of the separator
// flag, whether it is set: every reader of it asks only that).
using ItemRow = std::tuple<int, std::u16string, int, BoxPicture, int, int, int, int, int, int, int,
                           std::u16string, int, Color, Color>;
std::vector<ItemRow> Items(const SchemeEditor& tree) {
  std::vector<ItemRow> rows;
  tree.VisitInOrder(tree.GetRootItem(), [&](NodeId h, int depth) {
    int image = 0;
    int selected = 0;
    tree.GetItemImage(h, image, selected);
    const NodeRecord* d = tree.GetNodeData(h);
    rows.emplace_back(depth, tree.ItemTextRef(h), image, tree.ShownBox(h), tree.GetNodeCheck(h),
                      d->checked, d->enabled, d->separator != 0 ? 1 : 0, d->descendants,
                      d->checkedDescendants, d->separatorDescendants, d->note.value_or(u"-"),
                      d->noteWidth, d->textColor, d->backColor);
  });
  return rows;
}

// The rules as a run saw them when they were read out of the tree: per item of the root's
// subtree in display order, its depth, name, kind and check (no rule for an empty or too long
// name).
using RuleRow = std::tuple<int, std::u16string, int, int>;
std::vector<RuleRow> RulesOfTree(const SchemeEditor& tree) {
  std::vector<RuleRow> rows;
  const NodeId root = tree.GetRootItem();
  if (root == kNoNode) return rows;
  bool past = false;  // past the root's subtree
  tree.VisitInOrder(root, [&](NodeId h, int depth) {
    if (h != root && depth <= 0) past = true;
    if (past) return;
    const std::u16string& text = tree.ItemTextRef(h);
    if (text.empty() || text.size() > kRuleNameMax) {
      rows.emplace_back(depth, u"", 1, -1);
      return;
    }
    int image = -1;
    int selected = -1;
    tree.GetItemImage(h, image, selected);
    rows.emplace_back(depth, text, image == kImageFolder ? 1 : 0, tree.GetNodeCheck(h));
  });
  return rows;
}

std::vector<RuleRow> RulesOfSnapshot(const RuleNode* root) {
  std::vector<RuleRow> rows;
  int depth = 0;
  for (const RuleNode* n = root; n;) {
    rows.emplace_back(depth, std::u16string(n->name), n->folder, n->check);
    if (n->firstChild) {
      n = n->firstChild;
      ++depth;
      continue;
    }
    while (n && !n->next && n != root) {
      n = n->parent;
      --depth;
    }
    n = n && n != root ? n->next : nullptr;
  }
  return rows;
}

TEST(SchemeModel, loadsSavesAndGivesRulesExactlyAsTheItemByItemLoaderDid) {
  SchemeGenerator generate(20261215);
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string xml = generate.Make();
    const std::string bytes = test::Utf16LeBytes(xml, round % 3 != 0);
    SCOPED_TRACE(xml);
    SchemeEditor before;
    PrepareSchemeEditor(before);
    LoadIncrementally(before, bytes);
    const Scheme scheme = ReadScheme(bytes);
    SchemeEditor now;
    PrepareSchemeEditor(now);
    now.LoadScheme(scheme);
    ASSERT_EQ(now.GetCount(), before.GetCount());
    ASSERT_EQ(Items(now), Items(before));
    if (before.GetRootItem() != kNoNode) {
      ASSERT_EQ(now.FormatSchemeFile(now.GetRootItem()),
                before.FormatSchemeFile(before.GetRootItem()));
    }
    const RuleTreePtr rules(BuildRuleTree(scheme));
    ASSERT_EQ(RulesOfSnapshot(rules.get()), RulesOfTree(before));
    compared += before.GetCount();
  }
  EXPECT_GT(compared, 15000);  // the generator makes schemes of some size
}

TEST(SchemeModel, builtInSchemeRoundTripsByteForByte) {
  const Scheme scheme = ReadScheme(DefaultSchemeBytes());
  EXPECT_EQ(scheme.nodes.size(), 51u);
  EXPECT_EQ(WriteScheme(scheme), std::string(DefaultSchemeBytes()));
}

// A chain of 100,000 folders, each the only child of the one above, checked at the bottom:
// every level is checked when read, and the tree takes the counts as they are.
TEST(SchemeModel, deepChainLoadsWithItsChecks) {
  constexpr int kDepth = 100000;
  std::string xml = "<root name=\"Chain\" image=\"0\">";
  for (int i = 0; i < kDepth; ++i) xml += "<item name=\"Debug\" image=\"0\">";
  xml += "<item name=\"*.obj\" checked=\"1\" image=\"2\"/>";
  for (int i = 0; i < kDepth; ++i) xml += "</item>";
  xml += "</root>";
  const Scheme scheme = ReadScheme(xml);
  ASSERT_EQ(scheme.nodes.size(), static_cast<std::size_t>(kDepth) + 2);
  EXPECT_EQ(scheme.nodes[0].descendants, kDepth + 1);
  EXPECT_EQ(scheme.nodes[0].ruleCheck, 1);
  EXPECT_EQ(scheme.nodes[kDepth / 2].ruleCheck, 1);
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  tree.LoadScheme(scheme);
  EXPECT_EQ(tree.GetNodeCheck(tree.GetRootItem()), 1);
  EXPECT_EQ(tree.BoxPictureOf(tree.GetRootItem()), kBoxChecked);
}

}  // namespace
}  // namespace tamsor
