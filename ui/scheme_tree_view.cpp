// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/scheme_tree_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QUrl>

#include "ui/dialog_units.h"
#include "ui/prompts.h"
#include "ui/scheme_delegate.h"

namespace tamsor {

// ---------------------------------------------------------------------------------------------

SchemeTreeView::SchemeTreeView(SchemeEditor& tree, Prompts& prompts, QWidget* parent)
    : QTreeView(parent),
      m_prompts(prompts),
      m_tree(tree),
      m_model(new SchemeTreeModel(tree, this)) {
  setObjectName(QStringLiteral("schemeTree"));
  setModel(m_model);
  setHeaderHidden(true);
  setItemDelegate(new SchemeItemDelegate(this));
  // The selection lives in the tree, not in Qt's selection model. The view only follows it with
  // its current index.
  setSelectionMode(QAbstractItemView::NoSelection);
  // mouseDoubleClickEvent decides between editing, toggling and expanding, so Qt must not expand
  // on its own as well.
  setExpandsOnDoubleClick(false);
  // Editing starts only through EditLabel, which turns away separators and a read-only tree.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  // Without tracking, moves arrive only while a button is held, and the hot check box would not
  // follow the pointer.
  setMouseTracking(true);
  // Qt then takes one row's height for all rows, so the delegate must not give rows different
  // heights.
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  ReadColors();
  connect(m_model, &SchemeTreeModel::itemExpansionChanged, this,
          [this](NodeId item, bool expanded) { SyncExpansion(item, expanded); });
  connect(m_model, &SchemeTreeModel::treeSelectionChanged, this, [this](NodeId item) {
    const QModelIndex index = m_model->IndexOf(item);
    if (index.isValid()) {
      setCurrentIndex(index);
      scrollTo(index);
    }
    // Repaint even when no item is selected, so that the old highlight disappears.
    viewport()->update();
  });
  // Expansion the view does by itself (its own keys) goes through the tree, which refuses it
  // for disabled items.
  auto follow = [this](const QModelIndex& index, bool expanded) {
    // The signal comes from SyncExpansion's own setExpanded, so the tree already has this state.
    if (m_syncing) return;
    const NodeId h = SchemeTreeModel::ItemOf(index);
    if (m_tree.IsExpanded(h) != expanded)
      m_tree.ExpandNode(h, expanded ? ExpandAction::kExpand : ExpandAction::kCollapse);
    // The tree has the last word. If it refused to open a disabled folder, IsExpanded is still
    // false and the view folds the row again.
    SyncExpansion(h, m_tree.IsExpanded(h));
  };
  connect(this, &QTreeView::expanded, this, [follow](const QModelIndex& i) { follow(i, true); });
  connect(this, &QTreeView::collapsed, this, [follow](const QModelIndex& i) { follow(i, false); });
  // After a reset the view is collapsed: show what the tree has open.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    // The item under the pointer may be gone after a reset, and SetHot would still try to restore
    // its picture.
    m_hot = kNoNode;
    m_tree.VisitInOrder(m_tree.GetRootItem(), [this](NodeId h, int) {
      if (m_tree.IsExpanded(h)) SyncExpansion(h, true);
    });
  });
}

// Copies the palette into m_colors, so it has to run again after each palette or style change;
// changeEvent sees to that.
void SchemeTreeView::ReadColors() {
  const QPalette& pal = palette();
  m_colors.background = pal.color(QPalette::Base);
  m_colors.text = pal.color(QPalette::Text);
  m_colors.disabledText = pal.color(QPalette::Disabled, QPalette::Text);
  m_colors.selectedBackground = pal.color(QPalette::Highlight);
  m_colors.selectedText = pal.color(QPalette::HighlightedText);
  m_colors.separator = pal.color(QPalette::Disabled, QPalette::Text);
  viewport()->update();
}

void SchemeTreeView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ReadColors();
}

// Brings one row in line with the given state. The flag is set around setExpanded because that
// call emits expanded or collapsed, which the handlers in the constructor would otherwise pass
// back to the tree.
void SchemeTreeView::SyncExpansion(NodeId item, bool expanded) {
  if (m_syncing) return;
  const QModelIndex index = m_model->IndexOf(item);
  if (index.isValid() && isExpanded(index) != expanded) {
    m_syncing = true;
    setExpanded(index, expanded);
    m_syncing = false;
  }
}

void SchemeTreeView::drawBranches(QPainter* painter, const QRect& rect,
                                  const QModelIndex& index) const {
  // The fill goes first; after the base call it would cover the branch marks.
  painter->fillRect(rect, m_colors.background);
  QTreeView::drawBranches(painter, rect, index);
}

// Returns the item's row in viewport coordinates, or an empty rectangle when the row is not shown.
// With textOnly the left edge moves past the check box, if boxes are on, and past the image and
// its gap of 2, if the item has one.
QRect SchemeTreeView::GetNodeRect(NodeId item, bool textOnly) const {
  const QModelIndex index = m_model->IndexOf(item);
  if (!index.isValid()) return {};
  QRect r = visualRect(index);
  if (r.isEmpty() || !textOnly) return r;
  int left = r.left();
  if (m_tree.CheckBoxesEnabled()) left += kCheckSize;
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  if (m_tree.ImagesEnabled() && image != kNoImage) left += kImageSize + 2;
  r.setLeft(left);
  const auto painted = m_labelRight.find(item);
  // An item with no recorded right edge gets a label one pixel wide at its left edge, so clicks
  // further right count as the row, not the label.
  r.setRight(std::max(left, painted == m_labelRight.end() ? 0 : painted->second));
  return r;
}

QRect SchemeTreeView::CheckBoxRect(NodeId item) const {
  const QRect r = GetNodeRect(item, false);
  if (r.isEmpty() || !m_tree.CheckBoxesEnabled()) return {};
  return {r.left(), r.top(), kCheckSize, r.height()};
}

// A null point means the current mouse position.
NodeId SchemeTreeView::HitTestCursor(const QPoint* point) const {
  const QPoint p = point ? *point : viewport()->mapFromGlobal(QCursor::pos());
  return SchemeTreeModel::ItemOf(indexAt(p));
}

// Tests from left to right: branch area, check box, image, label, rest of the row. The item is
// reported even when the point lies outside its label, so callers must look at the part before
// acting on it.
SchemeTreeView::Part SchemeTreeView::HitPart(const QPoint& point, NodeId* item) const {
  const QModelIndex index = indexAt(point);
  NodeId h = SchemeTreeModel::ItemOf(index);
  if (h == kNoNode) {
    // indexAt misses the branch area left of the item: find the row by its height.
    const QModelIndex rowIndex = indexAt(QPoint(viewport()->width() - 1, point.y()));
    h = SchemeTreeModel::ItemOf(rowIndex);
  }
  if (item) *item = h;
  if (h == kNoNode) return Part::kNone;
  const QRect r = visualRect(m_model->IndexOf(h));
  if (point.x() < r.left()) {
    // Only the last indentation step before the row is the button. With an indentation of 20 and a
    // row starting at 40, x from 20 to 39 hits it and 19 is plain row; an item without children
    // has no button.
    return point.x() >= r.left() - indentation() && m_tree.ItemHasChildren(h) ? Part::kButton
                                                                              : Part::kRow;
  }
  // An item without a box falls through here, and its check-box column then counts as image.
  if (CheckBoxRect(h).contains(point) && m_tree.ShownBox(h) != kBoxNone) {
    return Part::kCheckBox;
  }
  const QRect label = GetNodeRect(h, true);
  if (point.x() < label.left()) return Part::kImage;
  return point.x() <= label.right() ? Part::kLabel : Part::kRow;
}

// At most one item is hot. The one before gets its plain picture back, and both pictures are
// computed from the item's present state, so a check changed in between is not undone.
void SchemeTreeView::SetHot(NodeId item) {
  if (m_hot != kNoNode && m_hot != item) {
    m_tree.ShowBox(m_hot, m_tree.BoxPictureOf(m_hot));
  }
  m_hot = item;
  if (item != kNoNode) {
    m_tree.ShowBox(item, m_tree.BoxPictureOf(item).Hot());
  }
}

void SchemeTreeView::ToggleCheck(NodeId item) {
  if (m_session) m_session->ToggleCheck(item);
}

// Left presses are handled here completely and do not reach QTreeView, which would otherwise move
// the current index or expand rows without asking the tree.
void SchemeTreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTreeView::mousePressEvent(event);
    return;
  }
  NodeId item = kNoNode;
  const Part part = HitPart(event->position().toPoint(), &item);
  NodeRecord* d = m_tree.GetNodeData(item);
  switch (part) {
    case Part::kNone:
      return;
    case Part::kButton:
      if (state() == QAbstractItemView::EditingState) {
        // A label being edited hands over its text before the folder opens or closes.
        if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
        setState(QAbstractItemView::NoState);
      }
      // Disabled folders are never opened or closed by the user.
      if (d && d->enabled && m_tree.ItemHasChildren(item)) {
        m_tree.ExpandNode(item, d->open ? ExpandAction::kCollapse : ExpandAction::kExpand);
      }
      return;
    case Part::kCheckBox:
      if (d && d->enabled && !m_tree.ReadOnly() && !d->separator) {
        ToggleCheck(item);
        if (m_tree.SelectOnCheckEnabled()) m_tree.SelectNode(item);
        // The toggle may have changed the picture, so the hot version is built anew from the new
        // state.
        SetHot(kNoNode);
        SetHot(item);
      }
      return;
    default:
      // A press on the item already selected, or on a separator, edits its label on release.
      if (item == m_tree.GetSelectedItem() || m_tree.IsSeparator(item)) {
        m_tree.SelectNode(item);
        m_pressedSelected = item;
        return;
      }
      m_tree.SelectNode(item);  // refuses disabled items
      return;
  }
}

void SchemeTreeView::mouseReleaseEvent(QMouseEvent* event) {
  // Taken and cleared at every release, so one press can start at most one edit.
  const NodeId pressed = m_pressedSelected;
  m_pressedSelected = kNoNode;
  if (pressed != kNoNode && event->button() == Qt::LeftButton) {
    const QPoint pos = event->position().toPoint();
    // The label opens only if the button comes up on the label of the same item and that item is
    // still selected. Dragging off before letting go cancels the edit.
    if (HitTestCursor(&pos) == pressed && pressed == m_tree.GetSelectedItem() &&
        !m_tree.IsSeparator(pressed) && GetNodeRect(pressed, true).contains(pos)) {
      EditLabel(pressed);
    }
    return;
  }
  QTreeView::mouseReleaseEvent(event);
}

void SchemeTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  NodeId item = kNoNode;
  const Part part = HitPart(event->position().toPoint(), &item);
  NodeRecord* d = m_tree.GetNodeData(item);
  if (part == Part::kNone || part == Part::kRow || !d || !d->enabled) return;
  if (part == Part::kCheckBox) {
    mousePressEvent(event);  // a quick second click toggles again
    return;
  }
  // The name is edited where it is double-clicked; elsewhere a folder opens or closes.
  if (part == Part::kLabel) {
    EditLabel(item);
    return;
  }
  // What remains is the button or the image. On the button the first press has already toggled the
  // folder, so the second click of a quick pair toggles it back.
  if (m_tree.ItemHasChildren(item))
    m_tree.ExpandNode(item, d->open ? ExpandAction::kCollapse : ExpandAction::kExpand);
}

void SchemeTreeView::mouseMoveEvent(QMouseEvent* event) {
  NodeId item = kNoNode;
  const Part part = HitPart(event->position().toPoint(), &item);
  if (item != kNoNode) {
    // The highlight belongs to the box, not the row: moving from the box to the label of the same
    // item ends it.
    if (m_hot != kNoNode && (m_hot != item || part != Part::kCheckBox)) SetHot(kNoNode);
    if (m_hot == kNoNode && part == Part::kCheckBox && !m_tree.BoxPictureOf(item).disabled) {
      SetHot(item);
    }
  }
  QTreeView::mouseMoveEvent(event);
}

void SchemeTreeView::leaveEvent(QEvent* event) {
  SetHot(kNoNode);
  QTreeView::leaveEvent(event);
}

// Walks the visible rows and passes over disabled ones. With A enabled, B disabled and C enabled,
// a step down from A gives C; a step down from the last row gives kNoNode.
NodeId SchemeTreeView::StepVisible(NodeId from, bool down) const {
  QModelIndex index = m_model->IndexOf(from);
  for (;;) {
    index = down ? indexBelow(index) : indexAbove(index);
    if (!index.isValid()) return kNoNode;
    const NodeId h = SchemeTreeModel::ItemOf(index);
    const NodeRecord* d = m_tree.GetNodeData(h);
    if (d && d->enabled) return h;
  }
}

// Cases that return keep the key from QTreeView; those that break leave it to the base class, and
// the code after the switch then brings the tree's selection in line.
void SchemeTreeView::keyPressEvent(QKeyEvent* event) {
  const NodeId sel = m_tree.GetSelectedItem();
  NodeRecord* d = m_tree.GetNodeData(sel);
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_F2:
      if (d && d->enabled) EditLabel(sel);
      return;
    case Qt::Key_Space:
      if (m_tree.CheckBoxesEnabled() && !m_tree.ReadOnly() && d && !d->separator) {
        ToggleCheck(sel);
      }
      return;  // consumed in any case
    case Qt::Key_Right:
    case Qt::Key_Left:
      // Only a real change of state is handled here. Right on an open folder or Left on a closed
      // one goes on to QTreeView.
      if (d && d->enabled && d->descendants != 0) {
        const bool right = event->key() == Qt::Key_Right;
        if (right && !d->open) {
          m_tree.ExpandNode(sel, ExpandAction::kExpand);
          return;
        }
        if (!right && d->open) {
          m_tree.ExpandNode(sel, ExpandAction::kCollapse);
          return;
        }
      }
      break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      const NodeId next = StepVisible(sel, event->key() == Qt::Key_Down);
      // With no enabled row in that direction the selection stays where it is.
      if (next != kNoNode) m_tree.SelectNode(next);
      return;
    }
    case Qt::Key_Asterisk:
      // Only the keypad keys expand and collapse; the same characters on the main keys go on to
      // QTreeView.
      if (keypad && sel != kNoNode) {
        m_tree.ExpandBranch(sel);
        scrollTo(m_model->IndexOf(sel));
        return;
      }
      break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      if (keypad && sel != kNoNode) {
        m_tree.ExpandNode(
            sel, event->key() == Qt::Key_Plus ? ExpandAction::kExpand : ExpandAction::kCollapse);
        return;
      }
      break;
    default:
      break;
  }
  QTreeView::keyPressEvent(event);
  // The view's own moves select through the tree, which refuses disabled items.
  const NodeId current = SchemeTreeModel::ItemOf(currentIndex());
  if (current != kNoNode && current != m_tree.GetSelectedItem()) {
    m_tree.SelectNode(current);
    // If the tree refused the item, its selection is still the old one, and the current index
    // moves back to it.
    const QModelIndex selected = m_model->IndexOf(m_tree.GetSelectedItem());
    if (selected.isValid()) setCurrentIndex(selected);
  }
}

// ---------------------------------------------------------------------------------------------
// Editing

void SchemeTreeView::ShowAdded(NodeId parent, NodeId item) {
  if (item == kNoNode) return;
  // The parent is opened first, because a row inside a closed folder has no place on screen for
  // the editor.
  if (parent != kNoNode) SyncExpansion(parent, true);
  EditLabel(item);
}

void SchemeTreeView::AddFolder() {
  if (!m_session) return;
  // Read before the session adds the item, as the selection could be a different one afterwards.
  const NodeId parent = m_tree.GetSelectedItem();
  ShowAdded(parent, m_session->AddFolder());
}

void SchemeTreeView::AddFileType() {
  if (!m_session) return;
  const NodeId parent = m_tree.GetSelectedItem();
  ShowAdded(parent, m_session->AddFileType());
}

void SchemeTreeView::DeleteSelected() {
  if (m_session) m_session->DeleteSelected();
}

void SchemeTreeView::DeleteAll() {
  if (m_session) m_session->DeleteAllNodes();
}

void SchemeTreeView::Rename() {
  const NodeId item = m_tree.GetSelectedItem();
  if (item != kNoNode) EditLabel(item);
}

// Returns true only if an editor really opened. The row is scrolled into view and made current
// before edit, so the editor appears where the user can see it.
bool SchemeTreeView::EditLabel(NodeId item) {
  if (m_tree.IsSeparator(item) || m_tree.ReadOnly()) return false;
  const QModelIndex index = m_model->IndexOf(item);
  if (!index.isValid()) return false;
  scrollTo(index);
  setCurrentIndex(index);
  edit(index);
  return state() == QAbstractItemView::EditingState;
}

void SchemeTreeView::EndLabelEdit(NodeId item, const QString& text) {
  if (m_session) m_session->EndLabelEdit(item, text.toStdU16String());
}

QMenu* SchemeTreeView::BuildContextMenu(const QPoint& pos) {
  const NodeId hit = HitTestCursor(&pos);
  // The menu's commands work on the selected item, so the item under the pointer is selected
  // before the menu is built.
  if (hit != kNoNode) m_tree.SelectNode(hit);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu132"));
  QAction* folder = menu->addAction(tr("添加文件夹"), this, &SchemeTreeView::AddFolder);
  QAction* type = menu->addAction(tr("添加文件类型"), this, &SchemeTreeView::AddFileType);
  menu->addSeparator();
  QAction* del = menu->addAction(tr("删除此结点"), this, &SchemeTreeView::DeleteSelected);
  menu->addAction(tr("删除所有结点"), this, &SchemeTreeView::DeleteAll);
  menu->addSeparator();
  QAction* rename = menu->addAction(tr("重命名"), this, &SchemeTreeView::Rename);
  QMenu* kind = menu->addMenu(tr("规则类型"));
  kind->setObjectName(QStringLiteral("menuRuleKind"));
  // Adds one checkable rule kind. The slot hangs on the action's triggered signal, which
  // setChecked does not emit, so setting the mark here changes no rule. Without a session the
  // entry is unmarked and disabled.
  auto toggle = [&](const QString& text, SchemeSession::Kind k, void (SchemeTreeView::*slot)()) {
    QAction* a = kind->addAction(text, this, slot);
    a->setCheckable(true);
    a->setChecked(m_session && m_session->KindOn(hit, k));
    a->setEnabled(m_session && m_session->KindAllowed(hit, k));
  };
  toggle(tr("通配符模式"), SchemeSession::Kind::kPattern, &SchemeTreeView::TogglePattern);
  toggle(tr("不区分大小写"), SchemeSession::Kind::kNocase, &SchemeTreeView::ToggleNocase);
  toggle(tr("整个删除此文件夹..."), SchemeSession::Kind::kWhole, &SchemeTreeView::ToggleWhole);
  toggle(tr("保留（不进入、不删除）"), SchemeSession::Kind::kKeep, &SchemeTreeView::ToggleKeep);
  // Over empty space there is no item for these four to act on; deleting all nodes stays
  // available.
  if (hit == kNoNode) {
    for (QAction* a : {folder, type, del, rename}) a->setEnabled(false);
  }
  return menu;
}

void SchemeTreeView::Toggle(SchemeSession::Kind kind) {
  if (m_session) m_session->ToggleKind(kind);
  viewport()->update();
}

void SchemeTreeView::TogglePattern() {
  Toggle(SchemeSession::Kind::kPattern);
}

void SchemeTreeView::ToggleNocase() {
  Toggle(SchemeSession::Kind::kNocase);
}

void SchemeTreeView::ToggleKeep() {
  Toggle(SchemeSession::Kind::kKeep);
}

void SchemeTreeView::ToggleWhole() {
  Toggle(SchemeSession::Kind::kWhole);
}

void SchemeTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // The hit test needs viewport coordinates, while the menu is placed in global ones.
  PopUpMenu(BuildContextMenu(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void SchemeTreeView::LoadDroppedFiles(const QStringList& paths) {
  std::vector<std::u16string> files;
  for (const QString& path : paths) files.push_back(path.toStdU16String());
  if (m_session) m_session->LoadDroppedFiles(files);
}

void SchemeTreeView::dragEnterEvent(QDragEnterEvent* event) {
  AcceptUrlDrag(event);
}

// Qt asks again on each move, and the base class would answer from the model, so moves get the
// same test as the entry.
void SchemeTreeView::dragMoveEvent(QDragMoveEvent* event) {
  AcceptUrlDrag(event);
}

void SchemeTreeView::dropEvent(QDropEvent* event) {
  // QTreeView's drop handling is not called; dropped files reach the tree only through the
  // session.
  LoadDroppedFiles(DroppedLocalPaths(event->mimeData()));
  event->acceptProposedAction();
}

}  // namespace tamsor
