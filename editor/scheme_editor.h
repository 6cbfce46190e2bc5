// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "scheme/scheme.h"

namespace tamsor {

// A stable node id. The id of a deleted node never comes back to life: every operation treats
// it as "none" (kNoNode), so callers holding one cannot reach freed memory.
using NodeId = std::uint64_t;
inline constexpr NodeId kNoNode = 0;
// As a parent: the top level. As the node to insert after: first or last among the siblings.
inline constexpr NodeId kTopLevel = 0xFFFF'FFFF'FFFF'0000ULL;
inline constexpr NodeId kInsertFirst = 0xFFFF'FFFF'FFFF'0001ULL;
inline constexpr NodeId kInsertLast = 0xFFFF'FFFF'FFFF'0002ULL;

enum class ExpandAction { kCollapse, kExpand, kToggle, kCollapseReset };

// The check box a node shows: its mark (none: no box), greyed for a disabled node, lit while
// the mouse is over it.
struct BoxPicture {
  enum class Mark { kNone, kUnchecked, kChecked, kPartial };
  Mark mark = Mark::kNone;
  bool disabled = false;
  bool hot = false;

  constexpr BoxPicture Disabled() const { return {mark, true, hot}; }
  constexpr BoxPicture Hot() const { return {mark, disabled, true}; }
  friend constexpr bool operator==(const BoxPicture&, const BoxPicture&) = default;
};
inline constexpr BoxPicture kBoxNone{};
inline constexpr BoxPicture kBoxUnchecked{BoxPicture::Mark::kUnchecked};
inline constexpr BoxPicture kBoxChecked{BoxPicture::Mark::kChecked};
inline constexpr BoxPicture kBoxPartial{BoxPicture::Mark::kPartial};

// The per-node record.
struct NodeRecord {
  int checked = 0;  // stored as given; any non-zero value counts as checked
  int enabled = 1;
  int separator = 0;
  int open = 0;
  int descendants = 0;
  int checkedDescendants = 0;
  int separatorDescendants = 0;
  std::optional<std::u16string> note;
  int noteWidth = 0;
  Color textColor = kNoColor;
  Color backColor = kNoColor;
  RuleExtras extras;  // what the rule says beyond the classic format
};

// Where a node goes and what it shows.
struct NodeInsert {
  NodeId parent = kTopLevel;  // kNoNode also means the top level
  NodeId after = kInsertLast;
  std::u16string text;
  int image = 0;
  int selectedImage = 0;
};

class SchemeEditor;

// What the editor tells the window that holds it.
class SchemeEditorListener {
 public:
  virtual ~SchemeEditorListener() = default;
  // Sent by SelectNode before the selection moves to `node`.
  virtual void OnSelChanged(SchemeEditor& /*editor*/, NodeId /*node*/) {}
  // The user ticked or cleared a node's box; `check` is the new value.
  virtual void OnCheckClicked(SchemeEditor& /*editor*/, NodeId /*node*/, int /*check*/) {}
  // A node's stored open flag changed.
  virtual void OnOpenChanged(SchemeEditor& /*editor*/, NodeId /*node*/, bool /*open*/) {}
};

// What a view showing the tree needs to stay in step with it. Calls come on the thread that
// changes the tree, around each change.
class SchemeEditorObserver {
 public:
  virtual ~SchemeEditorObserver() = default;
  virtual void OnBeginInsert(NodeId /*parent*/, int /*row*/) {}
  virtual void OnEndInsert(NodeId /*item*/) {}
  virtual void OnBeginRemove(NodeId /*item*/) {}
  virtual void OnEndRemove() {}
  virtual void OnBeginReset() {}
  virtual void OnEndReset() {}
  // Text, images, state image or expanded state of the item changed.
  virtual void OnItemChanged(NodeId /*item*/) {}
  virtual void OnSelectionChanged(NodeId /*item*/) {}
};

// The scheme held as a check-box tree, without any window: items, their records, counts,
// checks, expansion and selection. Geometry (hit tests, label rectangles) belongs to the view.
// Used on one thread at a time.
class SchemeEditor {
 public:
  SchemeEditor();
  ~SchemeEditor();
  SchemeEditor(const SchemeEditor&) = delete;
  SchemeEditor& operator=(const SchemeEditor&) = delete;

  // --- settings ---
  // Empties the tree and resets its settings; check boxes as given, smart check off.
  void InitTree(bool checkBoxes);
  void EnableCheckBoxes(bool b) { m_checkBoxes = b; }
  void EnableSmartCheck(bool b) { m_smartCheck = b; }
  void EnableImages(bool b) { m_images = b; }
  void EnableSelectOnCheck(bool b) { m_selectOnCheck = b; }
  void EnableReadOnly(bool b) { m_readOnly = b; }
  bool CheckBoxesEnabled() const { return m_checkBoxes; }
  bool SmartCheckEnabled() const { return m_smartCheck; }
  bool ImagesEnabled() const { return m_images; }
  bool SelectOnCheckEnabled() const { return m_selectOnCheck; }
  bool ReadOnly() const { return m_readOnly; }
  // The normal image list: its image count, or -1 for no list.
  void SetImageList(int imageCount) { m_imageCount = imageCount; }
  int GetImageCount() const { return m_imageCount; }
  bool HasImageList() const { return m_imageCount >= 0; }

  void SetListener(SchemeEditorListener* p) { m_listener = p; }
  void SetObserver(SchemeEditorObserver* p) { m_observer = p; }

  // --- items ---
  // Inserts with a default record. Returns the new item or kNoNode.
  NodeId InsertNode(std::u16string_view text, int image, int selectedImage,
                    NodeId parent = kTopLevel, NodeId after = kInsertLast);
  // Inserts with a copy of the model's flags and colours (or defaults without one), sets the
  // check-box picture and, with smart check on, the counts of every ancestor. kNoNode when the
  // parent or the node to insert after is not valid.
  NodeId InsertNode(const NodeInsert& insert, const NodeRecord* model);
  // Deletes the item and everything below it; false for no item.
  bool DeleteNode(NodeId item);
  // Deletes the item's descendants one by one, then the item.
  void DeleteBranch(NodeId item);
  // Collapses everything, then removes every item and record at once.
  void DeleteAllNodes();

  // False for a node without children.
  bool ExpandNode(NodeId item, ExpandAction action);
  void ExpandBranch(NodeId item);
  void CollapseAll();
  void CollapseBranch(NodeId item);
  // Selects an enabled item; see the listener. An item that cannot be selected (none, deleted
  // or disabled) leaves the selection as it was.
  void SelectNode(NodeId item);

  // --- checks and counts ---
  // The check value a rules snapshot stores: with smart check, 1 for an item all of whose
  // non-separator descendants count as checked, 0 otherwise; else the stored flag.
  int GetNodeCheck(NodeId item) const;
  // Picture number 1..7 (no hot bit), 0 without record.
  BoxPicture BoxPictureOf(NodeId item) const;
  // The user's check change: propagates down and up, then notifies.
  void SetNodeCheck(NodeId item, int check);
  void SetNodeCheckState(NodeId item, int check);
  void SetBranchCheck(NodeId item, int check);
  int AddToChildCount(NodeId item, int delta);
  int AddToCheckedCount(NodeId item, int delta);
  int AddToSeparatorCount(NodeId item, int delta);

  // --- records ---
  // The item's record; nullptr for no item, an item without record, or during a bulk delete.
  const NodeRecord* GetNodeData(NodeId item) const;
  NodeRecord* GetNodeData(NodeId item);
  bool IsSeparator(NodeId item) const;
  std::u16string GetNodeNote(NodeId item) const;
  void SetNodeNote(NodeId item, std::u16string_view note, int width);
  // What the rule says beyond the classic format; the view repaints the item.
  void SetNodeExtras(NodeId item, const RuleExtras& extras);
  // Sets the label unless the item is a separator; false for a separator or no item.
  bool SetNodeText(NodeId item, std::u16string_view text);

  // --- structure ---
  bool IsValid(NodeId item) const;
  NodeId GetRootItem() const;
  NodeId GetChildItem(NodeId item) const;
  NodeId GetLastChildItem(NodeId item) const;
  NodeId GetNextSiblingItem(NodeId item) const;
  NodeId GetPrevSiblingItem(NodeId item) const;
  NodeId GetParentItem(NodeId item) const;
  NodeId GetSelectedItem() const;
  bool ItemHasChildren(NodeId item) const;
  // Number of ancestors (0 for a top-level item, -1 for no item).
  int GetNodeLevel(NodeId item) const;
  // Display order: first child, else next sibling, else the nearest ancestor's next sibling.
  NodeId GetNextNodeInOrder(NodeId item) const;
  // Calls fn(item, depth) for each item in display order from start to the end of the tree, the
  // depth relative to start (negative past the subtree of a nested start item). No recursion.
  template <class Fn>
  void VisitInOrder(NodeId start, Fn fn) const;
  // Position among its siblings (0-based), -1 for no item.
  int GetItemRow(NodeId item) const;
  NodeId GetChildAt(NodeId parent, int row) const;  // kNoNode/kTopLevel: top level
  int GetChildCount(NodeId parent) const;           // kNoNode/kTopLevel: top level
  int GetCount() const { return m_count; }
  std::u16string GetItemText(NodeId item) const;
  const std::u16string& ItemTextRef(NodeId item) const;
  bool GetItemImage(NodeId item, int& image, int& selectedImage) const;
  bool SetItemImage(NodeId item, int image, int selectedImage);
  // The box the view draws: BoxPictureOf as last set, with kBoxHot while the mouse is over it.
  BoxPicture ShownBox(NodeId item) const;
  bool ShowBox(NodeId item, BoxPicture picture);
  bool IsExpanded(NodeId item) const;

  // --- scheme files (scheme_editor_io.cpp) ---
  // Writes the scheme with `start` as the root element, replacing `path` only once every byte
  // was written. Why not for no item or path, or when anything could not be written, in which
  // case an existing file is left as it was.
  Status SaveSchemeFile(NodeId start, const std::string& path);
  Status SaveSchemeFile(NodeId start, const std::u16string& path);
  // The start tag of one item without its ending.
  std::u16string FormatNodeElement(NodeId item, std::u16string_view tag) const;
  // The item as a scheme node (no parent, no counts).
  SchemeNode NodeOf(NodeId item) const;
  // start, its subtree and every item after it in display order, as the file is written.
  Scheme ToScheme(NodeId start) const;
  // Appends the scheme's nodes as new top-level items with their subtrees, taking the checks
  // and counts the scheme carries.
  void LoadScheme(const Scheme& scheme);
  // The whole file as it is written (byte-order mark included).
  std::string FormatSchemeFile(NodeId start) const;

  // Appends the items of a scheme file, whatever it held. Why not when there is no path or the
  // file is missing, unreadable, not a regular file or empty.
  Status LoadSchemeFile(const std::string& path);
  Status LoadSchemeFile(const std::u16string& path);
  // Appends the built-in scheme.
  void LoadDefaultScheme();
  // Decodes (UTF-16LE, or UTF-8 when the bytes say so), parses and appends. False without bytes.
  bool LoadSchemeBuffer(const void* data, std::size_t bytes);

 private:
  struct Slot {
    std::uint32_t gen = 1;
    bool live = false;
    std::uint32_t parent = 0, firstChild = 0, lastChild = 0, prev = 0, next = 0;  // index + 1
    int childCount = 0;
    std::u16string text;
    int image = 0;
    int selectedImage = 0;
    BoxPicture box{};
    bool expanded = false;
    std::unique_ptr<NodeRecord> data;
  };

  Slot* Find(NodeId h);
  const Slot* Find(NodeId h) const;
  NodeId HandleOf(std::uint32_t ref) const;
  static std::uint32_t IndexOf(NodeId h) { return static_cast<std::uint32_t>(h) - 1; }
  // The control's own removal of one childless item.
  void RemoveItem(NodeId item);
  // The view's expanded state; false for a node without children.
  bool ExpandItem(NodeId item, ExpandAction action);
  BoxPicture BoxOf(const NodeRecord& d) const;
  int AddToCheckedCount(Slot& s, std::uint32_t ref, int delta);
  void SelectQuietly(NodeId item);
  template <class Fn>
  void WalkSubtree(NodeId top, Fn fn);

  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_free;
  std::uint32_t m_firstTop = 0, m_lastTop = 0;
  int m_topCount = 0;
  int m_count = 0;
  NodeId m_selected = kNoNode;

  bool m_checkBoxes = false;
  bool m_smartCheck = false;
  bool m_images = true;
  bool m_selectOnCheck = true;
  bool m_readOnly = false;
  bool m_bulkDelete = false;
  int m_imageCount = -1;

  SchemeEditorListener* m_listener = nullptr;
  SchemeEditorObserver* m_observer = nullptr;
};

template <class Fn>
void SchemeEditor::VisitInOrder(NodeId start, Fn fn) const {
  if (!IsValid(start)) return;
  int depth = 0;
  for (NodeId h = start; h != kNoNode;) {
    fn(h, depth);
    if (NodeId child = GetChildItem(h); child != kNoNode) {
      h = child;
      ++depth;
      continue;
    }
    while (h != kNoNode) {
      if (NodeId next = GetNextSiblingItem(h); next != kNoNode) {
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
void PrepareSchemeEditor(SchemeEditor& tree);

}  // namespace tamsor
