// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/scheme_tree_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QUrl>

#include "scheme/rule_set.h"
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
  setSelectionMode(QAbstractItemView::NoSelection);
  setExpandsOnDoubleClick(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setMouseTracking(true);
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
    viewport()->update();
  });
  // Expansion the view does by itself (its own keys) goes through the tree, which refuses it
  // for disabled items.
  auto follow = [this](const QModelIndex& index, bool expanded) {
    if (m_syncing) return;
    const NodeId h = SchemeTreeModel::ItemOf(index);
    if (m_tree.IsExpanded(h) != expanded)
      m_tree.ExpandNode(h, expanded ? ExpandAction::kExpand : ExpandAction::kCollapse);
    SyncExpansion(h, m_tree.IsExpanded(h));
  };
  connect(this, &QTreeView::expanded, this, [follow](const QModelIndex& i) { follow(i, true); });
  connect(this, &QTreeView::collapsed, this, [follow](const QModelIndex& i) { follow(i, false); });
  // After a reset the view is collapsed: show what the tree has open.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    m_hot = kNoNode;
    m_tree.VisitInOrder(m_tree.GetRootItem(), [this](NodeId h, int) {
      if (m_tree.IsExpanded(h)) SyncExpansion(h, true);
    });
  });
}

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
  painter->fillRect(rect, m_colors.background);
  QTreeView::drawBranches(painter, rect, index);
}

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
  r.setRight(std::max(left, painted == m_labelRight.end() ? 0 : painted->second));
  return r;
}

QRect SchemeTreeView::CheckBoxRect(NodeId item) const {
  const QRect r = GetNodeRect(item, false);
  if (r.isEmpty() || !m_tree.CheckBoxesEnabled()) return {};
  return {r.left(), r.top(), kCheckSize, r.height()};
}

NodeId SchemeTreeView::HitTestCursor(const QPoint* point) const {
  const QPoint p = point ? *point : viewport()->mapFromGlobal(QCursor::pos());
  return SchemeTreeModel::ItemOf(indexAt(p));
}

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
    return point.x() >= r.left() - indentation() && m_tree.ItemHasChildren(h) ? Part::kButton
                                                                              : Part::kRow;
  }
  if (CheckBoxRect(h).contains(point) && m_tree.ShownBox(h) != kBoxNone) {
    return Part::kCheckBox;
  }
  const QRect label = GetNodeRect(h, true);
  if (point.x() < label.left()) return Part::kImage;
  return point.x() <= label.right() ? Part::kLabel : Part::kRow;
}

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
  const NodeRecord* d = m_tree.GetNodeData(item);
  if (!d) return;
  m_tree.SetNodeCheck(item, d->checked != 0 ? 0 : 1);
}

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
  const NodeId pressed = m_pressedSelected;
  m_pressedSelected = kNoNode;
  if (pressed != kNoNode && event->button() == Qt::LeftButton) {
    const QPoint pos = event->position().toPoint();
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
  if (m_tree.ItemHasChildren(item))
    m_tree.ExpandNode(item, d->open ? ExpandAction::kCollapse : ExpandAction::kExpand);
}

void SchemeTreeView::mouseMoveEvent(QMouseEvent* event) {
  NodeId item = kNoNode;
  const Part part = HitPart(event->position().toPoint(), &item);
  if (item != kNoNode) {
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
      if (next != kNoNode) m_tree.SelectNode(next);
      return;
    }
    case Qt::Key_Asterisk:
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
    const QModelIndex selected = m_model->IndexOf(m_tree.GetSelectedItem());
    if (selected.isValid()) setCurrentIndex(selected);
  }
}

// ---------------------------------------------------------------------------------------------
// Editing

void SchemeTreeView::AddItem(const QString& text, int image, int selectedImage) {
  const NodeId parent = m_tree.GetSelectedItem();
  int current = kNoImage;
  int selected = kNoImage;
  if (parent != kNoNode && m_tree.GetItemImage(parent, current, selected) &&
      current == kImageFileType) {
    m_prompts.Message(this, tr("文件类型下面不允许添加子结点！"), Prompts::kNoIcon, false);
    return;
  }
  const NodeId item = m_tree.InsertNode(text.toStdU16String(), image, selectedImage,
                                        parent == kNoNode ? kTopLevel : parent, kInsertLast);
  if (item == kNoNode) return;
  if (parent != kNoNode) SyncExpansion(parent, true);
  m_tree.SelectNode(item);
  EditLabel(item);
}

void SchemeTreeView::AddFolder() {
  AddItem(QString(), kImageFolder, kImageOpenFolder);
}

void SchemeTreeView::AddFileType() {
  AddItem(QStringLiteral("*."), kImageFileType, kImageFileType);
}

void SchemeTreeView::DeleteSelected() {
  const NodeId item = m_tree.GetSelectedItem();
  if (item == kNoNode) return;
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  const QString question =
      image == kImageFolder
          ? tr("此结点为文件夹类型，若删除此结点将删除其下所有子结点！\n确认删除此结点吗？")
          : tr("确认删除此结点吗？");
  if (m_prompts.Message(this, question, Prompts::kQuestion, true)) m_tree.DeleteNode(item);
}

void SchemeTreeView::DeleteAll() {
  if (m_prompts.Message(this, tr("确认删除所有结点吗？"), Prompts::kQuestion, true)) {
    m_tree.DeleteAllNodes();
  }
}

void SchemeTreeView::Rename() {
  const NodeId item = m_tree.GetSelectedItem();
  if (item != kNoNode) EditLabel(item);
}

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
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  if (image == kImageFolder) {
    for (const QChar c : kForbidden) {
      if (!text.contains(c)) continue;
      QString message = tr("文件夹名字中不能含有以下字符：");
      for (const QChar f : kForbidden) message += f + QLatin1Char(' ');
      m_prompts.Message(this, message, Prompts::kNoIcon, false);
      return;
    }
  }
  m_tree.SetNodeText(item, text.toStdU16String());
}

QMenu* SchemeTreeView::BuildContextMenu(const QPoint& pos) {
  const NodeId hit = HitTestCursor(&pos);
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
  const NodeRecord* d = hit == kNoNode ? nullptr : m_tree.GetNodeData(hit);
  const RuleExtras extras = d ? d->extras : RuleExtras();
  int image = kNoImage;
  int selected = kNoImage;
  if (hit != kNoNode) m_tree.GetItemImage(hit, image, selected);
  auto toggle = [&](const QString& text, bool on, void (SchemeTreeView::*slot)(), bool enabled) {
    QAction* a = kind->addAction(text, this, slot);
    a->setCheckable(true);
    a->setChecked(on);
    a->setEnabled(enabled);
  };
  const bool rule = hit != kNoNode && !m_tree.IsSeparator(hit) && !m_tree.ReadOnly();
  toggle(tr("通配符模式"), extras.pattern, &SchemeTreeView::TogglePattern, rule);
  toggle(tr("不区分大小写"), extras.nocase, &SchemeTreeView::ToggleNocase, rule);
  toggle(tr("整个删除此文件夹..."), extras.whole, &SchemeTreeView::ToggleWhole,
         rule && image == kImageFolder);
  toggle(tr("保留（不进入、不删除）"), extras.keep, &SchemeTreeView::ToggleKeep, rule);
  if (hit == kNoNode) {
    for (QAction* a : {folder, type, del, rename}) a->setEnabled(false);
  }
  return menu;
}

namespace {

// The selected rule's extras, changed by `change`; nothing for no rule.
template <typename Change>
void ChangeExtras(SchemeEditor& tree, Change change) {
  const NodeId item = tree.GetSelectedItem();
  const NodeRecord* d = item == kNoNode ? nullptr : tree.GetNodeData(item);
  if (!d || tree.IsSeparator(item) || tree.ReadOnly()) return;
  RuleExtras extras = d->extras;
  change(extras);
  tree.SetNodeExtras(item, extras);
}

}  // namespace

void SchemeTreeView::TogglePattern() {
  ChangeExtras(m_tree, [](RuleExtras& e) { e.pattern = !e.pattern; });
}

void SchemeTreeView::ToggleNocase() {
  ChangeExtras(m_tree, [](RuleExtras& e) { e.nocase = !e.nocase; });
}

void SchemeTreeView::ToggleKeep() {
  ChangeExtras(m_tree, [](RuleExtras& e) {
    e.keep = !e.keep;
    if (e.keep) e.whole = false;
  });
}

void SchemeTreeView::ToggleWhole() {
  const NodeId item = m_tree.GetSelectedItem();
  const NodeRecord* d = item == kNoNode ? nullptr : m_tree.GetNodeData(item);
  if (!d) return;
  if (d->extras.whole) {
    // The guard stays with the rule, to come back when the kind does.
    ChangeExtras(m_tree, [](RuleExtras& e) { e.whole = false; });
    return;
  }
  const std::u16string oldGuard = d->extras.guard;
  const std::u16string oldNote = m_tree.GetNodeNote(item);
  // Asked until it is a guard or the user gives up: a rule with a bad guard would never act.
  QString text = QString::fromStdU16String(oldGuard);
  for (;;) {
    const std::optional<QString> answer = m_prompts.AskText(
        this,
        tr("整个删除的条件（留空表示无条件）：\n"
           "beside:文件名 表示文件夹旁边有此文件，inside:文件名 表示文件夹里有此文件，"
           "多个条件用 ; 分隔，文件名可用通配符。例如 beside:Cargo.toml"),
        text);
    if (!answer) return;
    text = answer->trimmed();
    if (ParseGuard(text.toStdU16String())) break;
    m_prompts.Message(this, tr("条件格式不正确：") + text, Prompts::kWarning, false);
  }
  const std::u16string guard = text.toStdU16String();
  ChangeExtras(m_tree, [&guard](RuleExtras& e) {
    e.whole = true;
    e.keep = false;
    e.guard = guard;
  });
  // The guard shows as the note, unless the rule has a note of its own.
  if (oldNote.empty() || oldNote == oldGuard) {
    m_tree.SetNodeNote(item, guard, 0);
    viewport()->update();
  }
}

void SchemeTreeView::contextMenuEvent(QContextMenuEvent* event) {
  PopUpMenu(BuildContextMenu(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void SchemeTreeView::LoadDroppedFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) continue;
    if (beforeSchemeDrop && !beforeSchemeDrop()) return;
    m_model->BeginBulk();
    m_tree.DeleteAllNodes();
    m_tree.LoadSchemeFile(path.toStdU16String());
    m_model->EndBulk();
    m_tree.ExpandNode(m_tree.GetRootItem(), ExpandAction::kExpand);
    if (onSchemeDropped) onSchemeDropped(path);
  }
}

void SchemeTreeView::dragEnterEvent(QDragEnterEvent* event) {
  AcceptUrlDrag(event);
}

void SchemeTreeView::dragMoveEvent(QDragMoveEvent* event) {
  AcceptUrlDrag(event);
}

void SchemeTreeView::dropEvent(QDropEvent* event) {
  LoadDroppedFiles(DroppedLocalPaths(event->mimeData()));
  event->acceptProposedAction();
}

}  // namespace tamsor
