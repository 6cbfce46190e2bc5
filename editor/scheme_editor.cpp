// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "editor/scheme_editor.h"

#include <algorithm>
#include <utility>

namespace tamsor {

namespace {
const std::u16string kEmptyText;
}

SchemeEditor::SchemeEditor() = default;

SchemeEditor::~SchemeEditor() {
  // Records go with their slots; the flag keeps any observer from reading them meanwhile.
  m_bBulkDelete = true;
  m_pObserver = nullptr;
  m_pListener = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Handles and links

SchemeEditor::Slot* SchemeEditor::Find(NodeId h) {
  return const_cast<Slot*>(static_cast<const SchemeEditor*>(this)->Find(h));
}

const SchemeEditor::Slot* SchemeEditor::Find(NodeId h) const {
  const auto index = static_cast<std::uint32_t>(h);
  const auto gen = static_cast<std::uint32_t>(h >> 32);
  if (index == 0 || index > m_slots.size()) return nullptr;
  const Slot& s = m_slots[index - 1];
  return s.live && s.gen == gen ? &s : nullptr;
}

NodeId SchemeEditor::HandleOf(std::uint32_t ref) const {
  if (ref == 0) return kNoNode;
  return (NodeId{m_slots[ref - 1].gen} << 32) | ref;
}

bool SchemeEditor::IsValid(NodeId hItem) const {
  return Find(hItem) != nullptr;
}

NodeId SchemeEditor::GetRootItem() const {
  return HandleOf(m_firstTop);
}

NodeId SchemeEditor::GetChildItem(NodeId hItem) const {
  if (hItem == kNoNode || hItem == kTopLevel) return HandleOf(m_firstTop);
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->firstChild) : kNoNode;
}

NodeId SchemeEditor::GetLastChildItem(NodeId hItem) const {
  if (hItem == kNoNode || hItem == kTopLevel) return HandleOf(m_lastTop);
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->lastChild) : kNoNode;
}

NodeId SchemeEditor::GetNextSiblingItem(NodeId hItem) const {
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->next) : kNoNode;
}

NodeId SchemeEditor::GetPrevSiblingItem(NodeId hItem) const {
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->prev) : kNoNode;
}

NodeId SchemeEditor::GetParentItem(NodeId hItem) const {
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->parent) : kNoNode;
}

NodeId SchemeEditor::GetSelectedItem() const {
  return Find(m_hSelected) ? m_hSelected : kNoNode;
}

bool SchemeEditor::ItemHasChildren(NodeId hItem) const {
  const Slot* s = Find(hItem);
  return s && s->firstChild != 0;
}

int SchemeEditor::GetNodeLevel(NodeId hItem) const {
  const Slot* s = Find(hItem);
  if (!s) return -1;
  int level = 0;
  for (std::uint32_t p = s->parent; p != 0; p = m_slots[p - 1].parent) ++level;
  return level;
}

NodeId SchemeEditor::GetNextNodeInOrder(NodeId hItem) const {
  const Slot* s = Find(hItem);
  if (!s) return kNoNode;
  if (s->firstChild) return HandleOf(s->firstChild);
  for (;;) {
    if (s->next) return HandleOf(s->next);
    if (!s->parent) return kNoNode;
    s = &m_slots[s->parent - 1];
  }
}

int SchemeEditor::GetItemRow(NodeId hItem) const {
  const Slot* s = Find(hItem);
  if (!s) return -1;
  int row = 0;
  for (std::uint32_t p = s->prev; p != 0; p = m_slots[p - 1].prev) ++row;
  return row;
}

NodeId SchemeEditor::GetChildAt(NodeId hParent, int nRow) const {
  if (nRow < 0) return kNoNode;
  NodeId h = GetChildItem(hParent);
  if (hParent != kNoNode && hParent != kTopLevel && !Find(hParent)) return kNoNode;
  for (int i = 0; i < nRow && h != kNoNode; ++i) h = GetNextSiblingItem(h);
  return h;
}

int SchemeEditor::GetChildCount(NodeId hParent) const {
  if (hParent == kNoNode || hParent == kTopLevel) return m_nTopCount;
  const Slot* s = Find(hParent);
  return s ? s->nChildren : 0;
}

std::u16string SchemeEditor::GetItemText(NodeId hItem) const {
  return ItemTextRef(hItem);
}

const std::u16string& SchemeEditor::ItemTextRef(NodeId hItem) const {
  const Slot* s = Find(hItem);
  return s ? s->text : kEmptyText;
}

bool SchemeEditor::GetItemImage(NodeId hItem, int& nImage, int& nSelectedImage) const {
  const Slot* s = Find(hItem);
  if (!s) return false;
  nImage = s->image;
  nSelectedImage = s->selectedImage;
  return true;
}

bool SchemeEditor::SetItemImage(NodeId hItem, int nImage, int nSelectedImage) {
  Slot* s = Find(hItem);
  if (!s) return false;
  s->image = nImage;
  s->selectedImage = nSelectedImage;
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  return true;
}

BoxPicture SchemeEditor::ShownBox(NodeId hItem) const {
  const Slot* s = Find(hItem);
  return s ? s->box : kBoxNone;
}

bool SchemeEditor::ShowBox(NodeId hItem, BoxPicture picture) {
  Slot* s = Find(hItem);
  if (!s) return false;
  s->box = picture;
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  return true;
}

bool SchemeEditor::IsExpanded(NodeId hItem) const {
  const Slot* s = Find(hItem);
  return s && s->expanded;
}

// Pre-order walk of the subtree under hTop (hTop included) without recursion, so the depth of a
// scheme never costs stack. `fn(item)` returns whether to go below the item.
template <class Fn>
void SchemeEditor::WalkSubtree(NodeId hTop, Fn fn) {
  if (!Find(hTop)) return;
  NodeId h = hTop;
  while (h != kNoNode) {
    const bool descend = fn(h);
    NodeId child = descend ? GetChildItem(h) : kNoNode;
    if (child != kNoNode) {
      h = child;
      continue;
    }
    // Climb until a next sibling exists, without leaving the subtree.
    while (h != hTop) {
      const NodeId next = GetNextSiblingItem(h);
      if (next != kNoNode) break;
      h = GetParentItem(h);
    }
    h = h == hTop ? kNoNode : GetNextSiblingItem(h);
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

void SchemeEditor::InitTree(bool bCheckBoxes) {
  m_bBulkDelete = true;
  DeleteAllNodes();
  m_bCheckBoxes = bCheckBoxes;
  m_bSmartCheck = false;
  m_bSelectOnCheck = true;
  m_bBulkDelete = false;
}

void PrepareSchemeEditor(SchemeEditor& tree) {
  tree.SetImageList(kSchemeImageCount);
  tree.InitTree(true);
  tree.EnableCheckBoxes(true);
  tree.EnableSmartCheck(true);
  tree.EnableImages(true);
}

// ---------------------------------------------------------------------------------------------
// Insertion and deletion

NodeId SchemeEditor::InsertNode(std::u16string_view text, int nImage, int nSelectedImage,
                                NodeId hParent, NodeId hInsertAfter) {
  NodeInsert insert;
  insert.parent = hParent;
  insert.after = hInsertAfter;
  insert.text = std::u16string(text);
  insert.image = nImage;
  insert.selectedImage = nSelectedImage;
  return InsertNode(insert, nullptr);
}

NodeId SchemeEditor::InsertNode(const NodeInsert& insert, const NodeRecord* model) {
  const bool bTop = insert.parent == kNoNode || insert.parent == kTopLevel;
  if (!bTop && !Find(insert.parent)) return kNoNode;
  const std::uint32_t parentRef = bTop ? 0 : static_cast<std::uint32_t>(insert.parent);

  // Where the new item goes: after `prevRef` (0: first).
  std::uint32_t prevRef = 0;
  if (insert.after == kInsertLast || insert.after == kNoNode) {
    prevRef = bTop ? m_lastTop : m_slots[parentRef - 1].lastChild;
  } else if (insert.after != kInsertFirst) {
    const Slot* after = Find(insert.after);
    if (!after || after->parent != parentRef) return kNoNode;
    prevRef = static_cast<std::uint32_t>(insert.after);
  }

  auto record = std::make_unique<NodeRecord>();
  if (model) {
    record->checked = model->checked;
    record->enabled = model->enabled;
    record->separator = model->separator;
    record->textColor = model->textColor;
    record->backColor = model->backColor;
    record->extras = model->extras;
  }
  int nImage = insert.image;
  int nSelected = insert.selectedImage;
  if (!m_bImages) nImage = nSelected = kNoImage;
  BoxPicture nState = (record->checked != 0 && m_bCheckBoxes) ? kBoxChecked : kBoxUnchecked;
  if (record->enabled == 0) nState += kBoxDisabled;

  std::uint32_t ref = 0;
  if (!m_free.empty()) {
    ref = m_free.back();
    m_free.pop_back();
  } else {
    m_slots.emplace_back();
    ref = static_cast<std::uint32_t>(m_slots.size());
  }
  const std::uint32_t nextRef =
      prevRef ? m_slots[prevRef - 1].next : (bTop ? m_firstTop : m_slots[parentRef - 1].firstChild);
  if (m_pObserver) {
    const int row = nextRef == 0 ? GetChildCount(bTop ? kNoNode : insert.parent)
                                 : (prevRef ? GetItemRow(HandleOf(prevRef)) + 1 : 0);
    m_pObserver->OnBeginInsert(bTop ? kNoNode : insert.parent, row);
  }

  Slot& s = m_slots[ref - 1];
  s.live = true;
  s.parent = parentRef;
  s.prev = prevRef;
  s.next = nextRef;
  s.firstChild = s.lastChild = 0;
  s.nChildren = 0;
  s.text = insert.text;
  s.image = nImage;
  s.selectedImage = nSelected;
  s.box = nState;
  s.expanded = false;
  s.data = std::move(record);
  if (prevRef) {
    m_slots[prevRef - 1].next = ref;
  } else if (bTop) {
    m_firstTop = ref;
  } else {
    m_slots[parentRef - 1].firstChild = ref;
  }
  if (nextRef) {
    m_slots[nextRef - 1].prev = ref;
  } else if (bTop) {
    m_lastTop = ref;
  } else {
    m_slots[parentRef - 1].lastChild = ref;
  }
  if (bTop) {
    ++m_nTopCount;
  } else {
    ++m_slots[parentRef - 1].nChildren;
  }
  ++m_nCount;
  const NodeId hItem = HandleOf(ref);
  if (m_pObserver) m_pObserver->OnEndInsert(hItem);

  if (m_bSmartCheck && !m_bBulkDelete) {
    int d = s.data->checked != 0 ? 1 : 0;
    for (std::uint32_t a = parentRef; a != 0; a = m_slots[a - 1].parent) {
      Slot& as = m_slots[a - 1];
      if (as.data) ++as.data->descendants;
      d = AddToCheckedCount(as, a, d);
    }
  }
  return hItem;
}

void SchemeEditor::RemoveItem(NodeId hItem) {
  Slot* s = Find(hItem);
  if (!s) return;
  if (m_pObserver) m_pObserver->OnBeginRemove(hItem);
  const std::uint32_t ref = static_cast<std::uint32_t>(hItem);
  if (m_hSelected == hItem) {
    // As the tree view does: the selection moves to a neighbour, else to the parent.
    const std::uint32_t to = s->next ? s->next : (s->prev ? s->prev : s->parent);
    m_hSelected = HandleOf(to);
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
    --m_slots[s->parent - 1].nChildren;
  } else {
    --m_nTopCount;
  }
  --m_nCount;
  s->live = false;
  s->text = std::u16string();
  s->data.reset();
  if (++s->gen == 0x8000'0000U) s->gen = 1;
  m_free.push_back(ref);
  if (m_pObserver) {
    m_pObserver->OnEndRemove();
    if (m_hSelected != kNoNode) m_pObserver->OnSelectionChanged(m_hSelected);
  }
}

bool SchemeEditor::DeleteNode(NodeId hItem) {
  Slot* s = Find(hItem);
  if (!s) return false;
  if (s->firstChild) {
    DeleteBranch(hItem);
    return true;
  }
  if (const NodeRecord* data = GetNodeData(hItem)) {
    for (std::uint32_t a = s->parent; a != 0; a = m_slots[a - 1].parent) {
      Slot& as = m_slots[a - 1];
      NodeRecord* ad = as.data.get();
      if (ad) ad->descendants = std::max(ad->descendants - 1, 0);
      if (data->checked != 0) AddToCheckedCount(as, a, -1);
      if (ad && data->separator != 0) {
        ad->separatorDescendants = std::max(ad->separatorDescendants - 1, 0);
      }
    }
  }
  RemoveItem(hItem);
  return true;
}

void SchemeEditor::DeleteBranch(NodeId hItem) {
  if (!Find(hItem)) return;
  // Post-order without recursion: go down to a leaf, delete it, continue with its next
  // sibling's deepest first descendant, or with its now childless parent.
  NodeId h = hItem;
  for (;;) {
    for (NodeId c = GetChildItem(h); c != kNoNode; c = GetChildItem(h)) h = c;
    if (h == hItem) {
      DeleteNode(h);
      return;
    }
    const NodeId next = GetNextSiblingItem(h);
    const NodeId parent = GetParentItem(h);
    DeleteNode(h);
    h = next != kNoNode ? next : parent;
  }
}

void SchemeEditor::DeleteAllNodes() {
  CollapseAll();
  const bool wasBulk = m_bBulkDelete;
  m_bBulkDelete = true;
  if (m_pObserver) m_pObserver->OnBeginReset();
  m_slots.clear();
  m_free.clear();
  m_firstTop = m_lastTop = 0;
  m_nTopCount = 0;
  m_nCount = 0;
  m_hSelected = kNoNode;
  if (m_pObserver) m_pObserver->OnEndReset();
  m_bBulkDelete = wasBulk;
}

// ---------------------------------------------------------------------------------------------
// Expansion and selection

bool SchemeEditor::ExpandItem(NodeId hItem, ExpandAction action) {
  Slot* s = Find(hItem);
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
    if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  }
  return true;
}

bool SchemeEditor::ExpandNode(NodeId hItem, ExpandAction action) {
  NodeRecord* data = GetNodeData(hItem);
  if (ItemHasChildren(hItem) && data && data->enabled) {
    const int old = data->open;
    if (action == ExpandAction::kCollapse || action == ExpandAction::kCollapseReset) {
      data->open = 0;
    } else if (action == ExpandAction::kExpand) {
      data->open = 1;
    } else if (action == ExpandAction::kToggle) {
      data->open = data->open ? 0 : 1;
    }
    if (data->open != old && m_pListener) m_pListener->OnOpenChanged(*this, hItem, data->open != 0);
  }
  return ExpandItem(hItem, action);
}

void SchemeEditor::ExpandBranch(NodeId hItem) {
  WalkSubtree(hItem, [this](NodeId h) {
    if (!ItemHasChildren(h)) return false;
    ExpandNode(h, ExpandAction::kExpand);
    return true;
  });
}

void SchemeEditor::CollapseBranch(NodeId hItem) {
  // Goes below an item only when its first child has children, as the dialog always did.
  WalkSubtree(hItem, [this](NodeId h) {
    if (!ItemHasChildren(h)) return false;
    ExpandNode(h, ExpandAction::kCollapse);
    return ItemHasChildren(GetChildItem(h));
  });
}

void SchemeEditor::CollapseAll() {
  for (NodeId h = GetRootItem(); h != kNoNode; h = GetNextSiblingItem(h)) CollapseBranch(h);
  SelectNode(GetRootItem());
}

void SchemeEditor::SelectQuietly(NodeId hItem) {
  m_hSelected = hItem;
  if (m_pObserver) m_pObserver->OnSelectionChanged(hItem);
}

void SchemeEditor::SelectNode(NodeId hItem) {
  const NodeId current = GetSelectedItem();
  if (hItem == current && hItem != kNoNode) return;
  const NodeRecord* data = GetNodeData(hItem);
  if (data && data->enabled) {
    if (m_pListener) m_pListener->OnSelChanged(*this, hItem);
    SelectQuietly(hItem);
  }
}

// ---------------------------------------------------------------------------------------------
// Checks and counts

const NodeRecord* SchemeEditor::GetNodeData(NodeId hItem) const {
  if (m_bBulkDelete) return nullptr;
  const Slot* s = Find(hItem);
  return s ? s->data.get() : nullptr;
}

NodeRecord* SchemeEditor::GetNodeData(NodeId hItem) {
  return const_cast<NodeRecord*>(std::as_const(*this).GetNodeData(hItem));
}

int SchemeEditor::GetNodeCheck(NodeId hItem) const {
  const NodeRecord* d = GetNodeData(hItem);
  if (!m_bCheckBoxes || !d) return 0;
  if (m_bSmartCheck && d->descendants != 0) {
    return d->checkedDescendants != 0 &&
                   d->checkedDescendants == d->descendants - d->separatorDescendants
               ? 1
               : 0;
  }
  return d->checked;
}

BoxPicture SchemeEditor::BoxOf(const NodeRecord& d) const {
  BoxPicture n = 0;
  if (m_bSmartCheck && d.descendants != 0) {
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
  if (d.enabled == 0) n += kBoxDisabled;
  return n;
}

BoxPicture SchemeEditor::BoxPictureOf(NodeId hItem) const {
  const NodeRecord* d = GetNodeData(hItem);
  return d ? BoxOf(*d) : kBoxNone;
}

int SchemeEditor::AddToChildCount(NodeId hItem, int nDelta) {
  NodeRecord* d = GetNodeData(hItem);
  if (!d) return 0;
  d->descendants += nDelta;
  if (d->descendants < 0) d->descendants = 0;
  return d->descendants;
}

int SchemeEditor::AddToSeparatorCount(NodeId hItem, int nDelta) {
  NodeRecord* d = GetNodeData(hItem);
  if (!d) return 0;
  d->separatorDescendants += nDelta;
  if (d->separatorDescendants < 0) d->separatorDescendants = 0;
  return d->separatorDescendants;
}

int SchemeEditor::AddToCheckedCount(NodeId hItem, int nDelta) {
  Slot* s = Find(hItem);
  return s ? AddToCheckedCount(*s, static_cast<std::uint32_t>(hItem), nDelta) : nDelta;
}

// The ancestor walks of insertions, deletions and checks run once per ancestor per item: they
// work on the slots directly instead of looking each handle up again.
int SchemeEditor::AddToCheckedCount(Slot& s, std::uint32_t ref, int nDelta) {
  NodeRecord* d = m_bBulkDelete ? nullptr : s.data.get();
  if (!d) return nDelta;
  d->checkedDescendants += nDelta;
  if (d->checkedDescendants < 0) d->checkedDescendants = 0;
  const int old = d->checked;
  d->checked = d->checkedDescendants == d->descendants - d->separatorDescendants ? 1 : 0;
  if (d->checked != old) nDelta += d->checked == 1 ? 1 : -1;
  const BoxPicture picture = BoxOf(*d);
  if (s.box != picture) {
    s.box = picture;
    if (m_pObserver) m_pObserver->OnItemChanged(HandleOf(ref));
  }
  return nDelta;
}

void SchemeEditor::SetNodeCheck(NodeId hItem, int nCheck) {
  NodeRecord* d = GetNodeData(hItem);
  if (!m_bCheckBoxes || !d || d->enabled == 0 || d->separator != 0) return;
  const int old = d->checked;
  d->checked = nCheck;
  ShowBox(hItem, BoxPictureOf(hItem));
  if (m_bSmartCheck && old != nCheck) {
    int delta =
        nCheck != 0 ? d->descendants - d->checkedDescendants + 1 : -(d->checkedDescendants + 1);
    SetBranchCheck(hItem, nCheck);
    for (std::uint32_t a = Find(hItem)->parent; a != 0; a = m_slots[a - 1].parent) {
      delta = AddToCheckedCount(m_slots[a - 1], a, delta);
    }
  }
  if (m_pListener) m_pListener->OnCheckClicked(*this, hItem, nCheck);
}

void SchemeEditor::SetNodeCheckState(NodeId hItem, int nCheck) {
  NodeRecord* d = GetNodeData(hItem);
  if (!d || d->enabled == 0) return;
  if (d->separator != 0) {
    ShowBox(hItem, kBoxNone);
    return;
  }
  d->checked = nCheck;
  BoxPicture picture = kBoxUnchecked;
  if (nCheck != 0) {
    d->checkedDescendants = d->descendants - d->separatorDescendants;
    if (d->checkedDescendants < 0) d->checkedDescendants = 0;
    picture = kBoxChecked;
  } else {
    d->checkedDescendants = 0;
  }
  ShowBox(hItem, picture);
}

void SchemeEditor::SetBranchCheck(NodeId hItem, int nCheck) {
  // Setting each item of the branch in pre-order gives what the item-then-children recursion
  // gives: the state of one item does not depend on the others'.
  WalkSubtree(hItem, [this, nCheck](NodeId h) {
    SetNodeCheckState(h, nCheck);
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Records

bool SchemeEditor::IsSeparator(NodeId hItem) const {
  const NodeRecord* d = GetNodeData(hItem);
  return d && d->separator != 0;
}

std::u16string SchemeEditor::GetNodeNote(NodeId hItem) const {
  const NodeRecord* d = GetNodeData(hItem);
  return d && d->note ? *d->note : std::u16string();
}

void SchemeEditor::SetNodeNote(NodeId hItem, std::u16string_view note, int nWidth) {
  NodeRecord* d = GetNodeData(hItem);
  if (!d) return;
  d->note = std::u16string(note);
  d->noteWidth = nWidth;
}

void SchemeEditor::SetNodeExtras(NodeId hItem, const RuleExtras& extras) {
  NodeRecord* d = GetNodeData(hItem);
  if (!d) return;
  d->extras = extras;
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
}

bool SchemeEditor::SetNodeText(NodeId hItem, std::u16string_view text) {
  Slot* s = Find(hItem);
  if (!s || IsSeparator(hItem)) return false;
  s->text = std::u16string(text);
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  return true;
}

}  // namespace tamsor
