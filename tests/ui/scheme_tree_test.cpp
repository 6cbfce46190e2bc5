// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "ui/scheme_tree.h"

namespace tamsor {
namespace {

// Finds the first item with this text, in display order.
HTREEITEM FindItem(const CSchemeTree& tree, std::u16string_view text, HTREEITEM under = kNoItem) {
  HTREEITEM found = kNoItem;
  const HTREEITEM start = under == kNoItem ? tree.GetRootItem() : under;
  // The lambda returns nothing, so it has no way to end the visit at a match. The test on found
  // keeps the first hit and lets later items with the same text pass.
  tree.VisitInOrder(start, [&](HTREEITEM h, int depth) {
    if (found == kNoItem && depth >= 0 && tree.ItemTextRef(h) == text) found = h;
  });
  return found;
}

// Keeps what the tree sends in order of arrival, so a test can check how many messages came and in
// which order. Every message is answered with 0.
class RecordingListener : public ISchemeTreeListener {
 public:
  long OnTreeMessage(CSchemeTree&, SchemeTreeMessage msg, HTREEITEM item, long value) override {
    messages.push_back({msg, item, value});
    return 0;
  }
  void OnSelChanged(CSchemeTree&, HTREEITEM hNew) override { selections.push_back(hNew); }
  struct Message {
    SchemeTreeMessage msg;
    HTREEITEM item;
    long value;
  };
  std::vector<Message> messages;
  std::vector<HTREEITEM> selections;
};

class DefaultSchemeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareSchemeTree(tree);
    ASSERT_EQ(tree.LoadSchemeResource(kDefaultSchemeResourceId, kDefaultSchemeResourceType), 1);
    // The listener is attached after the load, so a test sees only what its own calls send and can
    // count messages from zero.
    tree.SetListener(&listener);
  }
  // Texts are compared exactly, so u"Debug" and u"debug" are different items. The under text picks
  // a branch where a file type such as *.exe occurs in several folders. A missing item fails the
  // test but does not stop it.
  HTREEITEM Item(std::u16string_view text, std::u16string_view under = {}) {
    const HTREEITEM parent = under.empty() ? kNoItem : FindItem(tree, under);
    const HTREEITEM h = FindItem(tree, text, parent);
    EXPECT_NE(h, kNoItem) << Utf16ToUtf8(text);
    return h;
  }
  CSchemeTree tree;
  RecordingListener listener;
};

TEST_F(DefaultSchemeTree, loadsFiftyOneItemsWithTheirChecksAndPictures) {
  EXPECT_EQ(tree.GetCount(), 51);
  struct Case {
    const char16_t* text;
    int check;    // GetNodeCheck
    int picture;  // GetStateImageIndex
  };
  // The check value alone cannot tell a partial item from an unchecked one: Release and res both
  // read 0, and only the picture separates them.
  const Case cases[] = {
      {u"Project", 0, kStatePartial}, {u"Debug", 1, kStateChecked},
      {u"Release", 0, kStatePartial}, {u"debug", 1, kStateChecked},
      {u"release", 0, kStatePartial}, {u"res", 0, kStateUnchecked},
      {u"*.aps", 1, kStateChecked},   {u"*.cpp", 0, kStateUnchecked},
  };
  for (const Case& c : cases) {
    const HTREEITEM h = Item(c.text);
    EXPECT_EQ(tree.GetNodeCheck(h), c.check) << Utf16ToUtf8(c.text);
    EXPECT_EQ(tree.GetStateImageIndex(h), c.picture) << Utf16ToUtf8(c.text);
    // The state picture's index lies in the item state from bit 12 up, so mask and shift must give
    // the same number as GetStateImageIndex.
    EXPECT_EQ(tree.GetItemState(h, TVIS_STATEIMAGEMASK) >> 12, unsigned(c.picture));
  }
  const SCHEMETREEDATA* project = tree.GetNodeData(tree.GetRootItem());
  // The item itself is not among its descendants: 51 items less Project leaves 50.
  EXPECT_EQ(project->nDescendants, 50);
  // Debug (1 + 10), Release's 9, debug (1 + 3), release's 1 and the seven checked top files.
  EXPECT_EQ(project->nCheckedDescendants, 11 + 9 + 4 + 1 + 7);
}

TEST_F(DefaultSchemeTree, checkingTheLastUncheckedFileTypeChecksItsFolder) {
  const HTREEITEM release = Item(u"Release");
  const HTREEITEM exe = Item(u"*.exe", u"Release");
  const int before = tree.GetNodeData(tree.GetRootItem())->nCheckedDescendants;

  tree.SetNodeCheck(exe, 1);

  EXPECT_EQ(tree.GetNodeData(release)->fChecked, 1);
  EXPECT_EQ(tree.GetStateImageIndex(release), kStateChecked);
  EXPECT_EQ(tree.GetNodeCheck(release), 1);
  // Two more are checked, not one: *.exe, and Release, which follows once its last child is
  // checked. Starting from the loaded scheme, the count goes from 32 to 34.
  EXPECT_EQ(tree.GetNodeData(tree.GetRootItem())->nCheckedDescendants, before + 2);
  // One click gives one message, for the item clicked; Release changes along with it but sends
  // none. The size is asserted because the lines below index the vector.
  ASSERT_EQ(listener.messages.size(), 1u);
  EXPECT_EQ(listener.messages[0].msg, SchemeTreeMessage::kCheckboxClicked);
  EXPECT_EQ(listener.messages[0].item, exe);
  EXPECT_EQ(listener.messages[0].value, 1);
}

TEST_F(DefaultSchemeTree, clickingAPartlyCheckedFolderChecksThenUnchecksItsBranch) {
  const HTREEITEM release = Item(u"Release");
  // Flips by the stored flag, not the picture. A partial folder stores 0, so the first toggle
  // checks the whole branch and the second, finding 1, unchecks it.
  const auto toggle = [&](HTREEITEM h) {
    tree.SetNodeCheck(h, tree.GetNodeData(h)->fChecked ? 0 : 1);
  };
  toggle(release);
  for (HTREEITEM c = tree.GetChildItem(release); c; c = tree.GetNextSiblingItem(c)) {
    EXPECT_EQ(tree.GetNodeCheck(c), 1);
  }
  EXPECT_EQ(tree.GetNodeCheck(release), 1);
  toggle(release);
  for (HTREEITEM c = tree.GetChildItem(release); c; c = tree.GetNextSiblingItem(c)) {
    EXPECT_EQ(tree.GetNodeCheck(c), 0);
  }
  EXPECT_EQ(tree.GetStateImageIndex(release), kStateUnchecked);
  // Project lost Release's ten children and Release itself, then nothing else changed.
  const SCHEMETREEDATA* project = tree.GetNodeData(tree.GetRootItem());
  // With Release's branch fully checked the count is 34: the 32 from loading, the tenth child and
  // Release. Unchecking takes those eleven away and leaves 23.
  EXPECT_EQ(project->nCheckedDescendants, 11 + 4 + 1 + 7);
}

TEST_F(DefaultSchemeTree, insertingAnUncheckedItemUnderACheckedFolderMakesItPartial) {
  const HTREEITEM debug = Item(u"Debug");
  const int before = tree.GetNodeData(tree.GetRootItem())->nCheckedDescendants;
  ASSERT_NE(tree.InsertNode(u"*.tlog", kImageFileType, kImageFileType, debug), kNoItem);
  EXPECT_EQ(tree.GetNodeCheck(debug), 0);
  EXPECT_EQ(tree.GetStateImageIndex(debug), kStatePartial);
  // Debug alone leaves the count, as it is now partial. Its ten checked children still count and
  // the new unchecked item never did, so 32 becomes 31.
  EXPECT_EQ(tree.GetNodeData(tree.GetRootItem())->nCheckedDescendants, before - 1);
}

TEST_F(DefaultSchemeTree, deletingTheOnlyUncheckedChildChangesTheReadCheckAtOnce) {
  const HTREEITEM release = Item(u"release");
  const HTREEITEM exe = Item(u"*.exe", u"release");
  ASSERT_EQ(tree.DeleteNode(exe), 1);
  // With *.exe gone the one child left is checked. GetNodeCheck answers from the children as they
  // are now, so it already reads 1 while the stored data below lags behind.
  EXPECT_EQ(tree.GetNodeCheck(release), 1);
  // The stored flag and picture follow only at the next recomputation.
  EXPECT_EQ(tree.GetNodeData(release)->fChecked, 0);
  EXPECT_EQ(tree.GetItemState(release, TVIS_STATEIMAGEMASK) >> 12, unsigned(kStatePartial));
}

TEST_F(DefaultSchemeTree, deletedHandlesAreNoneForEveryOperation) {
  const HTREEITEM debug = Item(u"Debug");
  const HTREEITEM dep = Item(u"*.dep", u"Debug");
  ASSERT_EQ(tree.DeleteNode(debug), 1);
  // Deleting Debug takes its ten children along: 51 - 11 = 40.
  EXPECT_EQ(tree.GetCount(), 40);
  // New items may reuse the storage, never the handles.
  for (int i = 0; i < 20; ++i) tree.InsertNode(u"x", 0, 0);
  // Both kinds of stale handle are tried: debug, which was deleted by name, and dep, which went
  // with its parent.
  for (const HTREEITEM stale : {debug, dep}) {
    EXPECT_FALSE(tree.IsValid(stale));
    EXPECT_EQ(tree.GetNodeData(stale), nullptr);
    EXPECT_EQ(tree.GetItemText(stale), u"");
    EXPECT_EQ(tree.GetChildItem(stale), kNoItem);
    EXPECT_EQ(tree.GetParentItem(stale), kNoItem);
    EXPECT_EQ(tree.GetNextNodeInOrder(stale), kNoItem);
    EXPECT_EQ(tree.DeleteNode(stale), 0);
    EXPECT_EQ(tree.ExpandNode(stale, TVE_EXPAND), 0);
    EXPECT_EQ(tree.SetNodeText(stale, u"y"), 0);
    EXPECT_EQ(tree.InsertNode(u"child", 0, 0, stale), kNoItem);
    // These two calls return nothing, so it is enough that they do no harm; the selection must not
    // end on the dead handle.
    tree.SetNodeCheck(stale, 1);
    tree.SelectNode(stale);
    EXPECT_NE(tree.GetSelectedItem(), stale);
  }
  tree.DeleteAllNodes();
  EXPECT_FALSE(tree.IsValid(dep));
  EXPECT_EQ(tree.GetCount(), 0);
}

TEST_F(DefaultSchemeTree, deletingTheSelectedItemMovesTheSelectionToANeighbour) {
  const HTREEITEM debug = Item(u"Debug");
  const HTREEITEM release = Item(u"Release");
  // The selected item is a child of the one deleted, so the selection has to leave the whole
  // branch, not just step to the next file type inside Debug.
  tree.SelectNode(Item(u"*.obj", u"Debug"));
  tree.DeleteNode(debug);
  EXPECT_EQ(tree.GetSelectedItem(), release);
}

TEST(SchemeTree, checkValuesOfSpecialItems) {
  CSchemeTree tree;
  PrepareSchemeTree(tree);
  SCHEMETREEDATA checked2;
  checked2.fChecked = 2;
  TVINSERTSTRUCT tvis;
  tvis.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tvis.pszText = u"Top";
  const HTREEITEM top = tree.InsertNodeWithData(tvis, nullptr);
  // One tvis serves several inserts, so parent and text keep their last values until set again;
  // line and off below both still carry the text u"Seps".
  tvis.hParent = top;
  tvis.pszText = u"*.two";
  const HTREEITEM two = tree.InsertNodeWithData(tvis, &checked2);
  // A stored 2 counts as checked above it and is reported as it is.
  EXPECT_EQ(tree.GetNodeCheck(two), 2);
  EXPECT_EQ(tree.GetStateImageIndex(two), kStateChecked);
  EXPECT_EQ(tree.GetNodeCheck(top), 1);

  // A folder whose only descendants are separators reads 0 and shows unchecked.
  tvis.hParent = TVI_ROOT;
  tvis.pszText = u"Seps";
  const HTREEITEM seps = tree.InsertNodeWithData(tvis, nullptr);
  SCHEMETREEDATA sep;
  sep.fSeparator = 1;
  tvis.hParent = seps;
  const HTREEITEM line = tree.InsertNodeWithData(tvis, &sep);
  // The parent's separator count is raised by a call of its own after the insert. With it, seps
  // has one descendant and that one is a separator, which gives no check to read.
  tree.AddToSeparatorCount(seps, +1);
  EXPECT_EQ(tree.GetNodeCheck(seps), 0);
  EXPECT_EQ(tree.GetStateImageIndex(seps), kStateUnchecked);

  // Separators and disabled items ignore the user's check, and nothing is sent.
  RecordingListener listener;
  tree.SetListener(&listener);
  SCHEMETREEDATA disabled;
  disabled.fEnabled = 0;
  tvis.hParent = TVI_ROOT;
  const HTREEITEM off = tree.InsertNodeWithData(tvis, &disabled);
  // The disabled pictures lie kStateDisabled places after the ordinary ones, so an unchecked
  // disabled item adds the two numbers.
  EXPECT_EQ(tree.GetStateImageIndex(off), kStateUnchecked + kStateDisabled);
  tree.SetNodeCheck(line, 1);
  tree.SetNodeCheck(off, 1);
  EXPECT_EQ(tree.GetNodeData(off)->fChecked, 0);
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
  CSchemeTree tree;
  PrepareSchemeTree(tree);
  RecordingListener listener;
  tree.SetListener(&listener);
  const HTREEITEM top = tree.InsertNode(u"Top", 0, 0);
  const HTREEITEM leaf = tree.InsertNode(u"*.a", 2, 2, top);

  EXPECT_EQ(tree.ExpandNode(leaf, TVE_EXPAND), 0);
  EXPECT_EQ(tree.GetNodeData(leaf)->fOpen, 0);
  EXPECT_TRUE(listener.messages.empty());

  EXPECT_EQ(tree.ExpandNode(top, TVE_EXPAND), 1);
  EXPECT_TRUE(tree.IsExpanded(top));
  // Opening an open item still returns 1 but sends nothing. Three calls on top therefore give two
  // messages: value 1 for the opening and 0 for the closing by toggle.
  EXPECT_EQ(tree.ExpandNode(top, TVE_EXPAND), 1);
  EXPECT_EQ(tree.ExpandNode(top, TVE_TOGGLE), 1);
  EXPECT_FALSE(tree.IsExpanded(top));
  ASSERT_EQ(listener.messages.size(), 2u);
  EXPECT_EQ(listener.messages[0].msg, SchemeTreeMessage::kItemExpanded);
  EXPECT_EQ(listener.messages[0].value, 1);
  EXPECT_EQ(listener.messages[1].value, 0);
}

TEST(SchemeTree, insertPositionsFollowTheInsertAfterItem) {
  CSchemeTree tree;
  const HTREEITEM b = tree.InsertNode(u"b", 0, 0);
  tree.InsertNode(u"a", 0, 0, TVI_ROOT, TVI_FIRST);
  const HTREEITEM d = tree.InsertNode(u"d", 0, 0);
  tree.InsertNode(u"c", 0, 0, TVI_ROOT, b);
  std::u16string order;
  for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
    order += tree.GetItemText(h);
  }
  // Without a position an item goes last. The list grows as b, then ab by TVI_FIRST, then abd,
  // then abcd with c placed after b.
  EXPECT_EQ(order, u"abcd");
  EXPECT_EQ(tree.GetItemRow(d), 3);
  // Rows count from 0, and kNoItem as parent means the top level: index 2 is c, the sibling after
  // b.
  EXPECT_EQ(tree.GetChildAt(kNoItem, 2), tree.GetNextSiblingItem(b));
  // An insert-after item under another parent is refused.
  const HTREEITEM child = tree.InsertNode(u"x", 0, 0, b);
  EXPECT_EQ(tree.InsertNode(u"y", 0, 0, d, child), kNoItem);
}

}  // namespace
}  // namespace tamsor
