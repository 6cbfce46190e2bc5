// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/scheme_editor.h"
#include "platform/text.h"
#include "scheme/default_scheme.h"

namespace tamsor {
namespace {

// Finds the first item with this text, in display order.
NodeId FindItem(const SchemeEditor& tree, std::u16string_view text, NodeId under = kNoNode) {
  NodeId found = kNoNode;
  // The start item is visited too, so searching from the root can return the root itself.
  const NodeId start = under == kNoNode ? tree.GetRootItem() : under;
  tree.VisitInOrder(start, [&](NodeId h, int depth) {
    // The walk is not cut short at a match; the kNoNode test keeps the first one. The comparison
    // is case-sensitive, which keeps "Debug" and "debug" apart.
    if (found == kNoNode && depth >= 0 && tree.ItemTextRef(h) == text) found = h;
  });
  return found;
}

// Checks and open changes share one list, so a test can assert both their order and that nothing
// else was sent. Selections are kept apart and do not disturb those counts.
class RecordingListener : public SchemeEditorListener {
 public:
  void OnCheckClicked(SchemeEditor&, NodeId item, int check) override {
    messages.push_back({Message::kCheck, item, check});
  }
  void OnOpenChanged(SchemeEditor&, NodeId item, bool open) override {
    messages.push_back({Message::kOpen, item, open ? 1 : 0});
  }
  void OnSelChanged(SchemeEditor&, NodeId node) override { selections.push_back(node); }
  struct Message {
    enum Kind { kCheck, kOpen } kind;
    NodeId item;
    // The new check value for kCheck; 1 for opened and 0 for closed for kOpen.
    int value;
  };
  std::vector<Message> messages;
  std::vector<NodeId> selections;
};

class DefaultSchemeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareSchemeEditor(tree);
    tree.LoadDefaultScheme();
    // Attached after loading, so the lists hold only what the test itself causes.
    tree.SetListener(&listener);
  }
  // Names such as *.exe occur in more than one folder; `under` picks the branch to search. A
  // failed lookup is recorded but does not stop the test, which goes on with kNoNode.
  NodeId Item(std::u16string_view text, std::u16string_view under = {}) {
    const NodeId parent = under.empty() ? kNoNode : FindItem(tree, under);
    const NodeId h = FindItem(tree, text, parent);
    EXPECT_NE(h, kNoNode) << Utf16ToUtf8(text);
    return h;
  }
  SchemeEditor tree;
  RecordingListener listener;
};

// A folder with only some of its items checked reads 0 just like an unchecked one; only the
// picture tells the two apart.
TEST_F(DefaultSchemeTree, loadsFiftyOneItemsWithTheirChecksAndPictures) {
  EXPECT_EQ(tree.GetCount(), 51);
  struct Case {
    const char16_t* text;
    int check;           // GetNodeCheck
    BoxPicture picture;  // BoxPictureOf
  };
  const Case cases[] = {
      {u"Project", 0, kBoxPartial}, {u"Debug", 1, kBoxChecked},   {u"Release", 0, kBoxPartial},
      {u"debug", 1, kBoxChecked},   {u"release", 0, kBoxPartial}, {u"res", 0, kBoxUnchecked},
      {u"*.aps", 1, kBoxChecked},   {u"*.cpp", 0, kBoxUnchecked},
  };
  for (const Case& c : cases) {
    const NodeId h = Item(c.text);
    EXPECT_EQ(tree.GetNodeCheck(h), c.check) << Utf16ToUtf8(c.text);
    EXPECT_EQ(tree.BoxPictureOf(h), c.picture) << Utf16ToUtf8(c.text);
    // The stored picture has to agree with the computed one after a load. The two can differ
    // later, as after a deletion.
    EXPECT_EQ(tree.ShownBox(h), c.picture);
  }
  const NodeRecord* project = tree.GetNodeData(tree.GetRootItem());
  // Descendants leave out the item itself: 51 items less the root.
  EXPECT_EQ(project->descendants, 50);
  // Debug (1 + 10), Release's 9, debug (1 + 3), release's 1 and the seven checked top files.
  EXPECT_EQ(project->checkedDescendants, 11 + 9 + 4 + 1 + 7);
}

// Release starts with nine of its ten file types checked, so *.exe is the last one missing.
TEST_F(DefaultSchemeTree, checkingTheLastUncheckedFileTypeChecksItsFolder) {
  const NodeId release = Item(u"Release");
  const NodeId exe = Item(u"*.exe", u"Release");
  const int before = tree.GetNodeData(tree.GetRootItem())->checkedDescendants;

  tree.SetNodeCheck(exe, 1);

  EXPECT_EQ(tree.GetNodeData(release)->checked, 1);
  EXPECT_EQ(tree.BoxPictureOf(release), kBoxChecked);
  EXPECT_EQ(tree.GetNodeCheck(release), 1);
  // Two more are checked: *.exe, and Release, which became whole through it.
  EXPECT_EQ(tree.GetNodeData(tree.GetRootItem())->checkedDescendants, before + 2);
  // Only the item that was set is announced; the change it causes in the folder above is not.
  ASSERT_EQ(listener.messages.size(), 1u);
  EXPECT_EQ(listener.messages[0].kind, RecordingListener::Message::kCheck);
  EXPECT_EQ(listener.messages[0].item, exe);
  EXPECT_EQ(listener.messages[0].value, 1);
}

TEST_F(DefaultSchemeTree, clickingAPartlyCheckedFolderChecksThenUnchecksItsBranch) {
  const NodeId release = Item(u"Release");
  // Works from the stored flag, which is 0 for a partly checked folder, so the first toggle checks
  // the whole branch and the second clears it.
  const auto toggle = [&](NodeId h) { tree.SetNodeCheck(h, tree.GetNodeData(h)->checked ? 0 : 1); };
  toggle(release);
  for (NodeId c = tree.GetChildItem(release); c; c = tree.GetNextSiblingItem(c)) {
    EXPECT_EQ(tree.GetNodeCheck(c), 1);
  }
  EXPECT_EQ(tree.GetNodeCheck(release), 1);
  toggle(release);
  for (NodeId c = tree.GetChildItem(release); c; c = tree.GetNextSiblingItem(c)) {
    EXPECT_EQ(tree.GetNodeCheck(c), 0);
  }
  EXPECT_EQ(tree.BoxPictureOf(release), kBoxUnchecked);
  // Project lost Release's ten children and Release itself, then nothing else changed.
  const NodeRecord* project = tree.GetNodeData(tree.GetRootItem());
  // From 32 at load the count rises to 34 with *.exe and Release checked, then falls by 11 to 23.
  EXPECT_EQ(project->checkedDescendants, 11 + 4 + 1 + 7);
}

TEST_F(DefaultSchemeTree, insertingAnUncheckedItemUnderACheckedFolderMakesItPartial) {
  const NodeId debug = Item(u"Debug");
  const int before = tree.GetNodeData(tree.GetRootItem())->checkedDescendants;
  ASSERT_NE(tree.InsertNode(u"*.tlog", kImageFileType, kImageFileType, debug), kNoNode);
  EXPECT_EQ(tree.GetNodeCheck(debug), 0);
  EXPECT_EQ(tree.BoxPictureOf(debug), kBoxPartial);
  // The new item is unchecked and adds nothing; the one lost is Debug, which is no longer whole.
  EXPECT_EQ(tree.GetNodeData(tree.GetRootItem())->checkedDescendants, before - 1);
}

TEST_F(DefaultSchemeTree, deletingTheOnlyUncheckedChildChangesTheReadCheckAtOnce) {
  const NodeId release = Item(u"release");
  const NodeId exe = Item(u"*.exe", u"release");
  ASSERT_TRUE(tree.DeleteNode(exe));
  // The check is worked out from the descendants when read, and the one that remains is checked.
  EXPECT_EQ(tree.GetNodeCheck(release), 1);
  // The stored flag and picture follow only at the next recomputation.
  EXPECT_EQ(tree.GetNodeData(release)->checked, 0);
  EXPECT_EQ(tree.ShownBox(release), kBoxPartial);
}

TEST_F(DefaultSchemeTree, deletedHandlesAreNoneForEveryOperation) {
  const NodeId debug = Item(u"Debug");
  const NodeId dep = Item(u"*.dep", u"Debug");
  ASSERT_TRUE(tree.DeleteNode(debug));
  // Debug goes with its ten children: 51 - 11.
  EXPECT_EQ(tree.GetCount(), 40);
  // New items may reuse the storage, never the handles.
  for (int i = 0; i < 20; ++i) tree.InsertNode(u"x", 0, 0);
  for (const NodeId stale : {debug, dep}) {
    EXPECT_FALSE(tree.IsValid(stale));
    EXPECT_EQ(tree.GetNodeData(stale), nullptr);
    EXPECT_EQ(tree.GetItemText(stale), u"");
    EXPECT_EQ(tree.GetChildItem(stale), kNoNode);
    EXPECT_EQ(tree.GetParentItem(stale), kNoNode);
    EXPECT_EQ(tree.GetNextNodeInOrder(stale), kNoNode);
    EXPECT_FALSE(tree.DeleteNode(stale));
    EXPECT_FALSE(tree.ExpandNode(stale, ExpandAction::kExpand));
    EXPECT_FALSE(tree.SetNodeText(stale, u"y"));
    // A stale parent is refused; the item does not end up at the top level instead.
    EXPECT_EQ(tree.InsertNode(u"child", 0, 0, stale), kNoNode);
    // These two calls return nothing to test. They must simply have no effect, which for the
    // selection can be seen in the next line.
    tree.SetNodeCheck(stale, 1);
    tree.SelectNode(stale);
    EXPECT_NE(tree.GetSelectedItem(), stale);
  }
  tree.DeleteAllNodes();
  EXPECT_FALSE(tree.IsValid(dep));
  EXPECT_EQ(tree.GetCount(), 0);
}

TEST_F(DefaultSchemeTree, deletingTheSelectedItemMovesTheSelectionToANeighbour) {
  const NodeId debug = Item(u"Debug");
  const NodeId release = Item(u"Release");
  // The selected item lies inside the branch to be deleted, not at its top, so the selection has
  // to leave the whole branch.
  tree.SelectNode(Item(u"*.obj", u"Debug"));
  tree.DeleteNode(debug);
  EXPECT_EQ(tree.GetSelectedItem(), release);
}

TEST(SchemeTree, checkValuesOfSpecialItems) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  NodeRecord checked2;
  checked2.checked = 2;
  // One request is reused for the insertions below, so parent and text keep their last values
  // until they are set again.
  NodeInsert insert;
  insert.text = u"Top";
  const NodeId top = tree.InsertNode(insert, nullptr);
  insert.parent = top;
  insert.text = u"*.two";
  const NodeId two = tree.InsertNode(insert, &checked2);
  // A stored 2 counts as checked above it and is reported as it is.
  EXPECT_EQ(tree.GetNodeCheck(two), 2);
  EXPECT_EQ(tree.BoxPictureOf(two), kBoxChecked);
  // Top's only descendant counts as checked, so Top does too, although it was inserted unchecked.
  EXPECT_EQ(tree.GetNodeCheck(top), 1);

  // A folder whose only descendants are separators reads 0 and shows unchecked.
  insert.parent = kTopLevel;
  insert.text = u"Seps";
  const NodeId seps = tree.InsertNode(insert, nullptr);
  NodeRecord sep;
  sep.separator = 1;
  insert.parent = seps;
  const NodeId line = tree.InsertNode(insert, &sep);
  // Inserting a separator does not count it; whoever inserts it must add it to each ancestor, here
  // just one.
  tree.AddToSeparatorCount(seps, +1);
  // One descendant less one separator leaves nothing that could be checked, and that must not read
  // as "all checked".
  EXPECT_EQ(tree.GetNodeCheck(seps), 0);
  EXPECT_EQ(tree.BoxPictureOf(seps), kBoxUnchecked);

  // Separators and disabled items ignore the user's check, and nothing is sent.
  RecordingListener listener;
  tree.SetListener(&listener);
  NodeRecord disabled;
  disabled.enabled = 0;
  insert.parent = kTopLevel;
  const NodeId off = tree.InsertNode(insert, &disabled);
  EXPECT_EQ(tree.BoxPictureOf(off), kBoxUnchecked.Disabled());
  tree.SetNodeCheck(line, 1);
  tree.SetNodeCheck(off, 1);
  // The item's own flag is looked at, since a disabled item could otherwise hide a changed value
  // behind its picture.
  EXPECT_EQ(tree.GetNodeData(off)->checked, 0);
  EXPECT_TRUE(listener.messages.empty());

  // A disabled item cannot be selected; the selection stays.
  tree.SelectNode(top);
  tree.SelectNode(off);
  EXPECT_EQ(tree.GetSelectedItem(), top);

  // Without check boxes every item reads 0.
  tree.EnableCheckBoxes(false);
  EXPECT_EQ(tree.GetNodeCheck(two), 0);
  EXPECT_EQ(tree.GetNodeCheck(top), 0);
}

TEST(SchemeTree, expandNotifiesOnlyWhenTheOpenFlagChanges) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  RecordingListener listener;
  tree.SetListener(&listener);
  const NodeId top = tree.InsertNode(u"Top", 0, 0);
  const NodeId leaf = tree.InsertNode(u"*.a", 2, 2, top);

  // An item without children cannot be opened: the call fails, the flag stays 0 and the listener
  // hears nothing.
  EXPECT_FALSE(tree.ExpandNode(leaf, ExpandAction::kExpand));
  EXPECT_EQ(tree.GetNodeData(leaf)->open, 0);
  EXPECT_TRUE(listener.messages.empty());

  EXPECT_TRUE(tree.ExpandNode(top, ExpandAction::kExpand));
  EXPECT_TRUE(tree.IsExpanded(top));
  // Expanding an open item succeeds but is silent, so the three successful calls give two
  // messages: open, then closed by the toggle.
  EXPECT_TRUE(tree.ExpandNode(top, ExpandAction::kExpand));
  EXPECT_TRUE(tree.ExpandNode(top, ExpandAction::kToggle));
  EXPECT_FALSE(tree.IsExpanded(top));
  ASSERT_EQ(listener.messages.size(), 2u);
  EXPECT_EQ(listener.messages[0].kind, RecordingListener::Message::kOpen);
  EXPECT_EQ(listener.messages[0].value, 1);
  EXPECT_EQ(listener.messages[1].value, 0);
}

// The items are inserted out of order: b, then a before it, d at the end, and c after b, which
// gives abcd.
TEST(SchemeTree, insertPositionsFollowTheInsertAfterItem) {
  SchemeEditor tree;
  const NodeId b = tree.InsertNode(u"b", 0, 0);
  tree.InsertNode(u"a", 0, 0, kTopLevel, kInsertFirst);
  const NodeId d = tree.InsertNode(u"d", 0, 0);
  tree.InsertNode(u"c", 0, 0, kTopLevel, b);
  std::u16string order;
  for (NodeId h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
    order += tree.GetItemText(h);
  }
  EXPECT_EQ(order, u"abcd");
  // Rows count from 0 among siblings, so the fourth item is in row 3.
  EXPECT_EQ(tree.GetItemRow(d), 3);
  // kNoNode as the parent stands for the top level; index 2 is c, the item after b.
  EXPECT_EQ(tree.GetChildAt(kNoNode, 2), tree.GetNextSiblingItem(b));
  // An insert-after item under another parent is refused.
  const NodeId child = tree.InsertNode(u"x", 0, 0, b);
  // `child` lies under b while the requested parent is d.
  EXPECT_EQ(tree.InsertNode(u"y", 0, 0, d, child), kNoNode);
}

}  // namespace
}  // namespace tamsor
