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

namespace tamsor {

namespace {

constexpr int kCheckSize = 16;
constexpr int kImageSize = 16;

QColor FromColorRef(COLORREF cr) {
  return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF),
                static_cast<int>((cr >> 16) & 0xFF));
}

// Paints one item as the tree view of the scheme does: check box, image, label or separator.
class SchemeItemDelegate : public QStyledItemDelegate {
 public:
  explicit SchemeItemDelegate(CSchemeTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    return {base.width() + kCheckSize + kImageSize + 8, std::max(base.height(), kCheckSize + 2)};
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setObjectName(QStringLiteral("labelEditor"));
    return editor;
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    // Over the label, one pixel bigger all round, to the view's right edge.
    QRect r = m_view->GetNodeRect(SchemeTreeModel::ItemOf(index), true);
    if (r.isEmpty()) r = option.rect;
    r.adjust(-1, -1, 1, 1);
    r.setLeft(std::max(0, r.left()));
    r.setRight(m_view->viewport()->width() - 1);
    editor->setGeometry(r);
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    m_view->EndLabelEdit(SchemeTreeModel::ItemOf(index), editor->property("text").toString());
  }

  // A dot at the image's lower right for a rule beyond the classic kinds: red removes a folder
  // whole, green keeps, blue is a pattern.
  static void PaintKindBadge(QPainter* p, const SCHEMETREEDATA* d, int x, int y) {
    if (!d) return;
    const RuleExtras& e = d->extras;
    const QColor color = e.whole     ? QColor(200, 40, 40)
                         : e.keep    ? QColor(30, 150, 60)
                         : e.pattern ? QColor(40, 90, 200)
                                     : QColor();
    if (!color.isValid()) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(Qt::white, 1));
    p->setBrush(color);
    p->drawEllipse(QRectF(x + kImageSize - 7.5, y + kImageSize - 7.5, 7, 7));
    p->restore();
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    CSchemeTree& tree = m_view->Tree();
    const HTREEITEM item = SchemeTreeModel::ItemOf(index);
    const CSchemeTreeView::Colors& c = m_view->CurrentColors();
    QRect row = option.rect;
    p->save();
    p->fillRect(row, c.background);
    int x = row.left();
    // The check box.
    const unsigned picture = tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12;
    if (tree.CheckBoxesEnabled()) {
      if ((picture & 3) != 0) {
        QStyleOptionButton box;
        box.rect = QRect(x + 1, row.top() + (row.height() - kCheckSize) / 2 + 1, kCheckSize - 2,
                         kCheckSize - 2);
        box.state = QStyle::State_None;
        const unsigned look = picture & 3;
        box.state |= look == kStateChecked   ? QStyle::State_On
                     : look == kStatePartial ? QStyle::State_NoChange
                                             : QStyle::State_Off;
        if ((picture & kStateDisabled) == 0) box.state |= QStyle::State_Enabled;
        if (picture & kStateHot) box.state |= QStyle::State_MouseOver;
        box.palette = m_view->palette();
        m_view->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_view);
      }
      x += kCheckSize;
    }
    // The image.
    int image = kNoImage;
    int selected = kNoImage;
    tree.GetItemImage(item, image, selected);
    const bool isSelected = tree.GetSelectedItem() == item;
    const int shown = isSelected ? selected : image;
    if (tree.ImagesEnabled() && image != kNoImage) {
      if (shown >= 0 && shown < static_cast<int>(m_view->Images().size())) {
        m_view->Images()[static_cast<std::size_t>(shown)].paint(
            p, QRect(x, row.top() + (row.height() - kImageSize) / 2, kImageSize, kImageSize));
      }
      PaintKindBadge(p, tree.GetNodeData(item), x, row.top() + (row.height() - kImageSize) / 2);
      x += kImageSize + 2;
    }
    // The label, or a separator line.
    const QRect label(x, row.top(), row.right() - x + 1, row.height());
    SCHEMETREEDATA* d = tree.GetNodeData(item);
    QColor text = c.text;
    QColor textBack;
    bool enabled = true;
    if (d) {
      if (d->crText != kNoColor) text = FromColorRef(d->crText);
      if (d->crTextBack != kNoColor) textBack = FromColorRef(d->crTextBack);
      enabled = d->fEnabled != 0;
    }
    if (isSelected) textBack = c.selectedBackground;
    if (!enabled) {
      text = c.disabledText;
    } else if (isSelected) {
      text = c.selectedText;
    }
    if (d && d->fSeparator) {
      if (isSelected) p->fillRect(label, c.selectedBackground);
      const QColor line = d->crText != kNoColor ? FromColorRef(d->crText) : c.separator;
      p->setPen(QPen(line, 1));
      const int y = label.top() + label.height() / 2;
      p->drawLine(label.left() - 2, y, label.right() - 1, y);
      d->nTextRight = label.right() - 1;
    } else if (d) {
      const QString str = index.data(Qt::DisplayRole).toString();
      QFont font = p->font();
      font.setWeight(QFont::Normal);
      font.setItalic(false);
      font.setUnderline(false);
      font.setStrikeOut(false);
      p->setFont(font);
      const QFontMetrics fm(font);
      QRect extent(label.left(), label.top(), fm.horizontalAdvance(str) + 4, label.height());
      if (!str.isEmpty()) {
        if (textBack.isValid()) p->fillRect(extent, textBack);
        p->setPen(text);
        p->drawText(extent.adjusted(2, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, str);
      }
      d->nTextRight = str.isEmpty() ? 0 : extent.right();
    }
    p->restore();
  }

 private:
  CSchemeTreeView* m_view;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

SchemeTreeModel::SchemeTreeModel(CSchemeTree& tree, QObject* parent)
    : QAbstractItemModel(parent), m_tree(tree) {
  m_tree.SetObserver(this);
}

SchemeTreeModel::~SchemeTreeModel() {
  m_tree.SetObserver(nullptr);
}

HTREEITEM SchemeTreeModel::ItemOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<HTREEITEM>(index.internalId()) : kNoItem;
}

const std::vector<HTREEITEM>& SchemeTreeModel::ChildrenOf(HTREEITEM parent) const {
  auto [it, added] = m_children.try_emplace(parent);
  if (added) {
    int row = 0;
    for (HTREEITEM h = m_tree.GetChildItem(parent); h != kNoItem;
         h = m_tree.GetNextSiblingItem(h)) {
      it->second.push_back(h);
      m_rows[h] = row++;
    }
  }
  return it->second;
}

int SchemeTreeModel::RowOf(HTREEITEM item) const {
  if (auto it = m_rows.find(item); it != m_rows.end()) return it->second;
  ChildrenOf(m_tree.GetParentItem(item));
  auto it = m_rows.find(item);
  return it != m_rows.end() ? it->second : -1;
}

void SchemeTreeModel::ForgetShape() {
  m_children.clear();
  m_rows.clear();
}

QModelIndex SchemeTreeModel::IndexOf(HTREEITEM item) const {
  if (!m_tree.IsValid(item)) return {};
  return createIndex(RowOf(item), 0, static_cast<quintptr>(item));
}

QModelIndex SchemeTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || m_bulk > 0) return {};
  const std::vector<HTREEITEM>& children = ChildrenOf(ItemOf(parent));
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex SchemeTreeModel::parent(const QModelIndex& child) const {
  return IndexOf(m_tree.GetParentItem(ItemOf(child)));
}

int SchemeTreeModel::rowCount(const QModelIndex& parent) const {
  if (m_bulk > 0) return 0;
  if (parent.isValid() && parent.column() != 0) return 0;
  return m_tree.GetChildCount(ItemOf(parent));
}

int SchemeTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

QString RuleKindTip(const RuleExtras& e, bool folderRule) {
  QStringList parts;
  if (e.whole) parts << QStringLiteral("整个删除文件夹（红点）");
  if (e.keep) parts << QStringLiteral("保留：不删除，也不进入（绿点）");
  if (e.pattern) parts << QStringLiteral("通配符，匹配整个名称（蓝点）");
  if (e.nocase) parts << QStringLiteral("不区分大小写");
  if (!e.guard.empty()) {
    parts << QStringLiteral("条件：") + QString::fromStdU16String(e.guard) +
                 (folderRule && !e.whole ? QStringLiteral("（只在整个删除时生效）") : QString());
  } else if (e.whole) {
    parts << QStringLiteral("无条件");
  }
  return parts.join(QStringLiteral("\n"));
}

QVariant SchemeTreeModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    const std::u16string& text = m_tree.ItemTextRef(ItemOf(index));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (role == Qt::ToolTipRole) {
    const SCHEMETREEDATA* d = m_tree.GetNodeData(ItemOf(index));
    if (!d) return {};
    int image = 0, selected = 0;
    m_tree.GetItemImage(ItemOf(index), image, selected);
    const QString tip = RuleKindTip(d->extras, image != kImageFileType);
    return tip.isEmpty() ? QVariant() : QVariant(tip);
  }
  return {};
}

Qt::ItemFlags SchemeTreeModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool SchemeTreeModel::setData(const QModelIndex&, const QVariant&, int) {
  return false;
}

void SchemeTreeModel::BeginBulk() {
  if (m_bulk++ == 0) beginResetModel();
}

void SchemeTreeModel::EndBulk() {
  if (--m_bulk == 0) {
    ForgetShape();
    endResetModel();
  }
}

void SchemeTreeModel::OnBeginInsert(HTREEITEM parent, int row) {
  if (m_bulk == 0) beginInsertRows(IndexOf(parent), row, row);
}

void SchemeTreeModel::OnEndInsert(HTREEITEM) {
  ForgetShape();
  if (m_bulk == 0) endInsertRows();
}

void SchemeTreeModel::OnBeginRemove(HTREEITEM item) {
  if (m_bulk != 0) return;
  const QModelIndex index = IndexOf(item);
  beginRemoveRows(index.parent(), index.row(), index.row());
}

void SchemeTreeModel::OnEndRemove() {
  ForgetShape();
  if (m_bulk == 0) endRemoveRows();
}

void SchemeTreeModel::OnBeginReset() {
  if (m_bulk == 0) beginResetModel();
}

void SchemeTreeModel::OnEndReset() {
  ForgetShape();
  if (m_bulk == 0) endResetModel();
}

void SchemeTreeModel::OnItemChanged(HTREEITEM item) {
  if (m_bulk != 0) return;
  const QModelIndex index = IndexOf(item);
  emit dataChanged(index, index);
  emit itemExpansionChanged(item, m_tree.IsExpanded(item));
}

void SchemeTreeModel::OnSelectionChanged(HTREEITEM item) {
  if (m_bulk == 0) emit treeSelectionChanged(item);
}

// ---------------------------------------------------------------------------------------------

CSchemeTreeView::CSchemeTreeView(CSchemeTree& tree, IPrompts& prompts, QWidget* parent)
    : QTreeView(parent), m_prompts(prompts), m_tree(tree), m_model(new SchemeTreeModel(tree, this)) {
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
          [this](HTREEITEM item, bool expanded) { SyncExpansion(item, expanded); });
  connect(m_model, &SchemeTreeModel::treeSelectionChanged, this, [this](HTREEITEM item) {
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
    const HTREEITEM h = SchemeTreeModel::ItemOf(index);
    if (m_tree.IsExpanded(h) != expanded)
      m_tree.ExpandNode(h, expanded ? TVE_EXPAND : TVE_COLLAPSE);
    SyncExpansion(h, m_tree.IsExpanded(h));
  };
  connect(this, &QTreeView::expanded, this, [follow](const QModelIndex& i) { follow(i, true); });
  connect(this, &QTreeView::collapsed, this, [follow](const QModelIndex& i) { follow(i, false); });
  // After a reset the view is collapsed: show what the tree has open.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    m_hot = kNoItem;
    m_tree.VisitInOrder(m_tree.GetRootItem(), [this](HTREEITEM h, int) {
      if (m_tree.IsExpanded(h)) SyncExpansion(h, true);
    });
  });
}

void CSchemeTreeView::ReadColors() {
  const QPalette& pal = palette();
  m_colors.background = pal.color(QPalette::Base);
  m_colors.text = pal.color(QPalette::Text);
  m_colors.disabledText = pal.color(QPalette::Disabled, QPalette::Text);
  m_colors.selectedBackground = pal.color(QPalette::Highlight);
  m_colors.selectedText = pal.color(QPalette::HighlightedText);
  m_colors.separator = pal.color(QPalette::Disabled, QPalette::Text);
  viewport()->update();
}

void CSchemeTreeView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ReadColors();
}

void CSchemeTreeView::SyncExpansion(HTREEITEM item, bool expanded) {
  if (m_syncing) return;
  const QModelIndex index = m_model->IndexOf(item);
  if (index.isValid() && isExpanded(index) != expanded) {
    m_syncing = true;
    setExpanded(index, expanded);
    m_syncing = false;
  }
}

void CSchemeTreeView::drawBranches(QPainter* painter, const QRect& rect,
                                   const QModelIndex& index) const {
  painter->fillRect(rect, m_colors.background);
  QTreeView::drawBranches(painter, rect, index);
}

QRect CSchemeTreeView::GetNodeRect(HTREEITEM item, bool textOnly) const {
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
  if (const SCHEMETREEDATA* d = m_tree.GetNodeData(item)) r.setRight(std::max(left, d->nTextRight));
  return r;
}

QRect CSchemeTreeView::CheckBoxRect(HTREEITEM item) const {
  const QRect r = GetNodeRect(item, false);
  if (r.isEmpty() || !m_tree.CheckBoxesEnabled()) return {};
  return {r.left(), r.top(), kCheckSize, r.height()};
}

HTREEITEM CSchemeTreeView::HitTestCursor(const QPoint* point) const {
  const QPoint p = point ? *point : viewport()->mapFromGlobal(QCursor::pos());
  return SchemeTreeModel::ItemOf(indexAt(p));
}

CSchemeTreeView::Part CSchemeTreeView::HitPart(const QPoint& point, HTREEITEM* item) const {
  const QModelIndex index = indexAt(point);
  HTREEITEM h = SchemeTreeModel::ItemOf(index);
  if (h == kNoItem) {
    // indexAt misses the branch area left of the item: find the row by its height.
    const QModelIndex rowIndex = indexAt(QPoint(viewport()->width() - 1, point.y()));
    h = SchemeTreeModel::ItemOf(rowIndex);
  }
  if (item) *item = h;
  if (h == kNoItem) return Part::kNone;
  const QRect r = visualRect(m_model->IndexOf(h));
  if (point.x() < r.left()) {
    return point.x() >= r.left() - indentation() && m_tree.ItemHasChildren(h) ? Part::kButton
                                                                              : Part::kRow;
  }
  if (CheckBoxRect(h).contains(point) && (m_tree.GetItemState(h, TVIS_STATEIMAGEMASK) >> 12) != 0) {
    return Part::kCheckBox;
  }
  const QRect label = GetNodeRect(h, true);
  if (point.x() < label.left()) return Part::kImage;
  return point.x() <= label.right() ? Part::kLabel : Part::kRow;
}

void CSchemeTreeView::SetHot(HTREEITEM item) {
  if (m_hot != kNoItem && m_hot != item) {
    m_tree.SetItemState(
        m_hot, INDEXTOSTATEIMAGEMASK(static_cast<unsigned>(m_tree.GetStateImageIndex(m_hot))),
        TVIS_STATEIMAGEMASK);
  }
  m_hot = item;
  if (item != kNoItem) {
    m_tree.SetItemState(
        item,
        INDEXTOSTATEIMAGEMASK(static_cast<unsigned>(m_tree.GetStateImageIndex(item) + kStateHot)),
        TVIS_STATEIMAGEMASK);
  }
}

void CSchemeTreeView::ToggleCheck(HTREEITEM item) {
  const SCHEMETREEDATA* d = m_tree.GetNodeData(item);
  if (!d) return;
  m_tree.SetNodeCheck(item, d->fChecked != 0 ? 0 : 1);
}

void CSchemeTreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTreeView::mousePressEvent(event);
    return;
  }
  HTREEITEM item = kNoItem;
  const Part part = HitPart(event->position().toPoint(), &item);
  SCHEMETREEDATA* d = m_tree.GetNodeData(item);
  switch (part) {
    case Part::kNone:
      return;
    case Part::kButton:
      if (state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
        setState(QAbstractItemView::NoState);
      }
      // Disabled folders are never opened or closed by the user.
      if (d && d->fEnabled && m_tree.ItemHasChildren(item)) {
        m_tree.ExpandNode(item, d->fOpen ? TVE_COLLAPSE : TVE_EXPAND);
      }
      return;
    case Part::kCheckBox:
      if (d && d->fEnabled && !m_tree.ReadOnly() && !d->fSeparator) {
        ToggleCheck(item);
        if (m_tree.SelectOnCheckEnabled()) m_tree.SelectNode(item);
        SetHot(kNoItem);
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

void CSchemeTreeView::mouseReleaseEvent(QMouseEvent* event) {
  const HTREEITEM pressed = m_pressedSelected;
  m_pressedSelected = kNoItem;
  if (pressed != kNoItem && event->button() == Qt::LeftButton) {
    const QPoint pos = event->position().toPoint();
    if (HitTestCursor(&pos) == pressed && pressed == m_tree.GetSelectedItem() &&
        !m_tree.IsSeparator(pressed) && GetNodeRect(pressed, true).contains(pos)) {
      EditLabel(pressed);
    }
    return;
  }
  QTreeView::mouseReleaseEvent(event);
}

void CSchemeTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  HTREEITEM item = kNoItem;
  const Part part = HitPart(event->position().toPoint(), &item);
  SCHEMETREEDATA* d = m_tree.GetNodeData(item);
  if (part == Part::kNone || part == Part::kRow || !d || !d->fEnabled) return;
  if (part == Part::kCheckBox) {
    mousePressEvent(event);  // a quick second click toggles again
    return;
  }
  // The name is edited where it is double-clicked; elsewhere a folder opens or closes.
  if (part == Part::kLabel) {
    EditLabel(item);
    return;
  }
  if (m_tree.ItemHasChildren(item)) m_tree.ExpandNode(item, d->fOpen ? TVE_COLLAPSE : TVE_EXPAND);
}

void CSchemeTreeView::mouseMoveEvent(QMouseEvent* event) {
  HTREEITEM item = kNoItem;
  const Part part = HitPart(event->position().toPoint(), &item);
  if (item != kNoItem) {
    if (m_hot != kNoItem && (m_hot != item || part != Part::kCheckBox)) SetHot(kNoItem);
    if (m_hot == kNoItem && part == Part::kCheckBox &&
        (m_tree.GetStateImageIndex(item) & kStateDisabled) == 0) {
      SetHot(item);
    }
  }
  QTreeView::mouseMoveEvent(event);
}

void CSchemeTreeView::leaveEvent(QEvent* event) {
  SetHot(kNoItem);
  QTreeView::leaveEvent(event);
}

HTREEITEM CSchemeTreeView::StepVisible(HTREEITEM from, bool down) const {
  QModelIndex index = m_model->IndexOf(from);
  for (;;) {
    index = down ? indexBelow(index) : indexAbove(index);
    if (!index.isValid()) return kNoItem;
    const HTREEITEM h = SchemeTreeModel::ItemOf(index);
    const SCHEMETREEDATA* d = m_tree.GetNodeData(h);
    if (d && d->fEnabled) return h;
  }
}

void CSchemeTreeView::keyPressEvent(QKeyEvent* event) {
  const HTREEITEM sel = m_tree.GetSelectedItem();
  SCHEMETREEDATA* d = m_tree.GetNodeData(sel);
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_F2:
      if (d && d->fEnabled) EditLabel(sel);
      return;
    case Qt::Key_Space:
      if (m_tree.CheckBoxesEnabled() && !m_tree.ReadOnly() && d && !d->fSeparator) {
        ToggleCheck(sel);
      }
      return;  // consumed in any case
    case Qt::Key_Right:
    case Qt::Key_Left:
      if (d && d->fEnabled && d->nDescendants != 0) {
        const bool right = event->key() == Qt::Key_Right;
        if (right && !d->fOpen) {
          m_tree.ExpandNode(sel, TVE_EXPAND);
          return;
        }
        if (!right && d->fOpen) {
          m_tree.ExpandNode(sel, TVE_COLLAPSE);
          return;
        }
      }
      break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      const HTREEITEM next = StepVisible(sel, event->key() == Qt::Key_Down);
      if (next != kNoItem) m_tree.SelectNode(next);
      return;
    }
    case Qt::Key_Asterisk:
      if (keypad && sel != kNoItem) {
        m_tree.ExpandBranch(sel);
        scrollTo(m_model->IndexOf(sel));
        return;
      }
      break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      if (keypad && sel != kNoItem) {
        m_tree.ExpandNode(sel, event->key() == Qt::Key_Plus ? TVE_EXPAND : TVE_COLLAPSE);
        return;
      }
      break;
    default:
      break;
  }
  QTreeView::keyPressEvent(event);
  // The view's own moves select through the tree, which refuses disabled items.
  const HTREEITEM current = SchemeTreeModel::ItemOf(currentIndex());
  if (current != kNoItem && current != m_tree.GetSelectedItem()) {
    m_tree.SelectNode(current);
    const QModelIndex selected = m_model->IndexOf(m_tree.GetSelectedItem());
    if (selected.isValid()) setCurrentIndex(selected);
  }
}

// ---------------------------------------------------------------------------------------------
// Editing

void CSchemeTreeView::AddItem(const QString& text, int image, int selectedImage) {
  const HTREEITEM parent = m_tree.GetSelectedItem();
  int current = kNoImage;
  int selected = kNoImage;
  if (parent != kNoItem && m_tree.GetItemImage(parent, current, selected) &&
      current == kImageFileType) {
    m_prompts.Message(this, QStringLiteral("文件类型下面不允许添加子结点！"), IPrompts::kNoIcon,
                      false);
    return;
  }
  const HTREEITEM item = m_tree.InsertNode(text.toStdU16String(), image, selectedImage,
                                           parent == kNoItem ? TVI_ROOT : parent, TVI_LAST);
  if (item == kNoItem) return;
  if (parent != kNoItem) SyncExpansion(parent, true);
  m_tree.SelectNode(item);
  EditLabel(item);
}

void CSchemeTreeView::AddFolder() {
  AddItem(QString(), kImageFolder, kImageOpenFolder);
}

void CSchemeTreeView::AddFileType() {
  AddItem(QStringLiteral("*."), kImageFileType, kImageFileType);
}

void CSchemeTreeView::DeleteSelected() {
  const HTREEITEM item = m_tree.GetSelectedItem();
  if (item == kNoItem) return;
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  const QString question =
      image == kImageFolder
          ? QStringLiteral(
                "此结点为文件夹类型，若删除此结点将删除其下所有子结点！\n确认删除此结点吗？")
          : QStringLiteral("确认删除此结点吗？");
  if (m_prompts.Message(this, question, IPrompts::kQuestion, true)) m_tree.DeleteNode(item);
}

void CSchemeTreeView::DeleteAll() {
  if (m_prompts.Message(this, QStringLiteral("确认删除所有结点吗？"), IPrompts::kQuestion, true)) {
    m_tree.DeleteAllNodes();
  }
}

void CSchemeTreeView::Rename() {
  const HTREEITEM item = m_tree.GetSelectedItem();
  if (item != kNoItem) EditLabel(item);
}

bool CSchemeTreeView::EditLabel(HTREEITEM item) {
  if (m_tree.IsSeparator(item) || m_tree.ReadOnly()) return false;
  const QModelIndex index = m_model->IndexOf(item);
  if (!index.isValid()) return false;
  scrollTo(index);
  setCurrentIndex(index);
  edit(index);
  return state() == QAbstractItemView::EditingState;
}

void CSchemeTreeView::EndLabelEdit(HTREEITEM item, const QString& text) {
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  if (image == kImageFolder) {
    for (const QChar c : kForbidden) {
      if (!text.contains(c)) continue;
      QString message = QStringLiteral("文件夹名字中不能含有以下字符：");
      for (const QChar f : kForbidden) message += f + QLatin1Char(' ');
      m_prompts.Message(this, message, IPrompts::kNoIcon, false);
      return;
    }
  }
  m_tree.SetNodeText(item, text.toStdU16String());
}

QMenu* CSchemeTreeView::BuildContextMenu(const QPoint& pos) {
  const HTREEITEM hit = HitTestCursor(&pos);
  if (hit != kNoItem) m_tree.SelectNode(hit);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu132"));
  QAction* folder =
      menu->addAction(QStringLiteral("添加文件夹"), this, &CSchemeTreeView::AddFolder);
  QAction* type =
      menu->addAction(QStringLiteral("添加文件类型"), this, &CSchemeTreeView::AddFileType);
  menu->addSeparator();
  QAction* del =
      menu->addAction(QStringLiteral("删除此结点"), this, &CSchemeTreeView::DeleteSelected);
  menu->addAction(QStringLiteral("删除所有结点"), this, &CSchemeTreeView::DeleteAll);
  menu->addSeparator();
  QAction* rename = menu->addAction(QStringLiteral("重命名"), this, &CSchemeTreeView::Rename);
  QMenu* kind = menu->addMenu(QStringLiteral("规则类型"));
  kind->setObjectName(QStringLiteral("menuRuleKind"));
  const SCHEMETREEDATA* d = hit == kNoItem ? nullptr : m_tree.GetNodeData(hit);
  const RuleExtras extras = d ? d->extras : RuleExtras();
  int image = kNoImage;
  int selected = kNoImage;
  if (hit != kNoItem) m_tree.GetItemImage(hit, image, selected);
  auto toggle = [&](const QString& text, bool on, void (CSchemeTreeView::*slot)(), bool enabled) {
    QAction* a = kind->addAction(text, this, slot);
    a->setCheckable(true);
    a->setChecked(on);
    a->setEnabled(enabled);
  };
  const bool rule = hit != kNoItem && !m_tree.IsSeparator(hit) && !m_tree.ReadOnly();
  toggle(QStringLiteral("通配符模式"), extras.pattern, &CSchemeTreeView::TogglePattern, rule);
  toggle(QStringLiteral("不区分大小写"), extras.nocase, &CSchemeTreeView::ToggleNocase, rule);
  toggle(QStringLiteral("整个删除此文件夹..."), extras.whole, &CSchemeTreeView::ToggleWhole,
         rule && image == kImageFolder);
  toggle(QStringLiteral("保留（不进入、不删除）"), extras.keep, &CSchemeTreeView::ToggleKeep, rule);
  if (hit == kNoItem) {
    for (QAction* a : {folder, type, del, rename}) a->setEnabled(false);
  }
  return menu;
}

namespace {

// The selected rule's extras, changed by `change`; nothing for no rule.
template <typename Change>
void ChangeExtras(CSchemeTree& tree, Change change) {
  const HTREEITEM item = tree.GetSelectedItem();
  const SCHEMETREEDATA* d = item == kNoItem ? nullptr : tree.GetNodeData(item);
  if (!d || tree.IsSeparator(item) || tree.ReadOnly()) return;
  RuleExtras extras = d->extras;
  change(extras);
  tree.SetNodeExtras(item, extras);
}

}  // namespace

void CSchemeTreeView::TogglePattern() {
  ChangeExtras(m_tree, [](RuleExtras& e) { e.pattern = !e.pattern; });
}

void CSchemeTreeView::ToggleNocase() {
  ChangeExtras(m_tree, [](RuleExtras& e) { e.nocase = !e.nocase; });
}

void CSchemeTreeView::ToggleKeep() {
  ChangeExtras(m_tree, [](RuleExtras& e) {
    e.keep = !e.keep;
    if (e.keep) e.whole = false;
  });
}

void CSchemeTreeView::ToggleWhole() {
  const HTREEITEM item = m_tree.GetSelectedItem();
  const SCHEMETREEDATA* d = item == kNoItem ? nullptr : m_tree.GetNodeData(item);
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
        QStringLiteral("整个删除的条件（留空表示无条件）：\n"
                       "beside:文件名 表示文件夹旁边有此文件，inside:文件名 表示文件夹里有此文件，"
                       "多个条件用 ; 分隔，文件名可用通配符。例如 beside:Cargo.toml"),
        text);
    if (!answer) return;
    text = answer->trimmed();
    if (ParseGuard(text.toStdU16String())) break;
    m_prompts.Message(this, QStringLiteral("条件格式不正确：") + text, IPrompts::kWarning, false);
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

void CSchemeTreeView::contextMenuEvent(QContextMenuEvent* event) {
  PopUpMenu(BuildContextMenu(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void CSchemeTreeView::LoadDroppedFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) continue;
    if (beforeSchemeDrop && !beforeSchemeDrop()) return;
    m_model->BeginBulk();
    m_tree.DeleteAllNodes();
    m_tree.LoadSchemeFile(path.toStdU16String());
    m_model->EndBulk();
    m_tree.ExpandNode(m_tree.GetRootItem(), TVE_EXPAND);
    if (onSchemeDropped) onSchemeDropped(path);
  }
}

void CSchemeTreeView::dragEnterEvent(QDragEnterEvent* event) {
  AcceptUrlDrag(event);
}

void CSchemeTreeView::dragMoveEvent(QDragMoveEvent* event) {
  AcceptUrlDrag(event);
}

void CSchemeTreeView::dropEvent(QDropEvent* event) {
  LoadDroppedFiles(DroppedLocalPaths(event->mimeData()));
  event->acceptProposedAction();
}

}  // namespace tamsor
