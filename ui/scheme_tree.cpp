// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/scheme_tree.h"

#include <utility>

#include <algorithm>

namespace tamsor {

namespace {
// Keeps a tree of labelled, checkable items in slots linked by 1-based references, where 0 means
// none. Callers hold handles pairing a slot reference with a generation, and Find turns a handle
// into a slot or null. Each item's record counts its descendants, the checked ones and the
// separators; inserting, deleting and checking carry changes up the ancestors, and check pictures
// follow from the counts. The observer hears of changes in shape, look and selection, the listener
// of checks, expansion and selection through SelectNode. While m_bBulkDelete is set, records read
// as absent and work that needs them is skipped.
const std::u16string kEmptyText;
}

CSchemeTree::CSchemeTree() = default;

CSchemeTree::~CSchemeTree() {
  // Records go with their slots; the flag keeps any observer from reading them meanwhile.
  m_bBulkDelete = true;
  m_pObserver = nullptr;
  m_pListener = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Handles and links

CSchemeTree::Slot* CSchemeTree::Find(HTREEITEM h) {
  return const_cast<Slot*>(static_cast<const CSchemeTree*>(this)->Find(h));
}

// A handle holds the slot reference in its low 32 bits and the generation in its high 32. Slot 3
// in generation 2 is 0x0000000200000003; once that item is removed the slot is in generation 3, so
// the old handle finds nothing even if the slot is in use again.
const CSchemeTree::Slot* CSchemeTree::Find(HTREEITEM h) const {
  const auto index = static_cast<std::uint32_t>(h);
  const auto gen = static_cast<std::uint32_t>(h >> 32);
  if (index == 0 || index > m_slots.size()) return nullptr;
  const Slot& s = m_slots[index - 1];
  return s.live && s.gen == gen ? &s : nullptr;
}

// Builds the handle from the slot's present generation. A reference other than 0 must name an
// existing slot, as this is not checked.
HTREEITEM CSchemeTree::HandleOf(std::uint32_t ref) const {
  if (ref == 0) return kNoItem;
  return (HTREEITEM{m_slots[ref - 1].gen} << 32) | ref;
}

bool CSchemeTree::IsValid(HTREEITEM hItem) const {
  return Find(hItem) != nullptr;
}

HTREEITEM CSchemeTree::GetRootItem() const {
  return HandleOf(m_firstTop);
}

HTREEITEM CSchemeTree::GetChildItem(HTREEITEM hItem) const {
  // kNoItem and TVI_ROOT both stand for the invisible root above the top-level items.
  if (hItem == kNoItem || hItem == TVI_ROOT) return HandleOf(m_firstTop);
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->firstChild) : kNoItem;
}

HTREEITEM CSchemeTree::GetLastChildItem(HTREEITEM hItem) const {
  if (hItem == kNoItem || hItem == TVI_ROOT) return HandleOf(m_lastTop);
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->lastChild) : kNoItem;
}

HTREEITEM CSchemeTree::GetNextSiblingItem(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->next) : kNoItem;
}

HTREEITEM CSchemeTree::GetPrevSiblingItem(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  return s ? HandleOf(s->prev) : kNoItem;
}

HTREEITEM CSchemeTree::GetParentItem(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  // A top-level item has parent reference 0, so it gives kNoItem just as an unknown handle does.
  return s ? HandleOf(s->parent) : kNoItem;
}

HTREEITEM CSchemeTree::GetSelectedItem() const {
  return Find(m_hSelected) ? m_hSelected : kNoItem;
}

bool CSchemeTree::ItemHasChildren(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  return s && s->firstChild != 0;
}

int CSchemeTree::GetNodeLevel(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  if (!s) return -1;
  int level = 0;
  // Counts the steps up to the top: 0 for a top-level item, 2 for a grandchild of one.
  for (std::uint32_t p = s->parent; p != 0; p = m_slots[p - 1].parent) ++level;
  return level;
}

HTREEITEM CSchemeTree::GetNextNodeInOrder(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  if (!s) return kNoItem;
  if (s->firstChild) return HandleOf(s->firstChild);
  // Without children, the next item in order is the next sibling of the item itself or of its
  // nearest ancestor that has one; running out of ancestors ends the walk.
  for (;;) {
    if (s->next) return HandleOf(s->next);
    if (!s->parent) return kNoItem;
    s = &m_slots[s->parent - 1];
  }
}

int CSchemeTree::GetItemRow(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  if (!s) return -1;
  int row = 0;
  // Counts the siblings in front, so the cost grows with the row.
  for (std::uint32_t p = s->prev; p != 0; p = m_slots[p - 1].prev) ++row;
  return row;
}

HTREEITEM CSchemeTree::GetChildAt(HTREEITEM hParent, int nRow) const {
  if (nRow < 0) return kNoItem;
  HTREEITEM h = GetChildItem(hParent);
  if (hParent != kNoItem && hParent != TVI_ROOT && !Find(hParent)) return kNoItem;
  for (int i = 0; i < nRow && h != kNoItem; ++i) h = GetNextSiblingItem(h);
  return h;
}

int CSchemeTree::GetChildCount(HTREEITEM hParent) const {
  if (hParent == kNoItem || hParent == TVI_ROOT) return m_nTopCount;
  const Slot* s = Find(hParent);
  return s ? s->nChildren : 0;
}

std::u16string CSchemeTree::GetItemText(HTREEITEM hItem) const {
  return ItemTextRef(hItem);
}

const std::u16string& CSchemeTree::ItemTextRef(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  // The reference points into the slot, so it must not be kept across a change of the item or of
  // the tree. kEmptyText gives unknown handles something lasting to refer to.
  return s ? s->text : kEmptyText;
}

bool CSchemeTree::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  const Slot* s = Find(hItem);
  // Both outputs stay untouched on failure, so callers need to set them beforehand.
  if (!s) return false;
  nImage = s->image;
  nSelectedImage = s->selectedImage;
  return true;
}

bool CSchemeTree::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  Slot* s = Find(hItem);
  if (!s) return false;
  s->image = nImage;
  s->selectedImage = nSelectedImage;
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  return true;
}

unsigned CSchemeTree::GetItemState(HTREEITEM hItem, unsigned mask) const {
  const Slot* s = Find(hItem);
  if (!s) return 0;
  // The picture index and the expanded flag are packed into one state word, with the index from
  // bit 12 up: picture 2 appears as 0x2000.
  unsigned state = INDEXTOSTATEIMAGEMASK(s->stateImage);
  if (s->expanded) state |= TVIS_EXPANDED;
  return state & mask;
}

bool CSchemeTree::SetItemState(HTREEITEM hItem, unsigned state, unsigned mask) {
  Slot* s = Find(hItem);
  if (!s) return false;
  // Only parts named in the mask change, so setting the check picture leaves the expansion alone.
  // The shift undoes the packing: 0x2000 gives 2.
  if (mask & TVIS_STATEIMAGEMASK) s->stateImage = (state & TVIS_STATEIMAGEMASK) >> 12;
  if (mask & TVIS_EXPANDED) s->expanded = (state & TVIS_EXPANDED) != 0;
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  return true;
}

void CSchemeTree::SetStateImage(HTREEITEM hItem, unsigned nImage) {
  SetItemState(hItem, INDEXTOSTATEIMAGEMASK(nImage), TVIS_STATEIMAGEMASK);
}

bool CSchemeTree::IsExpanded(HTREEITEM hItem) const {
  const Slot* s = Find(hItem);
  return s && s->expanded;
}

// Pre-order walk of the subtree under hTop (hTop included) without recursion, so the depth of a
// scheme never costs stack. `fn(item)` returns whether to go below the item.
template <class Fn>
void CSchemeTree::WalkSubtree(HTREEITEM hTop, Fn fn) {
  if (!Find(hTop)) return;
  HTREEITEM h = hTop;
  while (h != kNoItem) {
    const bool descend = fn(h);
    // Children are looked up after fn has run, so the walk follows the tree as fn left it.
    HTREEITEM child = descend ? GetChildItem(h) : kNoItem;
    if (child != kNoItem) {
      h = child;
      continue;
    }
    // Climb until a next sibling exists, without leaving the subtree.
    while (h != hTop) {
      const HTREEITEM next = GetNextSiblingItem(h);
      if (next != kNoItem) break;
      h = GetParentItem(h);
    }
    // The climb stopped either at hTop, which ends the walk before hTop's own siblings, or at an
    // item that has a next sibling.
    h = h == hTop ? kNoItem : GetNextSiblingItem(h);
  }
}

long CSchemeTree::NotifyParent(SchemeTreeMessage msg, HTREEITEM hItem, long value) {
  return m_pListener ? m_pListener->OnTreeMessage(*this, msg, hItem, value) : 0;
}

// ---------------------------------------------------------------------------------------------
// Settings

void CSchemeTree::InitTree(bool bCheckBoxes) {
  // Set before DeleteAllNodes so that its collapsing and selecting find no records and send
  // nothing to the listener.
  m_bBulkDelete = true;
  DeleteAllNodes();
  m_bCheckBoxes = bCheckBoxes;
  m_bSmartCheck = false;
  m_bSelectOnCheck = true;
  m_bBulkDelete = false;
}

// Makes a tree ready for a scheme. Smart check is enabled after InitTree, which turns it off, and
// all settings belong before the first insertion: that is when images are stored and ancestors'
// counts are raised according to them.
void PrepareSchemeTree(CSchemeTree& tree) {
  tree.SetImageList(kSchemeImageCount);
  tree.InitTree(true);
  tree.EnableCheckBoxes(true);
  tree.EnableSmartCheck(true);
  tree.EnableImages(true);
}

// ---------------------------------------------------------------------------------------------
// Insertion and deletion

HTREEITEM CSchemeTree::InsertNode(std::u16string_view text, int nImage, int nSelectedImage,
                                  HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT tvis;
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  tvis.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tvis.pszText = std::u16string(text);
  tvis.iImage = nImage;
  tvis.iSelectedImage = nSelectedImage;
  // No template is passed, so the record keeps its default values.
  return InsertNodeWithData(tvis, nullptr);
}

HTREEITEM CSchemeTree::InsertNodeWithData(const TVINSERTSTRUCT& tvis,
                                          const SCHEMETREEDATA* pTemplate) {
  const bool bTop = tvis.hParent == kNoItem || tvis.hParent == TVI_ROOT;
  // Parent and predecessor are checked before anything is changed, so a refused insertion leaves
  // the tree as it was.
  if (!bTop && !Find(tvis.hParent)) return kNoItem;
  const std::uint32_t parentRef = bTop ? 0 : static_cast<std::uint32_t>(tvis.hParent);

  // Where the new item goes: after `prevRef` (0: first).
  std::uint32_t prevRef = 0;
  if (tvis.hInsertAfter == TVI_LAST || tvis.hInsertAfter == kNoItem) {
    prevRef = bTop ? m_lastTop : m_slots[parentRef - 1].lastChild;
  } else if (tvis.hInsertAfter != TVI_FIRST) {
    const Slot* after = Find(tvis.hInsertAfter);
    // The item to insert after must be a child of the same parent.
    if (!after || after->parent != parentRef) return kNoItem;
    prevRef = static_cast<std::uint32_t>(tvis.hInsertAfter);
  }

  auto record = std::make_unique<SCHEMETREEDATA>();
  if (pTemplate) {
    // Copies the check, enabled and separator flags, the colours and the extras. The descendant
    // counts stay at their defaults because the new item has no children yet.
    record->fChecked = pTemplate->fChecked;
    record->fEnabled = pTemplate->fEnabled;
    record->fSeparator = pTemplate->fSeparator;
    record->crText = pTemplate->crText;
    record->crTextBack = pTemplate->crTextBack;
    record->extras = pTemplate->extras;
  }
  int nImage = (tvis.mask & TVIF_IMAGE) ? tvis.iImage : 0;
  int nSelected = (tvis.mask & TVIF_SELECTEDIMAGE) ? tvis.iSelectedImage : 0;
  // With images off the item itself is stored without one, so turning images on later does not
  // bring it back.
  if (!m_bImages) nImage = nSelected = kNoImage;
  unsigned nState = (record->fChecked != 0 && m_bCheckBoxes) ? kStateChecked : kStateUnchecked;
  // Disabled pictures lie at a fixed distance from the enabled ones, so the same offset serves
  // each check state.
  if (record->fEnabled == 0) nState += kStateDisabled;

  std::uint32_t ref = 0;
  // A freed slot is used again before the list grows. Its generation, already raised by
  // RemoveItem, is kept, while the other fields are set anew below.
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
    // Appending takes the child count as the row and so avoids a walk along the siblings.
    // Otherwise the row follows the predecessor's: after the second of five children, GetItemRow
    // gives 1 and the new row is 2.
    const int row = nextRef == 0 ? GetChildCount(bTop ? kNoItem : tvis.hParent)
                                 : (prevRef ? GetItemRow(HandleOf(prevRef)) + 1 : 0);
    m_pObserver->OnBeginInsert(bTop ? kNoItem : tvis.hParent, row);
  }

  Slot& s = m_slots[ref - 1];
  s.live = true;
  s.parent = parentRef;
  s.prev = prevRef;
  s.next = nextRef;
  s.firstChild = s.lastChild = 0;
  s.nChildren = 0;
  s.text = (tvis.mask & TVIF_TEXT) ? tvis.pszText : std::u16string();
  s.image = nImage;
  s.selectedImage = nSelected;
  s.stateImage = nState;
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
  const HTREEITEM hItem = HandleOf(ref);
  if (m_pObserver) m_pObserver->OnEndInsert(hItem);

  // Runs after OnEndInsert, so the observer hears of changed ancestors once the insertion is
  // complete. Say G holds P, both unchecked, and a checked item is added to P: P has 1 of 1
  // checked and becomes checked, so d grows from 1 to 2. G then has 2 of 2 and becomes checked
  // too.
  if (m_bSmartCheck && !m_bBulkDelete) {
    int d = s.data->fChecked != 0 ? 1 : 0;
    for (std::uint32_t a = parentRef; a != 0; a = m_slots[a - 1].parent) {
      Slot& as = m_slots[a - 1];
      if (as.data) ++as.data->nDescendants;
      d = AddToCheckedCount(as, a, d);
    }
  }
  return hItem;
}

// Unlinks one item and frees its slot. The item must have no children, as they would be left
// pointing at a freed slot; DeleteNode sees to that and also adjusts the ancestors' counts, which
// this method does not touch.
void CSchemeTree::RemoveItem(HTREEITEM hItem) {
  Slot* s = Find(hItem);
  if (!s) return;
  // Announced while the links are intact, because the observer works out the item's parent and row
  // from them.
  if (m_pObserver) m_pObserver->OnBeginRemove(hItem);
  const std::uint32_t ref = static_cast<std::uint32_t>(hItem);
  if (m_hSelected == hItem) {
    // As the tree view does: the selection moves to a neighbour, else to the parent.
    const std::uint32_t to = s->next ? s->next : (s->prev ? s->prev : s->parent);
    // Read from the links before they are changed. Removing the last item of the tree gives
    // reference 0 and so no selection.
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
  // Retires the handles given out for this item. Wrapping from 0x7FFFFFFF to 1 keeps the
  // generation above 0 and the top bit of the handle clear.
  if (++s->gen == 0x8000'0000U) s->gen = 1;
  m_free.push_back(ref);
  if (m_pObserver) {
    m_pObserver->OnEndRemove();
    // Sent after a removal whenever something is selected, even if the selection did not move, so
    // the observer must accept repeats. The listener is not told.
    if (m_hSelected != kNoItem) m_pObserver->OnSelectionChanged(m_hSelected);
  }
}

int CSchemeTree::DeleteNode(HTREEITEM hItem) {
  Slot* s = Find(hItem);
  if (!s) return 0;
  if (s->firstChild) {
    // DeleteBranch comes back here once for each item, by then childless, so the two methods do
    // not nest any deeper.
    DeleteBranch(hItem);
    return 1;
  }
  if (const SCHEMETREEDATA* data = GetNodeData(hItem)) {
    for (std::uint32_t a = s->parent; a != 0; a = m_slots[a - 1].parent) {
      Slot& as = m_slots[a - 1];
      SCHEMETREEDATA* ad = as.data.get();
      // Lowered before the checked count, which is compared with it. With 2 of 2 descendants
      // checked, deleting one gives 1 of 1 and the ancestor stays checked; the other order would
      // compare 1 with 2 and uncheck it.
      if (ad) ad->nDescendants = std::max(ad->nDescendants - 1, 0);
      if (data->fChecked != 0) AddToCheckedCount(as, a, -1);
      if (ad && data->fSeparator != 0) {
        ad->nSeparatorDescendants = std::max(ad->nSeparatorDescendants - 1, 0);
      }
    }
  }
  RemoveItem(hItem);
  return 1;
}

void CSchemeTree::DeleteBranch(HTREEITEM hItem) {
  if (!Find(hItem)) return;
  // Post-order without recursion: go down to a leaf, delete it, continue with its next
  // sibling's deepest first descendant, or with its now childless parent.
  HTREEITEM h = hItem;
  for (;;) {
    for (HTREEITEM c = GetChildItem(h); c != kNoItem; c = GetChildItem(h)) h = c;
    if (h == hItem) {
      DeleteNode(h);
      return;
    }
    // Both neighbours are fetched first, because the handle is dead after DeleteNode. For A
    // holding B and D, with C under B, the order is C, B, D, A.
    const HTREEITEM next = GetNextSiblingItem(h);
    const HTREEITEM parent = GetParentItem(h);
    DeleteNode(h);
    h = next != kNoItem ? next : parent;
  }
}

int CSchemeTree::DeleteAllNodes() {
  // Comes before the bulk flag is set, so unless the caller has set it the listener still hears of
  // the collapsing and of the move to the first item.
  CollapseAll();
  // The old value is put back at the end, because InitTree calls this with the flag already set.
  const bool wasBulk = m_bBulkDelete;
  m_bBulkDelete = true;
  // The observer gets one reset for the whole tree instead of a removal per item.
  if (m_pObserver) m_pObserver->OnBeginReset();
  m_slots.clear();
  m_free.clear();
  m_firstTop = m_lastTop = 0;
  m_nTopCount = 0;
  m_nCount = 0;
  m_hSelected = kNoItem;
  if (m_pObserver) m_pObserver->OnEndReset();
  m_bBulkDelete = wasBulk;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Expansion and selection

int CSchemeTree::ExpandItem(HTREEITEM hItem, int nAction) {
  Slot* s = Find(hItem);
  if (!s || !s->firstChild) return 0;
  bool open = s->expanded;
  // A collapse-reset would drop the children in a tree view; here it only collapses.
  switch (nAction & 0x0003) {
    case TVE_COLLAPSE:
      open = false;
      break;
    case TVE_EXPAND:
      open = true;
      break;
    case TVE_TOGGLE:
      open = !open;
      break;
    default:
      return 0;
  }
  if (open != s->expanded) {
    s->expanded = open;
    if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  }
  return 1;
}

int CSchemeTree::ExpandNode(HTREEITEM hItem, int nAction) {
  SCHEMETREEDATA* data = GetNodeData(hItem);
  // Expansion is kept twice: fOpen in the record and expanded in the slot. A disabled item still
  // opens and closes through ExpandItem, but its fOpen stays and the listener is not told.
  if (ItemHasChildren(hItem) && data && data->fEnabled) {
    const int old = data->fOpen;
    if (nAction == TVE_COLLAPSE || nAction == TVE_COLLAPSERESET) {
      data->fOpen = 0;
    } else if (nAction == TVE_EXPAND) {
      data->fOpen = 1;
    } else if (nAction == TVE_TOGGLE) {
      data->fOpen = data->fOpen ? 0 : 1;
    }
    if (data->fOpen != old) NotifyParent(SchemeTreeMessage::kItemExpanded, hItem, data->fOpen);
  }
  return ExpandItem(hItem, nAction);
}

void CSchemeTree::ExpandBranch(HTREEITEM hItem) {
  WalkSubtree(hItem, [this](HTREEITEM h) {
    if (!ItemHasChildren(h)) return false;
    ExpandNode(h, TVE_EXPAND);
    return true;
  });
}

void CSchemeTree::CollapseBranch(HTREEITEM hItem) {
  // Goes below an item only when its first child has children, as the dialog always did.
  WalkSubtree(hItem, [this](HTREEITEM h) {
    if (!ItemHasChildren(h)) return false;
    ExpandNode(h, TVE_COLLAPSE);
    return ItemHasChildren(GetChildItem(h));
  });
}

void CSchemeTree::CollapseAll() {
  for (HTREEITEM h = GetRootItem(); h != kNoItem; h = GetNextSiblingItem(h)) CollapseBranch(h);
  // Selects the first top-level item. In an empty tree this is kNoItem, which SelectNode ignores.
  SelectNode(GetRootItem());
}

void CSchemeTree::SelectQuietly(HTREEITEM hItem) {
  // Skips both the listener and the test for a disabled item, which SelectNode makes first.
  m_hSelected = hItem;
  if (m_pObserver) m_pObserver->OnSelectionChanged(hItem);
}

int CSchemeTree::SelectNode(HTREEITEM hItem) {
  const HTREEITEM current = GetSelectedItem();
  if (hItem == current && hItem != kNoItem) return 1;
  const SCHEMETREEDATA* data = GetNodeData(hItem);
  if (data && data->fEnabled) {
    // The listener is called before the change, so GetSelectedItem still gives it the old item.
    if (m_pListener) m_pListener->OnSelChanged(*this, hItem);
    SelectQuietly(hItem);
    return 1;
  }
  return 1;  // the selection stays as it was
}

// ---------------------------------------------------------------------------------------------
// Checks and counts

const SCHEMETREEDATA* CSchemeTree::GetNodeData(HTREEITEM hItem) const {
  // Makes records read as absent during bulk work. Checks, counts, notes and extras then do
  // nothing, while links, texts and expansion still work.
  if (m_bBulkDelete) return nullptr;
  const Slot* s = Find(hItem);
  return s ? s->data.get() : nullptr;
}

SCHEMETREEDATA* CSchemeTree::GetNodeData(HTREEITEM hItem) {
  return const_cast<SCHEMETREEDATA*>(std::as_const(*this).GetNodeData(hItem));
}

int CSchemeTree::GetNodeCheck(HTREEITEM hItem) const {
  const SCHEMETREEDATA* d = GetNodeData(hItem);
  if (!m_bCheckBoxes || !d) return 0;
  if (m_bSmartCheck && d->nDescendants != 0) {
    // An item with descendants counts as checked when all of them but the separators are: of 5
    // descendants with 1 separator, 4 checked give 1 and 3 give 0.
    return d->nCheckedDescendants != 0 &&
                   d->nCheckedDescendants == d->nDescendants - d->nSeparatorDescendants
               ? 1
               : 0;
  }
  return d->fChecked;
}

int CSchemeTree::StateImageOf(const SCHEMETREEDATA& d) const {
  int n = 0;
  if (m_bSmartCheck && d.nDescendants != 0) {
    if (d.nCheckedDescendants == 0) {
      n = kStateUnchecked;
    } else if (d.nCheckedDescendants == d.nDescendants - d.nSeparatorDescendants) {
      n = kStateChecked;
    } else {
      // Some but not all are checked, such as 3 of the 4 that count.
      n = kStatePartial;
    }
  } else {
    n = d.fChecked != 0 ? kStateChecked : kStateUnchecked;
  }
  if (d.fEnabled == 0) n += kStateDisabled;
  return n;
}

int CSchemeTree::GetStateImageIndex(HTREEITEM hItem) const {
  const SCHEMETREEDATA* d = GetNodeData(hItem);
  return d ? StateImageOf(*d) : 0;
}

int CSchemeTree::AddToChildCount(HTREEITEM hItem, int nDelta) {
  SCHEMETREEDATA* d = GetNodeData(hItem);
  if (!d) return 0;
  d->nDescendants += nDelta;
  // Counts are held at 0 from below. The check picture is not refreshed here.
  if (d->nDescendants < 0) d->nDescendants = 0;
  return d->nDescendants;
}

int CSchemeTree::AddToSeparatorCount(HTREEITEM hItem, int nDelta) {
  SCHEMETREEDATA* d = GetNodeData(hItem);
  if (!d) return 0;
  d->nSeparatorDescendants += nDelta;
  if (d->nSeparatorDescendants < 0) d->nSeparatorDescendants = 0;
  return d->nSeparatorDescendants;
}

int CSchemeTree::AddToCheckedCount(HTREEITEM hItem, int nDelta) {
  Slot* s = Find(hItem);
  return s ? AddToCheckedCount(*s, static_cast<std::uint32_t>(hItem), nDelta) : nDelta;
}

// The ancestor walks of insertions, deletions and checks run once per ancestor per item: they
// work on the slots directly instead of looking each handle up again.
int CSchemeTree::AddToCheckedCount(Slot& s, std::uint32_t ref, int nDelta) {
  // Without a record the change is handed on as it came, so a walk up the ancestors can continue.
  SCHEMETREEDATA* d = m_bBulkDelete ? nullptr : s.data.get();
  if (!d) return nDelta;
  d->nCheckedDescendants += nDelta;
  if (d->nCheckedDescendants < 0) d->nCheckedDescendants = 0;
  const int old = d->fChecked;
  d->fChecked = d->nCheckedDescendants == d->nDescendants - d->nSeparatorDescendants ? 1 : 0;
  // If this item's own check flips, the ancestors above must count it as well. When the second of
  // two children is checked, the parent reaches 2 of 2 and becomes checked, so the 1 that came in
  // goes on as 2.
  if (d->fChecked != old) nDelta += d->fChecked == 1 ? 1 : -1;
  const auto picture = static_cast<unsigned>(StateImageOf(*d));
  // The observer is called only when the picture differs, which spares repaints on long walks.
  if (s.stateImage != picture) {
    s.stateImage = picture;
    if (m_pObserver) m_pObserver->OnItemChanged(HandleOf(ref));
  }
  return nDelta;
}

void CSchemeTree::SetNodeCheck(HTREEITEM hItem, int nCheck) {
  SCHEMETREEDATA* d = GetNodeData(hItem);
  // Disabled items and separators are left alone, and the listener gets no message for them.
  if (!m_bCheckBoxes || !d || d->fEnabled == 0 || d->fSeparator != 0) return;
  const int old = d->fChecked;
  d->fChecked = nCheck;
  // With smart check off this is the one place where the picture is updated; with it on, a real
  // change goes on to SetBranchCheck, which sets it again.
  SetStateImage(hItem, static_cast<unsigned>(GetStateImageIndex(hItem)));
  if (m_bSmartCheck && old != nCheck) {
    // Worked out before SetBranchCheck overwrites the counts. An item with 4 plain enabled
    // descendants, 1 of them checked, gives 4 - 1 + 1 = 4 when checked: three descendants and the
    // item itself.
    int delta =
        nCheck != 0 ? d->nDescendants - d->nCheckedDescendants + 1 : -(d->nCheckedDescendants + 1);
    SetBranchCheck(hItem, nCheck);
    for (std::uint32_t a = Find(hItem)->parent; a != 0; a = m_slots[a - 1].parent) {
      delta = AddToCheckedCount(m_slots[a - 1], a, delta);
    }
  }
  // Sent last, when branch and ancestors are up to date, and also when the check already had this
  // value.
  NotifyParent(SchemeTreeMessage::kCheckboxClicked, hItem, nCheck);
}

// Sets one item as if its whole branch had this check. It leaves the ancestors alone and sends no
// message to the listener; SetNodeCheck does both.
void CSchemeTree::SetNodeCheckState(HTREEITEM hItem, int nCheck) {
  SCHEMETREEDATA* d = GetNodeData(hItem);
  if (!d || d->fEnabled == 0) return;
  if (d->fSeparator != 0) {
    // A separator has no check box, so its picture is cleared and its record stays as it is.
    SetStateImage(hItem, kStateNone);
    return;
  }
  d->fChecked = nCheck;
  unsigned picture = kStateUnchecked;
  if (nCheck != 0) {
    // Matches the comparison in StateImageOf: with 5 descendants and 1 separator this stores 4,
    // which reads as fully checked.
    d->nCheckedDescendants = d->nDescendants - d->nSeparatorDescendants;
    if (d->nCheckedDescendants < 0) d->nCheckedDescendants = 0;
    picture = kStateChecked;
  } else {
    d->nCheckedDescendants = 0;
  }
  SetStateImage(hItem, picture);
}

void CSchemeTree::SetBranchCheck(HTREEITEM hItem, int nCheck) {
  // Setting each item of the branch in pre-order gives what the item-then-children recursion
  // gives: the state of one item does not depend on the others'.
  WalkSubtree(hItem, [this, nCheck](HTREEITEM h) {
    SetNodeCheckState(h, nCheck);
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Records

bool CSchemeTree::IsSeparator(HTREEITEM hItem) const {
  const SCHEMETREEDATA* d = GetNodeData(hItem);
  return d && d->fSeparator != 0;
}

std::u16string CSchemeTree::GetNodeNote(HTREEITEM hItem) const {
  const SCHEMETREEDATA* d = GetNodeData(hItem);
  return d && d->pNote ? *d->pNote : std::u16string();
}

void CSchemeTree::SetNodeNote(HTREEITEM hItem, std::u16string_view note, int nWidth) {
  SCHEMETREEDATA* d = GetNodeData(hItem);
  if (!d) return;
  // The text is copied, so the caller's view need not last. The observer is not told of a new
  // note.
  d->pNote = std::u16string(note);
  d->nNoteWidth = nWidth;
}

void CSchemeTree::SetNodeExtras(HTREEITEM hItem, const RuleExtras& extras) {
  SCHEMETREEDATA* d = GetNodeData(hItem);
  if (!d) return;
  d->extras = extras;
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
}

int CSchemeTree::SetNodeText(HTREEITEM hItem, std::u16string_view text) {
  Slot* s = Find(hItem);
  // A separator's text cannot be changed; 0 tells the caller that nothing was set.
  if (!s || IsSeparator(hItem)) return 0;
  s->text = std::u16string(text);
  if (m_pObserver) m_pObserver->OnItemChanged(hItem);
  return 1;
}

}  // namespace tamsor
