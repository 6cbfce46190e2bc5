// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/scheme_tree.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win/resource.h"
#include "win/texts.h"

namespace tamsor {

namespace {

// Shows the rules held by a SchemeEditor in a Windows tree view and keeps the two in step.
// m_handles leads from a NodeId to its tree item, and the item's lParam leads back. Changes in the
// editor arrive through the observer methods; what the user does arrives through OnNotify, the
// window subclass and the context menu, and goes to the editor or session. While m_syncing is set,
// selection and expansion notices are not taken for the user's. While m_bulk is above zero, single
// changes are skipped and the last EndBulk rebuilds the view. Attach must come first.
constexpr COLORREF kTransparent = RGB(255, 0, 255);
// The last of the four pictures that Attach makes; Insert and Update use it for image numbers
// outside 0 to 2.
constexpr int kBlankImage = 3;

std::wstring WideOf(const std::u16string& s) {
  return Wide(s);
}

// System colours are looked up at each call, so a repaint follows a change of the user's colours.
COLORREF ColorRefOf(Color c) {
  if (c.isSystem()) return GetSysColor(c.systemIndex());
  return RGB(c.red(), c.green(), c.blue());
}

// Draws `paint(dc, size)` into a new bitmap of size x size, on the transparent colour.
template <typename Paint>
HBITMAP Picture(int size, Paint paint) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible with
  // it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, size, size};
  HBRUSH clear = CreateSolidBrush(kTransparent);
  FillRect(dc, &all, clear);
  DeleteObject(clear);
  paint(dc, size);
  // The bitmap must be out of the DC before others can use it. The caller owns it and deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// Rectangle leaves out the right and bottom edges: {2, 2, 14, 14} covers pixels 2 to 13. The old
// pen and brush go back first, as objects still selected into a DC must not be deleted.
void Box(HDC dc, const RECT& r, COLORREF border, COLORREF fill) {
  HPEN pen = CreatePen(PS_SOLID, 1, border);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// Polygon joins the last point to the first, so callers do not repeat it.
void Shape(HDC dc, const std::vector<POINT>& points, COLORREF border, COLORREF fill) {
  HPEN pen = CreatePen(PS_SOLID, 1, border);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Polygon(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// Our check box: a square, with a tick for checked and a smaller square for partly checked;
// paler when disabled, blue-edged under the mouse.
void DrawCheckBox(HDC dc, int s, BoxPicture p) {
  // Disabled is tested before hot in all three colours, so a disabled box never lights up.
  const COLORREF border = p.disabled ? RGB(176, 176, 176)
                          : p.hot    ? RGB(0, 120, 215)
                                     : RGB(90, 90, 90);
  const COLORREF fill = p.disabled ? RGB(240, 240, 240)
                        : p.hot    ? RGB(229, 241, 251)
                                   : RGB(255, 255, 255);
  const COLORREF mark = p.disabled ? RGB(160, 160, 160) : p.hot ? RGB(0, 84, 153) : RGB(32, 32, 32);
  // At 16 pixels the inset is 2 and the box runs from 2 to 14.
  const int inset = s / 8;
  Box(dc, {inset, inset, s - inset, s - inset}, border, fill);
  if (p.mark == BoxPicture::Mark::kChecked) {
    HPEN pen = CreatePen(PS_SOLID, s >= 20 ? 3 : 2, mark);
    HGDIOBJ old = SelectObject(dc, pen);
    // Percentages of the size, rounded down: at 16 pixels the points are (4, 8), (6, 10) and (11,
    // 5).
    const POINT tick[] = {
        {s * 27 / 100, s * 50 / 100}, {s * 43 / 100, s * 66 / 100}, {s * 73 / 100, s * 33 / 100}};
    Polyline(dc, tick, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
  } else if (p.mark == BoxPicture::Mark::kPartial) {
    const int a = s * 32 / 100;
    Box(dc, {a, a, s - a, s - a}, mark, mark);
  }
}

// At 16 pixels the body starts at 4 and its tab 2 pixels higher. An open folder gets a paler front
// drawn over the body, from 7 downwards.
void DrawFolder(HDC dc, int s, bool open) {
  const COLORREF edge = RGB(176, 128, 32);
  const COLORREF body = RGB(244, 204, 96);
  const int top = s * 25 / 100;
  Shape(dc,
        {{1, top - s / 8},
         {s * 40 / 100, top - s / 8},
         {s * 50 / 100, top},
         {s - 2, top},
         {s - 2, s - 3},
         {1, s - 3}},
        edge, body);
  if (open) {
    Shape(dc, {{s * 20 / 100, top + s / 5}, {s - 1, top + s / 5}, {s - 3, s - 3}, {1, s - 3}}, edge,
          RGB(252, 228, 150));
  }
}

void DrawFileType(HDC dc, int s) {
  const int fold = s / 4;
  Shape(dc,
        {{s / 6, 1},
         {s - s / 6 - fold, 1},
         {s - s / 6, 1 + fold},
         {s - s / 6, s - 2},
         {s / 6, s - 2}},
        RGB(110, 110, 110), RGB(255, 255, 255));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(120, 150, 200));
  HGDIOBJ old = SelectObject(dc, pen);
  // At 16 pixels the lines are at 7, 9 and 11. The step is at least 2 because s / 6 is 0 for sizes
  // below 6, and the loop would then never end.
  for (int y = s * 45 / 100; y < s - 3; y += std::max(2, s / 6)) {
    MoveToEx(dc, s / 6 + 2, y, nullptr);
    LineTo(dc, s - s / 6 - 2, y);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The order sets the numbers of the state images; StateImageOf and Attach both go by it.
constexpr BoxPicture::Mark kMarks[] = {BoxPicture::Mark::kUnchecked, BoxPicture::Mark::kChecked,
                                       BoxPicture::Mark::kPartial};

}  // namespace

// Each mark has four pictures in a row: plain, hot, disabled, and both. Checked and hot is 1 + 4 +
// 1 = 6; partly checked and disabled is 1 + 8 + 2 = 11. A mark not in kMarks gives 0, no box. The
// highest number is 12, and a tree item's state has room for 15.
int StateImageOf(BoxPicture picture) {
  for (int m = 0; m < 3; ++m) {
    if (kMarks[m] == picture.mark) {
      return 1 + m * 4 + (picture.disabled ? 2 : 0) + (picture.hot ? 1 : 0);
    }
  }
  return 0;
}

SchemeTreeControl::SchemeTreeControl(SchemeEditor& tree, SchemeSession& session)
    : m_tree(tree), m_session(session) {}

// The editor must still exist here, as it is told to drop its pointer to this object. The subclass
// goes for the same reason: its data is this object's address. The image lists are destroyed here
// because a tree view does not destroy the ones it is given.
SchemeTreeControl::~SchemeTreeControl() {
  m_tree.SetObserver(nullptr);
  if (m_hwnd) RemoveWindowSubclass(m_hwnd, &Subclass, 1);
  if (m_states) ImageList_Destroy(m_states);
  if (m_images) ImageList_Destroy(m_images);
}

void SchemeTreeControl::Attach(HWND tree) {
  m_hwnd = tree;
  const int s = GetSystemMetrics(SM_CXSMICON);
  // Thirteen pictures: the unused 0, then three marks of four each. Their order must agree with
  // StateImageOf.
  m_states = ImageList_Create(s, s, ILC_COLOR24 | ILC_MASK, 13, 0);
  // State image 0 means "no box": its picture is never drawn.
  for (int i = 0; i <= 12; ++i) {
    // The reverse of StateImageOf: picture 6 gives mark 5 / 4 = 1, checked, with the disabled bit
    // of 5 clear and the hot bit set.
    const int m = (i - 1) / 4;
    const BoxPicture p{i == 0 ? BoxPicture::Mark::kNone : kMarks[m], ((i - 1) & 2) != 0,
                       ((i - 1) & 1) != 0};
    HBITMAP bitmap = Picture(s, [&](HDC dc, int size) {
      if (i > 0) DrawCheckBox(dc, size, p);
    });
    // The list copies the bitmap, so it can be deleted next; pixels in kTransparent become the
    // see-through part.
    ImageList_AddMasked(m_states, bitmap, kTransparent);
    DeleteObject(bitmap);
  }
  m_images = ImageList_Create(s, s, ILC_COLOR24 | ILC_MASK, 4, 0);
  for (int i = 0; i < 4; ++i) {
    HBITMAP bitmap = Picture(s, [i](HDC dc, int size) {
      if (i == kImageFolder || i == kImageOpenFolder) DrawFolder(dc, size, i == kImageOpenFolder);
      if (i == kImageFileType) DrawFileType(dc, size);
    });
    ImageList_AddMasked(m_images, bitmap, kTransparent);
    DeleteObject(bitmap);
  }
  TreeView_SetImageList(m_hwnd, m_images, TVSIL_NORMAL);
  TreeView_SetImageList(m_hwnd, m_states, TVSIL_STATE);
  // The procedure and the id 1 together name this subclass, and the destructor removes it by the
  // same pair.
  SetWindowSubclass(m_hwnd, &Subclass, 1, reinterpret_cast<DWORD_PTR>(this));
  DragAcceptFiles(m_hwnd, TRUE);
  m_tree.SetObserver(this);
  // Inserts what the editor already holds; later changes come through the observer set above.
  Rebuild();
}

HTREEITEM SchemeTreeControl::HandleOf(NodeId item) const {
  const auto found = m_handles.find(item);
  return found == m_handles.end() ? nullptr : found->second;
}

// Reads back the NodeId that Insert put into lParam. A null handle, as from a hit test on empty
// space, gives kNoNode.
NodeId SchemeTreeControl::ItemOf(HTREEITEM handle) const {
  if (!handle) return kNoNode;
  TVITEMW it{};
  it.mask = TVIF_HANDLE | TVIF_PARAM;
  it.hItem = handle;
  return TreeView_GetItem(m_hwnd, &it) ? static_cast<NodeId>(it.lParam) : kNoNode;
}

// Bulk changes can nest: only the end that brings the count to 0 rebuilds. An end without a
// beginning does nothing.
void SchemeTreeControl::EndBulk() {
  if (m_bulk > 0 && --m_bulk == 0) Rebuild();
}

// Empties the control and fills it again from the editor, with drawing off so the steps do not
// show. Old handles are worthless once the items are deleted, so the map is cleared with them.
// Before Attach there is no window and nothing happens.
void SchemeTreeControl::Rebuild() {
  if (!m_hwnd) return;
  m_syncing = true;
  SendMessageW(m_hwnd, WM_SETREDRAW, FALSE, 0);
  TreeView_DeleteAllItems(m_hwnd);
  m_handles.clear();
  m_hot = kNoNode;
  // Insert looks up the parent's handle, so a parent has to be visited before its children.
  m_tree.VisitInOrder(m_tree.GetRootItem(), [this](NodeId h, int) { Insert(h); });
  // A second pass, because an item without children cannot be expanded and at its own insertion it
  // has none yet.
  m_tree.VisitInOrder(m_tree.GetRootItem(), [this](NodeId h, int) {
    if (m_tree.IsExpanded(h)) TreeView_Expand(m_hwnd, HandleOf(h), TVE_EXPAND);
  });
  if (HTREEITEM selected = HandleOf(m_tree.GetSelectedItem())) {
    TreeView_SelectItem(m_hwnd, selected);
  }
  SendMessageW(m_hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(m_hwnd, nullptr, TRUE);
  m_syncing = false;
}

// Places the item after its previous sibling in the editor: first when it has none, last when that
// sibling is not in the control. If the parent is not in the control, nothing is inserted and the
// result is null.
HTREEITEM SchemeTreeControl::Insert(NodeId item) {
  const NodeId parent = m_tree.GetParentItem(item);
  HTREEITEM parentHandle = parent == kNoNode ? TVI_ROOT : HandleOf(parent);
  if (!parentHandle) return nullptr;
  const NodeId before = m_tree.GetPrevSiblingItem(item);
  HTREEITEM after = before == kNoNode ? TVI_FIRST : HandleOf(before);
  if (!after) after = TVI_LAST;
  std::wstring text = WideOf(m_tree.GetItemText(item));
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parentHandle;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
  insert.item.pszText = text.data();
  insert.item.iImage = image >= 0 && image < kBlankImage ? image : kBlankImage;
  insert.item.iSelectedImage = selected >= 0 && selected < kBlankImage ? selected : kBlankImage;
  // The picture's number is shifted into the state bits meant for it, and the mask below limits
  // the change to those bits.
  insert.item.state = INDEXTOSTATEIMAGEMASK(StateImageOf(m_tree.ShownBox(item)));
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  // The way back from a tree item to its rule; ItemOf and the notices depend on it.
  insert.item.lParam = static_cast<LPARAM>(item);
  HTREEITEM handle = TreeView_InsertItem(m_hwnd, &insert);
  if (handle) m_handles[item] = handle;
  return handle;
}

// Copies the text, images, box and open state of one rule to the control. A rule without a tree
// item is skipped, which also covers calls before Attach.
void SchemeTreeControl::Update(NodeId item) {
  HTREEITEM handle = HandleOf(item);
  if (!handle) return;
  std::wstring text = WideOf(m_tree.GetItemText(item));
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  TVITEMW it{};
  it.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  it.hItem = handle;
  it.pszText = text.data();
  it.iImage = image >= 0 && image < kBlankImage ? image : kBlankImage;
  it.iSelectedImage = selected >= 0 && selected < kBlankImage ? selected : kBlankImage;
  it.state = INDEXTOSTATEIMAGEMASK(StateImageOf(m_tree.ShownBox(item)));
  // Leaves the other state bits, such as selected and expanded, as they are.
  it.stateMask = TVIS_STATEIMAGEMASK;
  TreeView_SetItem(m_hwnd, &it);
  // When the user opens or closes a folder, OnNotify tells the editor before the control has
  // changed. Matching the open state at that moment would interfere with what the control is about
  // to do.
  if (m_syncing) return;
  const bool shownOpen =
      (TreeView_GetItemState(m_hwnd, handle, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  if (shownOpen != m_tree.IsExpanded(item)) {
    m_syncing = true;
    TreeView_Expand(m_hwnd, handle, m_tree.IsExpanded(item) ? TVE_EXPAND : TVE_COLLAPSE);
    m_syncing = false;
  }
}

void SchemeTreeControl::OnEndInsert(NodeId item) {
  if (m_bulk == 0 && m_hwnd) Insert(item);
}

// Must run while the item is still in the editor, because its subtree is walked to find the
// handles to forget. Deleting the one tree item takes its children along, so the control needs a
// single call.
void SchemeTreeControl::OnBeginRemove(NodeId item) {
  if (m_bulk != 0 || !m_hwnd) return;
  HTREEITEM handle = HandleOf(item);
  if (!handle) return;
  std::vector<NodeId> gone;
  m_tree.VisitInOrder(item, [&](NodeId h, int depth) {
    if (depth > 0 || h == item) gone.push_back(h);
  });
  for (NodeId h : gone) m_handles.erase(h);
  // The item under the mouse may have been in the removed subtree; SetHot must not go back to it.
  if (m_hot != kNoNode && !HandleOf(m_hot)) m_hot = kNoNode;
  // Deleting the selected item makes the control choose another and send notices; those must not
  // reach the editor as the user's choice.
  m_syncing = true;
  TreeView_DeleteItem(m_hwnd, handle);
  m_syncing = false;
}

void SchemeTreeControl::OnItemChanged(NodeId item) {
  if (m_bulk == 0) Update(item);
}

void SchemeTreeControl::OnSelectionChanged(NodeId item) {
  if (m_bulk != 0 || !m_hwnd) return;
  m_syncing = true;
  HTREEITEM handle = HandleOf(item);
  // A null handle clears the selection in the control.
  TreeView_SelectItem(m_hwnd, handle);
  if (handle) TreeView_EnsureVisible(m_hwnd, handle);
  m_syncing = false;
}

// Gives the old item its normal box back and shows the new one's as hot; kNoNode only does the
// first. Nothing happens when the item stays the same, which keeps repeated mouse moves cheap.
void SchemeTreeControl::SetHot(NodeId item) {
  if (m_hot == item) return;
  // The old item can be gone by now: OnBeginRemove does not clear m_hot during a bulk change.
  if (m_hot != kNoNode && m_tree.IsValid(m_hot)) m_tree.ShowBox(m_hot, m_tree.BoxPictureOf(m_hot));
  m_hot = item;
  if (item != kNoNode) m_tree.ShowBox(item, m_tree.BoxPictureOf(item).Hot());
}

void SchemeTreeControl::TrackHot(POINT client) {
  TVHITTESTINFO hit{};
  hit.pt = client;
  const NodeId item = ItemOf(TreeView_HitTest(m_hwnd, &hit));
  // Only the box counts, not the label beside it, and a disabled box does not react.
  const bool onBox = item != kNoNode && (hit.flags & TVHT_ONITEMSTATEICON) != 0 &&
                     !m_tree.BoxPictureOf(item).disabled;
  SetHot(onBox ? item : kNoNode);
}

LRESULT CALLBACK SchemeTreeControl::Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SchemeTreeControl*>(data);
  switch (message) {
    case WM_MOUSEMOVE: {
      self->TrackHot({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // One request yields at most one WM_MOUSELEAVE, so it is renewed with each move. Without it
      // a box would stay lit after the mouse has left the control.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
      break;
    }
    case WM_MOUSELEAVE:
      self->SetHot(kNoNode);
      break;
    case WM_LBUTTONDOWN:
      // NM_CLICK carries no position, so OnNotify tests the point where the button went down.
      self->m_pressed = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      break;
    case WM_DROPFILES:
      self->OnDropFiles(reinterpret_cast<HDROP>(wParam));
      // Not passed on, since OnDropFiles has already released the drop handle.
      return 0;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void SchemeTreeControl::OnDropFiles(HDROP drop) {
  std::vector<std::u16string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // With no buffer the call returns the length without the NUL, hence the 1; the resize then
    // drops the NUL again.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.emplace_back(path.begin(), path.end());
  }
  // Frees the handle before loading begins, which is fine as the paths have been copied out.
  DragFinish(drop);
  m_session.LoadDroppedFiles(paths);
}

// An empty result means the notice is not handled here; otherwise the value is the answer to the
// control. For a selection, an expansion or a label edit about to begin, TRUE forbids it.
std::optional<LRESULT> SchemeTreeControl::OnNotify(NMHDR* header) {
  switch (header->code) {
    case TVN_SELCHANGINGW: {
      if (m_syncing) return FALSE;
      const auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      const NodeRecord* d = m_tree.GetNodeData(static_cast<NodeId>(change->itemNew.lParam));
      // Disabled rules are never selected.
      return d && !d->enabled ? TRUE : FALSE;
    }
    case TVN_SELCHANGEDW: {
      if (m_syncing) return 0;
      const auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      m_syncing = true;
      m_tree.SelectNode(static_cast<NodeId>(change->itemNew.lParam));
      m_syncing = false;
      return 0;
    }
    case TVN_ITEMEXPANDINGW: {
      if (m_syncing) return FALSE;
      const auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      const auto item = static_cast<NodeId>(change->itemNew.lParam);
      const NodeRecord* d = m_tree.GetNodeData(item);
      // Disabled folders are never opened or closed by the user.
      if (!d || !d->enabled) return TRUE;
      m_syncing = true;
      m_tree.ExpandNode(
          item, change->action & TVE_EXPAND ? ExpandAction::kExpand : ExpandAction::kCollapse);
      m_syncing = false;
      // The editor has stored the new state; FALSE lets the control do the opening or closing
      // itself.
      return FALSE;
    }
    case NM_CLICK: {
      TVHITTESTINFO hit{};
      hit.pt = m_pressed;
      const NodeId item = ItemOf(TreeView_HitTest(m_hwnd, &hit));
      // Clicks beside a box are left to the control, which selects items as usual.
      if (item == kNoNode || !(hit.flags & TVHT_ONITEMSTATEICON)) return std::nullopt;
      m_session.ToggleCheck(item);
      if (m_tree.SelectOnCheckEnabled()) m_tree.SelectNode(item);
      // SetHot ignores an item that is already hot, so it is cleared first. That shows the box
      // with its new mark, and TrackHot then lights it if the mouse is on it.
      SetHot(kNoNode);
      TrackHot(hit.pt);
      return TRUE;
    }
    case TVN_KEYDOWN: {
      const auto* key = reinterpret_cast<NMTVKEYDOWN*>(header);
      const NodeId selected = m_tree.GetSelectedItem();
      if (key->wVKey == VK_SPACE) {
        if (m_tree.CheckBoxesEnabled()) m_session.ToggleCheck(selected);
        return TRUE;  // consumed in any case
      }
      if (key->wVKey == VK_F2) {
        EditLabel(selected);
        return TRUE;
      }
      return std::nullopt;
    }
    case TVN_BEGINLABELEDITW: {
      const auto* edit = reinterpret_cast<NMTVDISPINFOW*>(header);
      const auto item = static_cast<NodeId>(edit->item.lParam);
      const NodeRecord* d = m_tree.GetNodeData(item);
      // Editing begun by a click on the label comes only through here, so the tests of EditLabel
      // are repeated, with the one for disabled rules added.
      return !d || !d->enabled || m_tree.IsSeparator(item) || m_tree.ReadOnly() ? TRUE : FALSE;
    }
    case TVN_ENDLABELEDITW: {
      const auto* edit = reinterpret_cast<NMTVDISPINFOW*>(header);
      // A null text means the edit was cancelled, and the session hears nothing of it.
      if (edit->item.pszText) {
        const std::wstring text = edit->item.pszText;
        m_session.EndLabelEdit(static_cast<NodeId>(edit->item.lParam),
                               std::u16string(text.begin(), text.end()));
      }
      return FALSE;  // the tree set the label, or kept the old one
    }
    case NM_CUSTOMDRAW:
      return OnCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(header));
    default:
      return std::nullopt;
  }
}

// Answers the control's drawing stages: the first asks to be told of each item, the second sets
// the item's colours, and the third, requested only for rules with a note, draws the note.
LRESULT SchemeTreeControl::OnCustomDraw(NMTVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const auto item = static_cast<NodeId>(draw->nmcd.lItemlParam);
      const NodeRecord* d = m_tree.GetNodeData(item);
      if (!d) return CDRF_DODEFAULT;
      // A selected row keeps the system's highlight colours. On others, grey for disabled rules
      // and separators goes before the rule's own text colour, while its background colour applies
      // either way.
      if (!(draw->nmcd.uItemState & CDIS_SELECTED)) {
        if (!d->enabled || d->separator) {
          draw->clrText = GetSysColor(COLOR_GRAYTEXT);
        } else if (!d->textColor.isNone()) {
          draw->clrText = ColorRefOf(d->textColor);
        }
        if (!d->backColor.isNone()) draw->clrTextBk = ColorRefOf(d->backColor);
      }
      return d->note && !d->note->empty() ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    }
    case CDDS_ITEMPOSTPAINT: {
      const auto item = static_cast<NodeId>(draw->nmcd.lItemlParam);
      const NodeRecord* d = m_tree.GetNodeData(item);
      HTREEITEM handle = HandleOf(item);
      RECT label{};
      // The final TRUE asks for the rectangle of the label alone, not of the whole row, so the
      // note can start beside it.
      if (!d || !d->note || !handle || !TreeView_GetItemRect(m_hwnd, handle, &label, TRUE)) {
        return CDRF_DODEFAULT;
      }
      RECT client{};
      GetClientRect(m_hwnd, &client);
      // From 6 pixels right of the label to the edge of the window; a note too long for that ends
      // in an ellipsis.
      RECT room{label.right + 6, label.top, client.right, label.bottom};
      const std::wstring note = WideOf(*d->note);
      SetBkMode(draw->nmcd.hdc, TRANSPARENT);
      SetTextColor(draw->nmcd.hdc, GetSysColor(COLOR_GRAYTEXT));
      DrawTextW(draw->nmcd.hdc, note.c_str(), static_cast<int>(note.size()), &room,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// False when the rule has no tree item, is a separator, or the tree is read-only. A disabled rule
// passes these tests but is refused by TVN_BEGINLABELEDITW, which also makes the result false.
bool SchemeTreeControl::EditLabel(NodeId item) {
  HTREEITEM handle = HandleOf(item);
  if (!handle || m_tree.IsSeparator(item) || m_tree.ReadOnly()) return false;
  // The control must have the focus before it can start a label edit.
  SetFocus(m_hwnd);
  TreeView_EnsureVisible(m_hwnd, handle);
  return TreeView_EditLabel(m_hwnd, handle) != nullptr;
}

// Opens the parent so the new rule can be seen, then starts editing its name. kNoNode means
// nothing was added.
void SchemeTreeControl::ShowAdded(NodeId parent, NodeId item) {
  if (item == kNoNode) return;
  if (HTREEITEM parentHandle = HandleOf(parent)) {
    // Shown open without storing it, as a new rule is edited where it goes.
    m_syncing = true;
    TreeView_Expand(m_hwnd, parentHandle, TVE_EXPAND);
    m_syncing = false;
  }
  EditLabel(item);
}

// Selects the rule first, since OnCommand acts on the selection and not on the item clicked. Away
// from any rule, only deleting all rules stays available among the main entries. The caller
// destroys the menu.
HMENU SchemeTreeControl::BuildMenu(NodeId item) {
  if (item != kNoNode) m_tree.SelectNode(item);
  HMENU menu = CreatePopupMenu();
  const UINT onItem = item == kNoNode ? MF_GRAYED : MF_ENABLED;
  AppendMenuW(menu, MF_STRING | onItem, IDM_TREE_ADD_FOLDER, T(u"添加文件夹").c_str());
  AppendMenuW(menu, MF_STRING | onItem, IDM_TREE_ADD_TYPE, T(u"添加文件类型").c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | onItem, IDM_TREE_DELETE, T(u"删除此结点").c_str());
  AppendMenuW(menu, MF_STRING, IDM_TREE_DELETE_ALL, T(u"删除所有结点").c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | onItem, IDM_TREE_RENAME, T(u"重命名").c_str());
  HMENU kinds = CreatePopupMenu();
  const std::pair<int, SchemeSession::Kind> entries[] = {
      {IDM_KIND_PATTERN, SchemeSession::Kind::kPattern},
      {IDM_KIND_NOCASE, SchemeSession::Kind::kNocase},
      {IDM_KIND_WHOLE, SchemeSession::Kind::kWhole},
      {IDM_KIND_KEEP, SchemeSession::Kind::kKeep},
  };
  // Paired with entries by index, so both must keep the same order.
  const std::u16string_view words[] = {u"通配符模式", u"不区分大小写", u"整个删除此文件夹...",
                                       u"保留（不进入、不删除）"};
  for (int i = 0; i < 4; ++i) {
    const auto [id, kind] = entries[i];
    const UINT flags = MF_STRING | (m_session.KindAllowed(item, kind) ? MF_ENABLED : MF_GRAYED) |
                       (m_session.KindOn(item, kind) ? MF_CHECKED : MF_UNCHECKED);
    AppendMenuW(kinds, flags, id, T(words[i]).c_str());
  }
  // The submenu now belongs to the menu and is destroyed with it.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(kinds), T(u"规则类型").c_str());
  return menu;
}

// The position is in screen coordinates, or -1, -1 when the menu was asked for from the keyboard.
void SchemeTreeControl::OnContextMenu(int x, int y) {
  POINT client{x, y};
  NodeId item = kNoNode;
  if (x == -1 && y == -1) {
    // From the keyboard: the selected rule's menu, at its label.
    item = m_tree.GetSelectedItem();
    RECT label{};
    if (HTREEITEM handle = HandleOf(item);
        handle && TreeView_GetItemRect(m_hwnd, handle, &label, TRUE)) {
      client = {label.left, label.bottom};
    } else {
      // With nothing selected, or its label not visible, the menu opens at the control's corner.
      client = {0, 0};
    }
  } else {
    ScreenToClient(m_hwnd, &client);
    TVHITTESTINFO hit{};
    hit.pt = client;
    item = ItemOf(TreeView_HitTest(m_hwnd, &hit));
  }
  HMENU menu = BuildMenu(item);
  POINT screen = client;
  ClientToScreen(m_hwnd, &screen);
  const int id =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hwnd, nullptr);
  DestroyMenu(menu);
  if (id != 0) OnCommand(id);
}

void SchemeTreeControl::OnCommand(int id) {
  // Taken before the command runs, because adding a rule may move the selection and ShowAdded
  // needs the parent it was added to.
  const NodeId parent = m_tree.GetSelectedItem();
  switch (id) {
    case IDM_TREE_ADD_FOLDER:
      ShowAdded(parent, m_session.AddFolder());
      break;
    case IDM_TREE_ADD_TYPE:
      ShowAdded(parent, m_session.AddFileType());
      break;
    case IDM_TREE_DELETE:
      m_session.DeleteSelected();
      break;
    case IDM_TREE_DELETE_ALL:
      m_session.DeleteAllNodes();
      break;
    case IDM_TREE_RENAME:
      EditLabel(m_tree.GetSelectedItem());
      break;
    case IDM_KIND_PATTERN:
      m_session.ToggleKind(SchemeSession::Kind::kPattern);
      break;
    case IDM_KIND_NOCASE:
      m_session.ToggleKind(SchemeSession::Kind::kNocase);
      break;
    case IDM_KIND_WHOLE:
      m_session.ToggleKind(SchemeSession::Kind::kWhole);
      break;
    case IDM_KIND_KEEP:
      m_session.ToggleKind(SchemeSession::Kind::kKeep);
      break;
    default:
      // An unknown id changes nothing, so the repaint below is skipped.
      return;
  }
  // Notes are drawn outside the labels, so the whole control is repainted rather than single
  // items.
  InvalidateRect(m_hwnd, nullptr, TRUE);
}

}  // namespace tamsor
