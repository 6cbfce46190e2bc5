// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// A hostile scheme nested 20,000 levels deep, on a thread with a 512 KB stack: nothing that
// follows the depth of a document or a tree may recurse.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/scheme_editor.h"
#include "scheme/xml_document.h"
#include "tests/support/rule_tree.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

constexpr int kDepth = 20000;
constexpr std::size_t kStack = 512 * 1024;

TEST(DeepScheme, everyOperationWorksOnASmallStack) {
  test::TempDir dir;
  const std::string bytes = test::Utf16LeBytes(test::DeepSchemeXml(kDepth), true);
  test::RunWithStack(kStack, [&] {
    auto tree = std::make_unique<SchemeEditor>();
    PrepareSchemeEditor(*tree);
    ASSERT_TRUE(tree->LoadSchemeBuffer(bytes.data(), bytes.size()));
    ASSERT_EQ(tree->GetCount(), kDepth + 1);
    const NodeId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetNodeData(root)->descendants, kDepth);
    int maxDepth = 0;
    NodeId deepest = kNoNode;
    tree->VisitInOrder(root, [&](NodeId h, int d) {
      if (d > maxDepth) maxDepth = d, deepest = h;
    });
    EXPECT_EQ(maxDepth, kDepth);
    EXPECT_EQ(tree->GetNodeLevel(deepest), kDepth);

    // Snapshot, matching and freeing.
    {
      RuleTreePtr rules(BuildRuleTree(ReadScheme(bytes)));
      EXPECT_EQ(MatchFileType(u"obj", rules.get()), 1);
      EXPECT_EQ(MatchFolderName(u"/p/Debug", rules.get()), 1);
      EXPECT_EQ(MatchFolderName(u"/p/Nope", rules.get()), 0);
      const RuleCounts counts = CountCheckedRules(rules.get());
      EXPECT_EQ(counts.fileTypes, kDepth / 2);
      EXPECT_EQ(counts.folders, kDepth / 2 + 1);
    }

    // Checks that run down and up the whole branch.
    tree->SetNodeCheck(root, 0);
    EXPECT_EQ(tree->GetNodeData(deepest)->checked, 0);
    EXPECT_EQ(tree->GetNodeCheck(root), 0);
    tree->SetNodeCheck(deepest, 1);  // the only leaf: every item above becomes checked
    EXPECT_EQ(tree->GetNodeCheck(root), 1);
    tree->ExpandBranch(root);
    EXPECT_TRUE(tree->IsExpanded(tree->GetParentItem(deepest)));
    tree->CollapseAll();
    EXPECT_FALSE(tree->IsExpanded(root));

    // Deleting a branch item by item, everything at once, and destroying a full tree.
    tree->DeleteNode(tree->GetChildItem(tree->GetChildItem(root)));
    EXPECT_EQ(tree->GetCount(), 2);
    EXPECT_EQ(tree->GetNodeData(root)->descendants, 1);
    tree->DeleteAllNodes();
    EXPECT_EQ(tree->GetCount(), 0);
    tree->LoadSchemeBuffer(bytes.data(), bytes.size());
    tree.reset();
  });
}

// TAB indentation makes a file of depth d hold d*d/2 TABs, so the file is written at a depth that
// keeps it small; a recursive writer would still overflow this stack many times over.
TEST(DeepScheme, savesAndReadsBackOnASmallStack) {
  constexpr int kSaveDepth = 4000;
  test::TempDir dir;
  const std::string bytes = test::Utf16LeBytes(test::DeepSchemeXml(kSaveDepth), true);
  test::RunWithStack(kStack / 4, [&] {
    SchemeEditor tree;
    PrepareSchemeEditor(tree);
    tree.LoadSchemeBuffer(bytes.data(), bytes.size());
    const std::string path = dir / "deep.xml";
    ASSERT_TRUE(tree.SaveSchemeFile(tree.GetRootItem(), path).ok());
    SchemeEditor back;
    PrepareSchemeEditor(back);
    ASSERT_TRUE(back.LoadSchemeFile(path).ok());
    EXPECT_EQ(back.GetCount(), kSaveDepth + 1);
    EXPECT_EQ(back.FormatSchemeFile(back.GetRootItem()), test::ReadFile(path));
  });
}

TEST(DeepScheme, xmlDocumentOfAnyDepthIsDestroyedWithoutRecursion) {
  const std::string xml = test::DeepSchemeXml(200000);
  std::u16string text(xml.begin(), xml.end());
  test::RunWithStack(kStack, [&] {
    auto doc = std::make_unique<XmlDocument>();
    doc->ParseText(text);
    EXPECT_EQ(doc->m_root.m_children.size(), 1u);
    doc.reset();
  });
}

}  // namespace
}  // namespace tamsor
