// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <unordered_map>

#include "desktop/scheme_session.h"
#include "editor/scheme_editor.h"

namespace tamsor {

// The state image a box picture is drawn as: 1..12 (0: no box).
int StateImageOf(BoxPicture picture);

// A native tree view showing a scheme editor's tree: the check pictures (unchecked, checked,
// partly checked; normal, disabled, hot) as state images, labels in the rules' colours with
// their notes after them, and the tree's mouse, keys, label editing, context menu and dropped
// scheme files, forwarded to the session.
class SchemeTreeControl : public SchemeEditorObserver {
 public:
  SchemeTreeControl(SchemeEditor& tree, SchemeSession& session);
  ~SchemeTreeControl() override;
  SchemeTreeControl(const SchemeTreeControl&) = delete;
  SchemeTreeControl& operator=(const SchemeTreeControl&) = delete;

  // Takes over the dialog's tree view control.
  void Attach(HWND tree);
  HWND hwnd() const { return m_hwnd; }
  HTREEITEM HandleOf(NodeId item) const;
  NodeId ItemOf(HTREEITEM handle) const;
  // Around a load that replaces the whole tree: the control is rebuilt once at the end.
  void BeginBulk() { ++m_bulk; }
  void EndBulk();

  // The parent dialog forwards these: WM_NOTIFY from the tree (the result to return, or
  // nothing for the default) and WM_CONTEXTMENU at screen coordinates (-1,-1: the keyboard).
  std::optional<LRESULT> OnNotify(NMHDR* header);
  void OnContextMenu(int x, int y);
  // The context menu as a right click on `item` shows it (the caller destroys it).
  HMENU BuildMenu(NodeId item);
  // A command of that menu.
  void OnCommand(int id);
  // Starts editing the item's label; false when it may not be edited.
  bool EditLabel(NodeId item);
  // The mouse over a point of the control: lights the box under it.
  void TrackHot(POINT client);

  // SchemeEditorObserver
  void OnEndInsert(NodeId item) override;
  void OnBeginRemove(NodeId item) override;
  void OnBeginReset() override { ++m_bulk; }
  void OnEndReset() override { EndBulk(); }
  void OnItemChanged(NodeId item) override;
  void OnSelectionChanged(NodeId item) override;

 private:
  static LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  void Rebuild();
  HTREEITEM Insert(NodeId item);
  void Update(NodeId item);
  void SetHot(NodeId item);
  void OnDropFiles(HDROP drop);
  LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw);
  void ShowAdded(NodeId parent, NodeId item);

  SchemeEditor& m_tree;
  SchemeSession& m_session;
  HWND m_hwnd = nullptr;
  HIMAGELIST m_states = nullptr;
  HIMAGELIST m_images = nullptr;
  std::unordered_map<NodeId, HTREEITEM> m_handles;
  int m_bulk = 0;
  bool m_syncing = false;  // a change the control makes itself: not sent back to the tree
  NodeId m_hot = kNoNode;
  POINT m_pressed{-1, -1};  // where the left button last went down, for the click after it
};

}  // namespace tamsor
