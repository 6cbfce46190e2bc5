// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "editor/scheme_editor.h"

#include <algorithm>
#include <utility>

namespace tamsor {

namespace {
// Keeps a scheme's rules as a tree of items in a slot array, linked by 1-based slot numbers where
// 0 means none, and hands out handles that stop matching once an item is removed. Insertions,
// deletions and checks walk up the parents to keep descendant counts, from which a folder's check
// and box picture follow. The observer hears about changes to the shown tree, and the listener
// about opening, selection and checks. While m_bulkDelete is set, GetNodeData returns null, which
// switches off record updates and the listener calls that depend on them.
const std::u16string kEmptyText;
}

SchemeEditor::SchemeEditor() = default;

SchemeEditor::~SchemeEditor() {
  // Records go with their slots; the flag keeps any observer from reading them meanwhile.
  m_bulkDelete = true;
  m_observer = nullptr;
  m_listener = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Handles and links

SchemeEditor::Slot* SchemeEditor::Find(NodeId h) {
  return const_cast<Slot*>(static_cast<const SchemeEditor*>(this)->Find(h));
}

// A handle holds the 1-based slot number in its low 32 bits and the slot's generation in the high
// 32: 0x0000000300000005 is m_slots[4] in generation 3. RemoveItem raises the generation, so an
// old handle does not match a new item that reuses the slot.
const SchemeEditor::Slot* SchemeEditor::Find(NodeId h) const {
  const auto index = static_cast<std::uint32_t>(h);
  const auto gen = static_cast<std::uint32_t>(h >> 32);
  if (index == 0 || index > m_slots.size()) return nullptr;
  const Slot& s = m_slots[index - 1];
  return s.live && s.gen == gen ? &s : nullptr;
}

// Expects 0 or the number of an existing slot; it checks neither the range nor whether the slot is
// live.
NodeId SchemeEditor::HandleOf(std::uint32_t ref) const {
  if (ref == 0) return kNoNode;
  return (NodeId{m_slots[ref - 1].gen} << 32) | ref;
}

bool SchemeEditor::IsValid(NodeId item) const {
  return Find(item) != nullptr;
}

NodeId SchemeEditor::GetRootItem() const {
  return HandleOf(m_firstTop);
}

NodeId SchemeEditor::GetChildItem(NodeId item) const {
  if (item == kNoNode || item == kTopLevel) return HandleOf(m_firstTop);
  const Slot* s = Find(item);
  return s ? HandleOf(s->firstChild) : kNoNode;
}

NodeId SchemeEditor::GetLastChildItem(NodeId item) const {
  if (item == kNoNode || item == kTopLevel) return HandleOf(m_lastTop);
  const Slot* s = Find(item);
  return s ? HandleOf(s->lastChild) : kNoNode;
}

NodeId SchemeEditor::GetNextSiblingItem(NodeId item) const {
  const Slot* s = Find(item);
  return s ? HandleOf(s->next) : kNoNode;
}

NodeId SchemeEditor::GetPrevSiblingItem(NodeId item) const {
  const Slot* s = Find(item);
  return s ? HandleOf(s->prev) : kNoNode;
}

NodeId SchemeEditor::GetParentItem(NodeId item) const {
  const Slot* s = Find(item);
  return s ? HandleOf(s->parent) : kNoNode;
}

NodeId SchemeEditor::GetSelectedItem() const {
  return Find(m_selected) ? m_selected : kNoNode;
}

bool SchemeEditor::ItemHasChildren(NodeId item) const {
  const Slot* s = Find(item);
  return s && s->firstChild != 0;
}

int SchemeEditor::GetNodeLevel(NodeId item) const {
  const Slot* s = Find(item);
  if (!s) return -1;
  int level = 0;
  for (std::uint32_t p = s->parent; p != 0; p = m_slots[p - 1].parent) ++level;
  return level;
}

// Pre-order step: the first child, else the next sibling, else the next sibling of the nearest
// ancestor that has one. After the last item of the tree the climb ends at a top item and gives
// kNoNode.
NodeId SchemeEditor::GetNextNodeInOrder(NodeId item) const {
  const Slot* s = Find(item);
  if (!s) return kNoNode;
  if (s->firstChild) return HandleOf(s->firstChild);
  for (;;) {
    if (s->next) return HandleOf(s->next);
    if (!s->parent) return kNoNode;
    s = &m_slots[s->parent - 1];
  }
}

// Counts back through the previous siblings, so the cost grows with the row.
int SchemeEditor::GetItemRow(NodeId item) const {
  const Slot* s = Find(item);
  if (!s) return -1;
  int row = 0;
  for (std::uint32_t p = s->prev; p != 0; p = m_slots[p - 1].prev) ++row;
  return row;
}

NodeId SchemeEditor::GetChildAt(NodeId parent, int row) const {
  if (row < 0) return kNoNode;
  NodeId h = GetChildItem(parent);
  if (parent != kNoNode && parent != kTopLevel && !Find(parent)) return kNoNode;
  for (int i = 0; i < row && h != kNoNode; ++i) h = GetNextSiblingItem(h);
  return h;
}

int SchemeEditor::GetChildCount(NodeId parent) const {
  if (parent == kNoNode || parent == kTopLevel) return m_topCount;
  const Slot* s = Find(parent);
  return s ? s->childCount : 0;
}

std::u16string SchemeEditor::GetItemText(NodeId item) const {
  return ItemTextRef(item);
}

// The reference points into the item's slot, so use it before the tree changes; an unknown item
// gives the shared empty string.
const std::u16string& SchemeEditor::ItemTextRef(NodeId item) const {
  const Slot* s = Find(item);
  return s ? s->text : kEmptyText;
}

bool SchemeEditor::GetItemImage(NodeId item, int& image, int& selectedImage) const {
  const Slot* s = Find(item);
  if (!s) return false;
  image = s->image;
  selectedImage = s->selectedImage;
  return true;
}

bool SchemeEditor::SetItemImage(NodeId item, int image, int selectedImage) {
  Slot* s = Find(item);
  if (!s) return false;
  s->image = image;
  s->selectedImage = selectedImage;
  if (m_observer) m_observer->OnItemChanged(item);
  return true;
}

BoxPicture SchemeEditor::ShownBox(NodeId item) const {
  const Slot* s = Find(item);
  return s ? s->box : kBoxNone;
}

// Changes the picture alone; the check in the item's record and the ancestors' counts stay as they
// are.
bool SchemeEditor::ShowBox(NodeId item, BoxPicture picture) {
  Slot* s = Find(item);
  if (!s) return false;
  s->box = picture;
  if (m_observer) m_observer->OnItemChanged(item);
  return true;
}

bool SchemeEditor::IsExpanded(NodeId item) const {
  const Slot* s = Find(item);
  return s && s->expanded;
}

// Pre-order walk of the subtree under top (top included) without recursion, so the depth of a
// scheme never costs stack. `fn(item)` returns whether to go below the item.
template <class Fn>
void SchemeEditor::WalkSubtree(NodeId top, Fn fn) {
  if (!Find(top)) return;
  NodeId h = top;
  while (h != kNoNode) {
    // The item's links are read again after `fn` returns, so `fn` may change its state but must
    // not remove it.
    const bool descend = fn(h);
    NodeId child = descend ? GetChildItem(h) : kNoNode;
    if (child != kNoNode) {
      h = child;
      continue;
    }
    // Climb until a next sibling exists, without leaving the subtree.
    while (h != top) {
      const NodeId next = GetNextSiblingItem(h);
      if (next != kNoNode) break;
      h = GetParentItem(h);
    }
    // The climb stops either at top, which ends the walk, or at an item that has a next sibling.
    // For T with children A and B, and C under A, the order is T, A, C, B: after C it climbs to A
    // and moves on to B.
    h = h == top ? kNoNode : GetNextSiblingItem(h);
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

void SchemeEditor::InitTree(bool checkBoxes) {
  // Set before DeleteAllNodes so that the collapse and selection it starts with find no records
  // and the listener is not called.
  m_bulkDelete = true;
  DeleteAllNodes();
  m_checkBoxes = checkBoxes;
  m_smartCheck = false;
  m_selectOnCheck = true;
  m_bulkDelete = false;
}

void PrepareSchemeEditor(SchemeEditor& tree) {
  tree.SetImageList(kSchemeImageCount);
  // InitTree empties the tree and clears smart checking, so it has to come before
  // EnableSmartCheck.
  tree.InitTree(true);
  tree.EnableCheckBoxes(true);
  tree.EnableSmartCheck(true);
  tree.EnableImages(true);
}

// ---------------------------------------------------------------------------------------------
// Insertion and deletion

NodeId SchemeEditor::InsertNode(std::u16string_view text, int image, int selectedImage,
                                NodeId parent, NodeId after) {
  NodeInsert insert;
  insert.parent = parent;
  insert.after = after;
  insert.text = std::u16string(text);
  insert.image = image;
  insert.selectedImage = selectedImage;
  return InsertNode(insert, nullptr);
}

// Refuses a stale parent, or an `after` that is not a child of that parent, before anything has
// changed. Then it links a slot between its neighbours and, under smart checking, brings the
// ancestors' counts up to date.
NodeId SchemeEditor::InsertNode(const NodeInsert& insert, const NodeRecord* model) {
  const bool top = insert.parent == kNoNode || insert.parent == kTopLevel;
  if (!top && !Find(insert.parent)) return kNoNode;
  const std::uint32_t parentRef = top ? 0 : static_cast<std::uint32_t>(insert.parent);

  // Where the new item goes: after `prevRef` (0: first).
  std::uint32_t prevRef = 0;
  if (insert.after == kInsertLast || insert.after == kNoNode) {
    prevRef = top ? m_lastTop : m_slots[parentRef - 1].lastChild;
  } else if (insert.after != kInsertFirst) {
    const Slot* after = Find(insert.after);
    if (!after || after->parent != parentRef) return kNoNode;
    prevRef = static_cast<std::uint32_t>(insert.after);
  }

  auto record = std::make_unique<NodeRecord>();
  // The model's counts, note and open state are not copied: the new item starts without children,
  // and a count taken over would be wrong from the start.
  if (model) {
    record->checked = model->checked;
    record->enabled = model->enabled;
    record->separator = model->separator;
    record->textColor = model->textColor;
    record->backColor = model->backColor;
    record->extras = model->extras;
  }
  int image = insert.image;
  int selected = insert.selectedImage;
  if (!m_images) image = selected = kNoImage;
  BoxPicture state = (record->checked != 0 && m_checkBoxes) ? kBoxChecked : kBoxUnchecked;
  if (record->enabled == 0) state = state.Disabled();

  std::uint32_t ref = 0;
  // A freed slot is reused with the generation RemoveItem gave it, which sets the new handle apart
  // from the old one.
  if (!m_free.empty()) {
    ref = m_free.back();
    m_free.pop_back();
  } else {
    m_slots.emplace_back();
    ref = static_cast<std::uint32_t>(m_slots.size());
  }
  const std::uint32_t nextRef =
      prevRef ? m_slots[prevRef - 1].next : (top ? m_firstTop : m_slots[parentRef - 1].firstChild);
  if (m_observer) {
    // The row is worked out before linking, while the siblings still have their old places. Going
    // last takes the child count without walking the siblings; going after the item in row 1 gives
    // row 2.
    const int row = nextRef == 0 ? GetChildCount(top ? kNoNode : insert.parent)
                                 : (prevRef ? GetItemRow(HandleOf(prevRef)) + 1 : 0);
    m_observer->OnBeginInsert(top ? kNoNode : insert.parent, row);
  }

  // Taken only now, because adding a slot above may have moved the others.
  Slot& s = m_slots[ref - 1];
  s.live = true;
  s.parent = parentRef;
  s.prev = prevRef;
  s.next = nextRef;
  s.firstChild = s.lastChild = 0;
  s.childCount = 0;
  s.text = insert.text;
  s.image = image;
  s.selectedImage = selected;
  s.box = state;
  s.expanded = false;
  s.data = std::move(record);
  if (prevRef) {
    m_slots[prevRef - 1].next = ref;
  } else if (top) {
    m_firstTop = ref;
  } else {
    m_slots[parentRef - 1].firstChild = ref;
  }
  if (nextRef) {
    m_slots[nextRef - 1].prev = ref;
  } else if (top) {
    m_lastTop = ref;
  } else {
    m_slots[parentRef - 1].lastChild = ref;
  }
  if (top) {
    ++m_topCount;
  } else {
    ++m_slots[parentRef - 1].childCount;
  }
  ++m_count;
  const NodeId item = HandleOf(ref);
  if (m_observer) m_observer->OnEndInsert(item);

  // Each ancestor gains a descendant first, since AddToCheckedCount compares against the new
  // total. An unchecked child under a folder with 2 of 2 checked makes it 2 of 3; the folder loses
  // its own check, and `d` goes on to the next ancestor as -1.
  if (m_smartCheck && !m_bulkDelete) {
    int d = s.data->checked != 0 ? 1 : 0;
    for (std::uint32_t a = parentRef; a != 0; a = m_slots[a - 1].parent) {
      Slot& as = m_slots[a - 1];
      if (as.data) ++as.data->descendants;
      d = AddToCheckedCount(as, a, d);
    }
  }
  return item;
}

// Unlinks one item and frees its slot. It adjusts no ancestor's descendant counts and ignores
// children, so DeleteNode has to settle both before calling it.
void SchemeEditor::RemoveItem(NodeId item) {
  Slot* s = Find(item);
  if (!s) return;
  if (m_observer) m_observer->OnBeginRemove(item);
  const std::uint32_t ref = static_cast<std::uint32_t>(item);
  if (m_selected == item) {
    // As the tree view does: the selection moves to a neighbour, else to the parent.
    const std::uint32_t to = s->next ? s->next : (s->prev ? s->prev : s->parent);
    // Done while the links are still intact, and without SelectNode, so the listener is not told
    // about this move.
    m_selected = HandleOf(to);
  }
  if (s->prev) {
    m_slots[s->prev - 1].next = s->next;
  } else if (s->parent) {
    m_slots[s->parent - 1].firstChild = s->next;
  } else {
    m_firstTop = s->next;
  }
  if (s->next) {
    m_slots[s->next - 1].prev = s->prev;
  } else if (s->parent) {
    m_slots[s->parent - 1].lastChild = s->prev;
  } else {
    m_lastTop = s->prev;
  }
  if (s->parent) {
    --m_slots[s->parent - 1].childCount;
  } else {
    --m_topCount;
  }
  --m_count;
  s->live = false;
  s->text = std::u16string();
  s->data.reset();
  // From 0x7FFFFFFF the generation goes back to 1, skipping 0.
  if (++s->gen == 0x8000'0000U) s->gen = 1;
  m_free.push_back(ref);
  if (m_observer) {
    m_observer->OnEndRemove();
    // Sent after the removal is complete and whenever something is selected, even if the selection
    // did not move.
    if (m_selected != kNoNode) m_observer->OnSelectionChanged(m_selected);
  }
}

// An item with children goes to DeleteBranch, which calls back here for one childless item at a
// time, so the nesting stays shallow however deep the branch is.
bool SchemeEditor::DeleteNode(NodeId item) {
  Slot* s = Find(item);
  if (!s) return false;
  if (s->firstChild) {
    DeleteBranch(item);
    return true;
  }
  if (const NodeRecord* data = GetNodeData(item)) {
    for (std::uint32_t a = s->parent; a != 0; a = m_slots[a - 1].parent) {
      Slot& as = m_slots[a - 1];
      NodeRecord* ad = as.data.get();
      // Lowered before AddToCheckedCount compares the totals: when a folder with 3 of 3 checked
      // loses a checked child it becomes 2 of 2 and stays checked, whereas 2 of 3 would clear it.
      if (ad) ad->descendants = std::max(ad->descendants - 1, 0);
      if (data->checked != 0) AddToCheckedCount(as, a, -1);
      if (ad && data->separator != 0) {
        ad->separatorDescendants = std::max(ad->separatorDescendants - 1, 0);
      }
    }
  }
  RemoveItem(item);
  return true;
}

void SchemeEditor::DeleteBranch(NodeId item) {
  if (!Find(item)) return;
  // Post-order without recursion: go down to a leaf, delete it, continue with its next
  // sibling's deepest first descendant, or with its now childless parent.
  NodeId h = item;
  for (;;) {
    for (NodeId c = GetChildItem(h); c != kNoNode; c = GetChildItem(h)) h = c;
    if (h == item) {
      DeleteNode(h);
      return;
    }
    // Both are read before the deletion, because afterwards `h` no longer finds its slot.
    const NodeId next = GetNextSiblingItem(h);
    const NodeId parent = GetParentItem(h);
    DeleteNode(h);
    h = next != kNoNode ? next : parent;
  }
}

void SchemeEditor::DeleteAllNodes() {
  // Runs before the flag is set, so on a direct call the listener still hears of folders closing
  // and of the selection going to the first item.
  CollapseAll();
  // InitTree calls this with the flag already set, so the earlier value is put back instead of
  // false.
  const bool wasBulk = m_bulkDelete;
  m_bulkDelete = true;
  if (m_observer) m_observer->OnBeginReset();
  m_slots.clear();
  m_free.clear();
  m_firstTop = m_lastTop = 0;
  m_topCount = 0;
  m_count = 0;
  m_selected = kNoNode;
  if (m_observer) m_observer->OnEndReset();
  m_bulkDelete = wasBulk;
}

// ---------------------------------------------------------------------------------------------
// Expansion and selection

bool SchemeEditor::ExpandItem(NodeId item, ExpandAction action) {
  Slot* s = Find(item);
  if (!s || !s->firstChild) return false;
  bool open = s->expanded;
  // A collapse-reset would drop the children in a tree view; here it only collapses.
  switch (action) {
    case ExpandAction::kCollapse:
    case ExpandAction::kCollapseReset:
      open = false;
      break;
    case ExpandAction::kExpand:
      open = true;
      break;
    case ExpandAction::kToggle:
      open = !open;
      break;
  }
  if (open != s->expanded) {
    s->expanded = open;
    if (m_observer) m_observer->OnItemChanged(item);
  }
  return true;
}

// Two states are kept: `open` in the record, which changes only for an enabled item and is
// reported to the listener, and `expanded` in the slot, which ExpandItem changes for a disabled
// item too. A toggle flips each from its own value.
bool SchemeEditor::ExpandNode(NodeId item, ExpandAction action) {
  NodeRecord* data = GetNodeData(item);
  if (ItemHasChildren(item) && data && data->enabled) {
    const int old = data->open;
    if (action == ExpandAction::kCollapse || action == ExpandAction::kCollapseReset) {
      data->open = 0;
    } else if (action == ExpandAction::kExpand) {
      data->open = 1;
    } else if (action == ExpandAction::kToggle) {
      data->open = data->open ? 0 : 1;
    }
    if (data->open != old && m_listener) m_listener->OnOpenChanged(*this, item, data->open != 0);
  }
  return ExpandItem(item, action);
}

void SchemeEditor::ExpandBranch(NodeId item) {
  WalkSubtree(item, [this](NodeId h) {
    if (!ItemHasChildren(h)) return false;
    ExpandNode(h, ExpandAction::kExpand);
    return true;
  });
}

void SchemeEditor::CollapseBranch(NodeId item) {
  // Goes below an item only when its first child has children, as the dialog always did.
  WalkSubtree(item, [this](NodeId h) {
    if (!ItemHasChildren(h)) return false;
    ExpandNode(h, ExpandAction::kCollapse);
    return ItemHasChildren(GetChildItem(h));
  });
}

void SchemeEditor::CollapseAll() {
  for (NodeId h = GetRootItem(); h != kNoNode; h = GetNextSiblingItem(h)) CollapseBranch(h);
  SelectNode(GetRootItem());
}

// Tells the observer but not the listener, and takes the item as given, even a disabled one.
void SchemeEditor::SelectQuietly(NodeId item) {
  m_selected = item;
  if (m_observer) m_observer->OnSelectionChanged(item);
}

void SchemeEditor::SelectNode(NodeId item) {
  const NodeId current = GetSelectedItem();
  if (item == current && item != kNoNode) return;
  const NodeRecord* data = GetNodeData(item);
  if (data && data->enabled) {
    // The listener is called before m_selected changes, so GetSelectedItem still gives the
    // previous item inside the callback.
    if (m_listener) m_listener->OnSelChanged(*this, item);
    SelectQuietly(item);
  }
}

// ---------------------------------------------------------------------------------------------
// Checks and counts

const NodeRecord* SchemeEditor::GetNodeData(NodeId item) const {
  if (m_bulkDelete) return nullptr;
  const Slot* s = Find(item);
  return s ? s->data.get() : nullptr;
}

NodeRecord* SchemeEditor::GetNodeData(NodeId item) {
  return const_cast<NodeRecord*>(std::as_const(*this).GetNodeData(item));
}

int SchemeEditor::GetNodeCheck(NodeId item) const {
  const NodeRecord* d = GetNodeData(item);
  if (!m_checkBoxes || !d) return 0;
  // With smart checking a folder's answer comes from its counts, and a partly checked folder gives
  // 0. The test for a nonzero count keeps a folder holding nothing but separators from counting as
  // checked.
  if (m_smartCheck && d->descendants != 0) {
    return d->checkedDescendants != 0 &&
                   d->checkedDescendants == d->descendants - d->separatorDescendants
               ? 1
               : 0;
  }
  return d->checked;
}

// Separators cannot be checked, so they are taken off the total: with 5 descendants, one of them a
// separator, 4 checked gives the checked box, 1 to 3 the partial box and 0 the unchecked one.
BoxPicture SchemeEditor::BoxOf(const NodeRecord& d) const {
  BoxPicture n = kBoxNone;
  if (m_smartCheck && d.descendants != 0) {
    if (d.checkedDescendants == 0) {
      n = kBoxUnchecked;
    } else if (d.checkedDescendants == d.descendants - d.separatorDescendants) {
      n = kBoxChecked;
    } else {
      n = kBoxPartial;
    }
  } else {
    n = d.checked != 0 ? kBoxChecked : kBoxUnchecked;
  }
  if (d.enabled == 0) n = n.Disabled();
  return n;
}

BoxPicture SchemeEditor::BoxPictureOf(NodeId item) const {
  const NodeRecord* d = GetNodeData(item);
  return d ? BoxOf(*d) : kBoxNone;
}

// Adjusts this one record, stopping at 0; ancestors, check and box are left to the caller.
int SchemeEditor::AddToChildCount(NodeId item, int delta) {
  NodeRecord* d = GetNodeData(item);
  if (!d) return 0;
  d->descendants += delta;
  if (d->descendants < 0) d->descendants = 0;
  return d->descendants;
}

int SchemeEditor::AddToSeparatorCount(NodeId item, int delta) {
  NodeRecord* d = GetNodeData(item);
  if (!d) return 0;
  d->separatorDescendants += delta;
  if (d->separatorDescendants < 0) d->separatorDescendants = 0;
  return d->separatorDescendants;
}

int SchemeEditor::AddToCheckedCount(NodeId item, int delta) {
  Slot* s = Find(item);
  return s ? AddToCheckedCount(*s, static_cast<std::uint32_t>(item), delta) : delta;
}

// The ancestor walks of insertions, deletions and checks run once per ancestor per item: they
// work on the slots directly instead of looking each handle up again.
int SchemeEditor::AddToCheckedCount(Slot& s, std::uint32_t ref, int delta) {
  NodeRecord* d = m_bulkDelete ? nullptr : s.data.get();
  if (!d) return delta;
  d->checkedDescendants += delta;
  if (d->checkedDescendants < 0) d->checkedDescendants = 0;
  const int old = d->checked;
  d->checked = d->checkedDescendants == d->descendants - d->separatorDescendants ? 1 : 0;
  // This item is itself a descendant of the items above, so its own flip joins the delta. When the
  // second of a folder's two rules is checked, the folder gets +1, reaches 2 of 2, turns checked
  // and returns 2: the rule and the folder.
  if (d->checked != old) delta += d->checked == 1 ? 1 : -1;
  const BoxPicture picture = BoxOf(*d);
  if (s.box != picture) {
    s.box = picture;
    if (m_observer) m_observer->OnItemChanged(HandleOf(ref));
  }
  return delta;
}

void SchemeEditor::SetNodeCheck(NodeId item, int check) {
  NodeRecord* d = GetNodeData(item);
  if (!m_checkBoxes || !d || d->enabled == 0 || d->separator != 0) return;
  const int old = d->checked;
  d->checked = check;
  ShowBox(item, BoxPictureOf(item));
  if (m_smartCheck && old != check) {
    // Must be worked out before SetBranchCheck overwrites the counts. For a folder with 5 rules
    // below and 2 checked, checking it adds 5 - 2 + 1 = 4 to its ancestors, the 1 being the
    // folder; clearing it when all 5 are checked takes off 6.
    int delta =
        check != 0 ? d->descendants - d->checkedDescendants + 1 : -(d->checkedDescendants + 1);
    SetBranchCheck(item, check);
    for (std::uint32_t a = Find(item)->parent; a != 0; a = m_slots[a - 1].parent) {
      delta = AddToCheckedCount(m_slots[a - 1], a, delta);
    }
  }
  // Called even when the check already had this value, but not for an item refused at the top.
  if (m_listener) m_listener->OnCheckClicked(*this, item, check);
}

// Sets one item as though its whole branch had this state, which holds because SetBranchCheck
// visits the items below as well. Ancestors and the listener are left to SetNodeCheck.
void SchemeEditor::SetNodeCheckState(NodeId item, int check) {
  NodeRecord* d = GetNodeData(item);
  if (!d || d->enabled == 0) return;
  if (d->separator != 0) {
    ShowBox(item, kBoxNone);
    return;
  }
  d->checked = check;
  BoxPicture picture = kBoxUnchecked;
  if (check != 0) {
    // With 5 descendants, one a separator, a checked folder records 4, the total BoxOf compares
    // against.
    d->checkedDescendants = d->descendants - d->separatorDescendants;
    if (d->checkedDescendants < 0) d->checkedDescendants = 0;
    picture = kBoxChecked;
  } else {
    d->checkedDescendants = 0;
  }
  ShowBox(item, picture);
}

void SchemeEditor::SetBranchCheck(NodeId item, int check) {
  // Setting each item of the branch in pre-order gives what the item-then-children recursion
  // gives: the state of one item does not depend on the others'.
  WalkSubtree(item, [this, check](NodeId h) {
    SetNodeCheckState(h, check);
    // Goes on below a disabled item too, although SetNodeCheckState leaves that item itself
    // unchanged.
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Records

bool SchemeEditor::IsSeparator(NodeId item) const {
  const NodeRecord* d = GetNodeData(item);
  return d && d->separator != 0;
}

// A missing note and a stored empty one both come back as an empty string.
std::u16string SchemeEditor::GetNodeNote(NodeId item) const {
  const NodeRecord* d = GetNodeData(item);
  return d && d->note ? *d->note : std::u16string();
}

void SchemeEditor::SetNodeNote(NodeId item, std::u16string_view note, int width) {
  NodeRecord* d = GetNodeData(item);
  if (!d) return;
  d->note = std::u16string(note);
  d->noteWidth = width;
  if (m_observer) m_observer->OnItemChanged(item);
}

// Replaces the extras as a whole, so a caller changing one part has to pass the other parts along.
void SchemeEditor::SetNodeExtras(NodeId item, const RuleExtras& extras) {
  NodeRecord* d = GetNodeData(item);
  if (!d) return;
  d->extras = extras;
  if (m_observer) m_observer->OnItemChanged(item);
}

bool SchemeEditor::SetNodeText(NodeId item, std::u16string_view text) {
  Slot* s = Find(item);
  // A separator keeps its text, and false tells the caller that nothing changed.
  if (!s || IsSeparator(item)) return false;
  s->text = std::u16string(text);
  if (m_observer) m_observer->OnItemChanged(item);
  return true;
}

}  // namespace tamsor
