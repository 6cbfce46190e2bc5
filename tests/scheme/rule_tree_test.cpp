// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "scheme/scheme.h"
#include "tests/support/rule_tree.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

RuleTreePtr Snapshot(const std::string& xml) {
  return RuleTreePtr(BuildRuleTree(ReadScheme(xml)));
}

class BuiltInRules : public ::testing::Test {
 protected:
  void SetUp() override { rules.reset(BuildRuleTree(ReadScheme(DefaultSchemeBytes()))); }
  RuleTreePtr rules;
};

TEST_F(BuiltInRules, matchesExactNamesOfCheckedRulesOfTheWantedKind) {
  struct Case {
    const char16_t* name;
    bool folder;  // MatchFolderName, else MatchFileType
    int expected;
  };
  const Case cases[] = {
      {u"obj", false, 1},  // under Release (unchecked folder) and Debug
      {u"OBJ", false, 0},  // case counts
      {u"exe", false, 1},  // checked under Debug, unchecked under Release
      {u"cpp", false, 0},  // unchecked
      {u"sbr", false, 1},  // only below the unchecked Release folder
      {u"ico", false, 0},         {u"", false, 0},
      {u"/w/p/Debug", true, 1},   {u"/w/p/Debug/", true, 1},
      {u"/w/p/debug", true, 1},   {u"/w/p/DEBUG", true, 0},
      {u"/w/p/Release", true, 0},                              // partly checked reads 0
      {u"/w/p/res", true, 0},     {u"/w/p/Project", true, 0},  // the top item is partly checked
      {u"Debug", true, 1},        {u"/", true, 0},
      {u"/w/p/*.obj", true, 0},  // a file-type rule never matches a folder
  };
  for (const Case& c : cases) {
    const int got =
        c.folder ? MatchFolderName(c.name, rules.get()) : MatchFileType(c.name, rules.get());
    EXPECT_EQ(got, c.expected) << Utf16ToUtf8(c.name);
  }
  EXPECT_EQ(MatchRule(u"*.obj", rules.get(), kRuleFolder), 0);
  EXPECT_EQ(MatchRule(u"*.obj", rules.get(), kRuleFileType), 1);
}

TEST_F(BuiltInRules, snapshotKeepsTheShapeOfTheTree) {
  const RuleNode* root = rules.get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::u16string(root->name), u"Project");
  EXPECT_EQ(root->folder, 1);
  EXPECT_EQ(root->next, nullptr);
  EXPECT_EQ(root->node, 0);
  const RuleNode* debug = root->firstChild;
  EXPECT_EQ(std::u16string(debug->name), u"Debug");
  EXPECT_EQ(debug->check, 1);
  EXPECT_EQ(debug->parent, root);
  EXPECT_EQ(std::u16string(debug->firstChild->name), u"*.dep");
  EXPECT_EQ(debug->firstChild->folder, 0);
  EXPECT_EQ(std::u16string(debug->next->name), u"Release");
  EXPECT_EQ(debug->next->check, 0);
  const RuleCounts counts = CountCheckedRules(root);
  EXPECT_EQ(counts.folders, 2);
  EXPECT_EQ(counts.fileTypes, 30);
}

TEST(RuleTree, specialItems) {
  const std::string longName(300, 'x');
  const RuleTreePtr rules = Snapshot(
      "<root name=\"Top\" checked=\"1\" image=\"0\">"
      "<item name=\"\" image=\"0\"><item name=\"*.in\" checked=\"1\" image=\"2\"/></item>"
      "<item name=\"" +
      longName +
      "\" checked=\"1\" image=\"0\"/>"
      "<item name=\"*.two\" checked=\"2\" image=\"2\"/>"
      "<item name=\"Pic\" checked=\"1\"/>"
      "</root><item name=\"Other\" checked=\"1\" image=\"0\"/>");
  // An empty text gives no rule, but its checked children still match.
  EXPECT_EQ(MatchFileType(u"in", rules.get()), 1);
  // A name longer than 255 characters matches neither itself nor its first 255 characters.
  EXPECT_EQ(MatchFolderName(AsciiToUtf16(longName.substr(0, 255)), rules.get()), 0);
  EXPECT_EQ(MatchFolderName(AsciiToUtf16(longName), rules.get()), 0);
  // Only 1 counts as checked.
  EXPECT_EQ(MatchFileType(u"two", rules.get()), 0);
  // Without image 0 an item is a file-type rule.
  EXPECT_EQ(MatchFolderName(u"Pic", rules.get()), 0);
  EXPECT_EQ(MatchRule(u"Pic", rules.get(), kRuleFileType), 1);
  // The later top-level element is a child of the root item when read, so it takes part.
  EXPECT_EQ(MatchFolderName(u"Other", rules.get()), 1);
}

TEST(RuleTree, onlyTheFirstTopLevelItemTakesPart) {
  // A root named "..." leaves its children at the top level.
  const Scheme scheme = ReadScheme(
      "<root name=\"...\"><item name=\"A\" checked=\"1\" image=\"0\"/>"
      "<item name=\"B\" checked=\"1\" image=\"0\"/></root>");
  ASSERT_EQ(scheme.nodes.size(), 2u);
  const RuleTreePtr rules(BuildRuleTree(scheme));
  EXPECT_EQ(MatchFolderName(u"A", rules.get()), 1);
  EXPECT_EQ(MatchFolderName(u"B", rules.get()), 0);
  const RuleTreePtr second(BuildRuleTree(scheme, 1));
  EXPECT_EQ(MatchFolderName(u"B", second.get()), 1);
  EXPECT_EQ(second->node, 1);
}

TEST(RuleTree, emptySchemeGivesNoSnapshot) {
  EXPECT_EQ(BuildRuleTree(Scheme()), nullptr);
  EXPECT_EQ(BuildRuleTree(ReadScheme(DefaultSchemeBytes()), 51), nullptr);
  EXPECT_EQ(MatchFileType(u"obj", nullptr), 0);
  RuleNode* none = nullptr;
  FreeRuleTree(none);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace tamsor
