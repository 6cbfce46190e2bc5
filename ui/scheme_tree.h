// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/scheme.h"

namespace tamsor {

// A stable item handle. A handle of a deleted item never comes back to life: every operation
// treats it as "none" (0), so callers holding one cannot reach freed memory.
using HTREEITEM = std::uint64_t;
inline constexpr HTREEITEM kNoItem = 0;
inline constexpr HTREEITEM TVI_ROOT = 0xFFFF'FFFF'FFFF'0000ULL;
inline constexpr HTREEITEM TVI_FIRST = 0xFFFF'FFFF'FFFF'0001ULL;
inline constexpr HTREEITEM TVI_LAST = 0xFFFF'FFFF'FFFF'0002ULL;



inline constexpr unsigned TVIF_TEXT = 0x0001;
inline constexpr unsigned TVIF_IMAGE = 0x0002;
inline constexpr unsigned TVIF_STATE = 0x0008;
inline constexpr unsigned TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr unsigned TVIS_STATEIMAGEMASK = 0xF000;
inline constexpr unsigned TVIS_EXPANDED = 0x0020;
inline constexpr unsigned INDEXTOSTATEIMAGEMASK(unsigned i) {
  return i << 12;
}

inline constexpr int TVE_COLLAPSE = 1;
inline constexpr int TVE_EXPAND = 2;
inline constexpr int TVE_TOGGLE = 3;
inline constexpr int TVE_COLLAPSERESET = 0x8000;

// Check-box picture numbers kept in the state-image bits; +4 disabled, +8 hot.
inline constexpr int kStateNone = 0;
inline constexpr int kStateUnchecked = 1;
inline constexpr int kStateChecked = 2;
inline constexpr int kStatePartial = 3;
inline constexpr int kStateDisabled = 4;
inline constexpr int kStateHot = 8;

// The per-item record.
struct SCHEMETREEDATA {
  int fChecked = 0;  // stored as given; any non-zero value counts as checked
  int fEnabled = 1;
  int fSeparator = 0;
  int fOpen = 0;
  int nDescendants = 0;
  int nCheckedDescendants = 0;
  int nSeparatorDescendants = 0;
  std::optional<std::u16string> pNote;
  int nNoteWidth = 0;
  COLORREF crText = kNoColor;
  COLORREF crTextBack = kNoColor;
  RuleExtras extras;  // what the rule says beyond the classic format
  int nTextRight = 0;  // kept by the view: right edge of the label as last painted
};

// What to insert, as the tree-view insert record has it.
struct TVINSERTSTRUCT {
  HTREEITEM hParent = TVI_ROOT;  // kNoItem also means the top level
  HTREEITEM hInsertAfter = TVI_LAST;
  unsigned mask = 0;  // TVIF_*: members without their bit take their defaults
  std::u16string pszText;
  int iImage = 0;
  int iSelectedImage = 0;
  unsigned state = 0;
  unsigned stateMask = 0;
};

class CSchemeTree;

enum class SchemeTreeMessage { kCheckboxClicked, kItemExpanded };

// What the control tells the window that holds it.
class ISchemeTreeListener {
 public:
  virtual ~ISchemeTreeListener() = default;
  // Sent by SelectNode before the selection moves to `hNew`.
  virtual void OnSelChanged(CSchemeTree& /*tree*/, HTREEITEM /*hNew*/) {}
  // The two registered messages; the result is what NotifyParent returns.
  virtual long OnTreeMessage(CSchemeTree& /*tree*/, SchemeTreeMessage /*msg*/, HTREEITEM /*item*/,
                             long /*value*/) {
    return 0;
  }
};

// What a view showing the tree needs to stay in step with it. Calls come on the thread that
// changes the tree, around each change.
class ISchemeTreeObserver {
 public:
  virtual ~ISchemeTreeObserver() = default;
  virtual void OnBeginInsert(HTREEITEM /*parent*/, int /*row*/) {}
  virtual void OnEndInsert(HTREEITEM /*item*/) {}
  virtual void OnBeginRemove(HTREEITEM /*item*/) {}
  virtual void OnEndRemove() {}
  virtual void OnBeginReset() {}
  virtual void OnEndReset() {}
  // Text, images, state image or expanded state of the item changed.
  virtual void OnItemChanged(HTREEITEM /*item*/) {}
  virtual void OnSelectionChanged(HTREEITEM /*item*/) {}
};

// The scheme held as a check-box tree, without any window: items, their records, counts,
// checks, expansion and selection. Geometry (hit tests, label rectangles) belongs to the view.
// Used on one thread at a time.
class CSchemeTree {
 public:
  CSchemeTree();
  ~CSchemeTree();
  CSchemeTree(const CSchemeTree&) = delete;
  CSchemeTree& operator=(const CSchemeTree&) = delete;

  // --- settings ---
  // Empties the tree and resets its settings; check boxes as given, smart check off.
  void InitTree(bool bCheckBoxes);
  void EnableCheckBoxes(bool b) { m_bCheckBoxes = b; }
  void EnableSmartCheck(bool b) { m_bSmartCheck = b; }
  void EnableImages(bool b) { m_bImages = b; }
  void EnableSelectOnCheck(bool b) { m_bSelectOnCheck = b; }
  void EnableReadOnly(bool b) { m_bReadOnly = b; }
  bool CheckBoxesEnabled() const { return m_bCheckBoxes; }
  bool SmartCheckEnabled() const { return m_bSmartCheck; }
  bool ImagesEnabled() const { return m_bImages; }
  bool SelectOnCheckEnabled() const { return m_bSelectOnCheck; }
  bool ReadOnly() const { return m_bReadOnly; }
  // The normal image list: its image count, or -1 for no list.
  void SetImageList(int nImageCount) { m_nImageCount = nImageCount; }
  int GetImageCount() const { return m_nImageCount; }
  bool HasImageList() const { return m_nImageCount >= 0; }

  void SetListener(ISchemeTreeListener* p) { m_pListener = p; }
  void SetObserver(ISchemeTreeObserver* p) { m_pObserver = p; }

  // --- items ---
  // Inserts with a default record. Returns the new item or kNoItem.
  HTREEITEM InsertNode(std::u16string_view text, int nImage, int nSelectedImage,
                       HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  // Inserts with a copy of the template's flags and colours (or defaults without one), sets the
  // check-box picture and, with smart check on, the counts of every ancestor. kNoItem when the
  // parent or the insert-after item is not valid.
  HTREEITEM InsertNodeWithData(const TVINSERTSTRUCT& tvis, const SCHEMETREEDATA* pTemplate);
  // Deletes the item and everything below it. Non-zero on success, 0 for no item.
  int DeleteNode(HTREEITEM hItem);
  // Deletes the item's descendants one by one, then the item.
  void DeleteBranch(HTREEITEM hItem);
  // Collapses everything, then removes every item and record at once. Returns 1.
  int DeleteAllNodes();

  int ExpandNode(HTREEITEM hItem, int nAction);
  void ExpandBranch(HTREEITEM hItem);
  void CollapseAll();
  void CollapseBranch(HTREEITEM hItem);
  // Selects an enabled item; see the listener. An item that cannot be selected (none, deleted
  // or disabled) leaves the selection as it was. Always 1.
  int SelectNode(HTREEITEM hItem);

  // --- checks and counts ---
  // The check value a rules snapshot stores: with smart check, 1 for an item all of whose
  // non-separator descendants count as checked, 0 otherwise; else the stored flag.
  int GetNodeCheck(HTREEITEM hItem) const;
  // Picture number 1..7 (no hot bit), 0 without record.
  int GetStateImageIndex(HTREEITEM hItem) const;
  // The user's check change: propagates down and up, then notifies.
  void SetNodeCheck(HTREEITEM hItem, int nCheck);
  void SetNodeCheckState(HTREEITEM hItem, int nCheck);
  void SetBranchCheck(HTREEITEM hItem, int nCheck);
  int AddToChildCount(HTREEITEM hItem, int nDelta);
  int AddToCheckedCount(HTREEITEM hItem, int nDelta);
  int AddToSeparatorCount(HTREEITEM hItem, int nDelta);

  // --- records ---
  // The item's record; nullptr for no item, an item without record, or during a bulk delete.
  const SCHEMETREEDATA* GetNodeData(HTREEITEM hItem) const;
  SCHEMETREEDATA* GetNodeData(HTREEITEM hItem);
  bool IsSeparator(HTREEITEM hItem) const;
  std::u16string GetNodeNote(HTREEITEM hItem) const;
  void SetNodeNote(HTREEITEM hItem, std::u16string_view note, int nWidth);
  // What the rule says beyond the classic format; the view repaints the item.
  void SetNodeExtras(HTREEITEM hItem, const RuleExtras& extras);
  // Sets the label unless the item is a separator. 1 on success, 0 otherwise.
  int SetNodeText(HTREEITEM hItem, std::u16string_view text);

  // --- structure (the tree-view queries) ---
  bool IsValid(HTREEITEM hItem) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetLastChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetSelectedItem() const;
  bool ItemHasChildren(HTREEITEM hItem) const;
  // Number of ancestors (0 for a top-level item, -1 for no item).
  int GetNodeLevel(HTREEITEM hItem) const;
  // Display order: first child, else next sibling, else the nearest ancestor's next sibling.
  HTREEITEM GetNextNodeInOrder(HTREEITEM hItem) const;
  // Calls fn(item, depth) for each item in display order from hStart to the end of the tree, the
  // depth relative to hStart (negative past the subtree of a nested start item). No recursion.
  template <class Fn>
  void VisitInOrder(HTREEITEM hStart, Fn fn) const;
  // Position among its siblings (0-based), -1 for no item.
  int GetItemRow(HTREEITEM hItem) const;
  HTREEITEM GetChildAt(HTREEITEM hParent, int nRow) const;  // kNoItem/TVI_ROOT: top level
  int GetChildCount(HTREEITEM hParent) const;               // kNoItem/TVI_ROOT: top level
  int GetCount() const { return m_nCount; }
  std::u16string GetItemText(HTREEITEM hItem) const;
  const std::u16string& ItemTextRef(HTREEITEM hItem) const;
  bool GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  bool SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  unsigned GetItemState(HTREEITEM hItem, unsigned mask) const;
  bool SetItemState(HTREEITEM hItem, unsigned state, unsigned mask);
  bool IsExpanded(HTREEITEM hItem) const;

  // Sends a registered message to the listener; 0 without one.
  long NotifyParent(SchemeTreeMessage msg, HTREEITEM hItem, long value);

  // --- scheme files (scheme_file.cpp, scheme_loader.cpp) ---
  // Writes the scheme with `hStart` as the root element, replacing `path` only once every byte
  // was written. 1 on success; 0 for no item or path, or when anything could not be written,
  // in which case an existing file is left as it was.
  int SaveSchemeFile(HTREEITEM hStart, const std::string& path);
  int SaveSchemeFile(HTREEITEM hStart, const std::u16string& path);
  // The start tag of one item without its ending.
  std::u16string FormatNodeElement(HTREEITEM hItem, std::u16string_view tag) const;
  // The item as a scheme node (no parent, no counts).
  SchemeNode NodeOf(HTREEITEM hItem) const;
  // hStart, its subtree and every item after it in display order, as the file is written.
  Scheme ToScheme(HTREEITEM hStart) const;
  // Appends the scheme's nodes as new top-level items with their subtrees, taking the checks
  // and counts the scheme carries.
  void LoadScheme(const Scheme& scheme);
  // The whole file as it is written (byte-order mark included).
  std::string FormatSchemeFile(HTREEITEM hStart) const;

  // Appends the items of a scheme file. 1 when the file was read, whatever it held; 0 when
  // there is no path or the file is missing, unreadable, not a regular file or empty.
  int LoadSchemeFile(const std::string& path);
  int LoadSchemeFile(const std::u16string& path);
  // The built-in scheme: number 133 of type "RES_XML". 0 for any other resource.
  int LoadSchemeResource(int nResourceId, std::u16string_view type);
  // Decodes (UTF-16LE, or UTF-8 when the bytes say so), parses and appends. 0 without bytes.
  int LoadSchemeBuffer(const void* pBytes, std::size_t nBytes);

 private:
  struct Slot {
    std::uint32_t gen = 1;
    bool live = false;
    std::uint32_t parent = 0, firstChild = 0, lastChild = 0, prev = 0, next = 0;  // index + 1
    int nChildren = 0;
    std::u16string text;
    int image = 0;
    int selectedImage = 0;
    unsigned stateImage = 0;
    bool expanded = false;
    std::unique_ptr<SCHEMETREEDATA> data;
  };

  Slot* Find(HTREEITEM h);
  const Slot* Find(HTREEITEM h) const;
  HTREEITEM HandleOf(std::uint32_t ref) const;
  static std::uint32_t IndexOf(HTREEITEM h) { return static_cast<std::uint32_t>(h) - 1; }
  // The control's own removal of one childless item.
  void RemoveItem(HTREEITEM hItem);
  // The control's own expand; 1 when the item has children and the action is known.
  int ExpandItem(HTREEITEM hItem, int nAction);
  void SetStateImage(HTREEITEM hItem, unsigned nImage);
  int StateImageOf(const SCHEMETREEDATA& d) const;
  int AddToCheckedCount(Slot& s, std::uint32_t ref, int nDelta);
  void SelectQuietly(HTREEITEM hItem);
  template <class Fn>
  void WalkSubtree(HTREEITEM hTop, Fn fn);

  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_free;
  std::uint32_t m_firstTop = 0, m_lastTop = 0;
  int m_nTopCount = 0;
  int m_nCount = 0;
  HTREEITEM m_hSelected = kNoItem;

  bool m_bCheckBoxes = false;
  bool m_bSmartCheck = false;
  bool m_bImages = true;
  bool m_bSelectOnCheck = true;
  bool m_bReadOnly = false;
  bool m_bBulkDelete = false;
  int m_nImageCount = -1;

  ISchemeTreeListener* m_pListener = nullptr;
  ISchemeTreeObserver* m_pObserver = nullptr;
};

template <class Fn>
void CSchemeTree::VisitInOrder(HTREEITEM hStart, Fn fn) const {
  if (!IsValid(hStart)) return;
  int depth = 0;
  for (HTREEITEM h = hStart; h != kNoItem;) {
    fn(h, depth);
    if (HTREEITEM child = GetChildItem(h); child != kNoItem) {
      h = child;
      ++depth;
      continue;
    }
    while (h != kNoItem) {
      if (HTREEITEM next = GetNextSiblingItem(h); next != kNoItem) {
        h = next;
        break;
      }
      h = GetParentItem(h);
      --depth;
    }
  }
}

// Prepares a tree as the settings dialog does before it loads a scheme: three images (folder,
// open folder, file type), check boxes, smart check and images on.
void PrepareSchemeTree(CSchemeTree& tree);

}  // namespace tamsor
