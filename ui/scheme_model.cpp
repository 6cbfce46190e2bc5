// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/scheme_model.h"

#include <QCoreApplication>

#include "scheme/rule_set.h"

namespace tamsor {

// Presents a SchemeEditor to Qt views and translates the editor's observer calls into Qt's
// begin/end protocol. An index carries its node id, and rows come from two caches that are filled
// on demand and dropped whenever the shape changes. During a bulk change the model shows no rows
// and holds back its signals, then resets once. It registers itself as the editor's observer on
// construction and withdraws on destruction.
SchemeTreeModel::SchemeTreeModel(SchemeEditor& tree, QObject* parent)
    : QAbstractItemModel(parent), m_tree(tree) {
  m_tree.SetObserver(this);
}

SchemeTreeModel::~SchemeTreeModel() {
  // The editor is used here, so it has to outlive the model.
  m_tree.SetObserver(nullptr);
}

NodeId SchemeTreeModel::ItemOf(const QModelIndex& index) {
  // The invalid index is Qt's invisible root and maps to kNoNode, which the lookups below take as
  // the parent of the top-level nodes.
  return index.isValid() ? static_cast<NodeId>(index.internalId()) : kNoNode;
}

const std::vector<NodeId>& SchemeTreeModel::ChildrenOf(NodeId parent) const {
  // A missing entry is added empty and filled by one walk along the siblings, which also records
  // the row of each child. The returned reference survives later insertions into the map but not
  // ForgetShape.
  auto [it, added] = m_children.try_emplace(parent);
  if (added) {
    int row = 0;
    for (NodeId h = m_tree.GetChildItem(parent); h != kNoNode; h = m_tree.GetNextSiblingItem(h)) {
      it->second.push_back(h);
      m_rows[h] = row++;
    }
  }
  return it->second;
}

int SchemeTreeModel::RowOf(NodeId item) const {
  if (auto it = m_rows.find(item); it != m_rows.end()) return it->second;
  // A miss means the siblings have not been listed since the last change of shape; listing them
  // fills m_rows. An item that is still absent gets -1.
  ChildrenOf(m_tree.GetParentItem(item));
  auto it = m_rows.find(item);
  return it != m_rows.end() ? it->second : -1;
}

void SchemeTreeModel::ForgetShape() {
  m_children.clear();
  m_rows.clear();
}

QModelIndex SchemeTreeModel::IndexOf(NodeId item) const {
  if (!m_tree.IsValid(item)) return {};
  return createIndex(RowOf(item), 0, static_cast<quintptr>(item));
}

QModelIndex SchemeTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || m_bulk > 0) return {};
  const std::vector<NodeId>& children = ChildrenOf(ItemOf(parent));
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex SchemeTreeModel::parent(const QModelIndex& child) const {
  return IndexOf(m_tree.GetParentItem(ItemOf(child)));
}

int SchemeTreeModel::rowCount(const QModelIndex& parent) const {
  // The tree may be half built during a bulk change, so the view is shown an empty model until
  // EndBulk.
  if (m_bulk > 0) return 0;
  if (parent.isValid() && parent.column() != 0) return 0;
  return m_tree.GetChildCount(ItemOf(parent));
}

int SchemeTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

QString RuleKindTip(const RuleExtras& e, bool folderRule) {
  QStringList parts;
  if (e.whole) parts << QCoreApplication::translate("Tamsor", "整个删除文件夹（红点）");
  if (e.keep) parts << QCoreApplication::translate("Tamsor", "保留：不删除，也不进入（绿点）");
  if (e.pattern) parts << QCoreApplication::translate("Tamsor", "通配符，匹配整个名称（蓝点）");
  if (e.nocase) parts << QCoreApplication::translate("Tamsor", "不区分大小写");
  if (!e.guard.empty()) {
    // For a folder rule that is not whole, the guard's line gets a suffix saying it applies only
    // to whole removal.
    parts << QCoreApplication::translate("Tamsor", "条件：") + QString::fromStdU16String(e.guard) +
                 (folderRule && !e.whole
                      ? QCoreApplication::translate("Tamsor", "（只在整个删除时生效）")
                      : QString());
  } else if (e.whole) {
    parts << QCoreApplication::translate("Tamsor", "无条件");
  }
  return parts.join(QStringLiteral("\n"));
}

QVariant SchemeTreeModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    const std::u16string& text = m_tree.ItemTextRef(ItemOf(index));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (role == Qt::ToolTipRole) {
    const NodeRecord* d = m_tree.GetNodeData(ItemOf(index));
    if (!d) return {};
    int image = 0, selected = 0;
    m_tree.GetItemImage(ItemOf(index), image, selected);
    // Any image other than the file-type one makes the rule count as a folder rule.
    const QString tip = RuleKindTip(d->extras, image != kImageFileType);
    return tip.isEmpty() ? QVariant() : QVariant(tip);
  }
  return {};
}

Qt::ItemFlags SchemeTreeModel::flags(const QModelIndex& index) const {
  // ItemIsSelectable is left out: the selected node is kept by the editor and announced through
  // treeSelectionChanged.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool SchemeTreeModel::setData(const QModelIndex&, const QVariant&, int) {
  return false;
}

void SchemeTreeModel::BeginBulk() {
  // Calls may nest, and only the outermost pair resets the model; each BeginBulk needs its
  // EndBulk, or the model stays empty.
  if (m_bulk++ == 0) beginResetModel();
}

void SchemeTreeModel::EndBulk() {
  if (--m_bulk == 0) {
    // The caches go before endResetModel because views ask for rows and indexes again as soon as
    // it is called. The insert and remove handlers keep the same order.
    ForgetShape();
    endResetModel();
  }
}

void SchemeTreeModel::OnBeginInsert(NodeId parent, int row) {
  if (m_bulk == 0) beginInsertRows(IndexOf(parent), row, row);
}

void SchemeTreeModel::OnEndInsert(NodeId) {
  ForgetShape();
  if (m_bulk == 0) endInsertRows();
}

void SchemeTreeModel::OnBeginRemove(NodeId item) {
  if (m_bulk != 0) return;
  // The node is still linked at this point, so its parent and row can be found; after the removal
  // they could not.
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

void SchemeTreeModel::OnItemChanged(NodeId item) {
  if (m_bulk != 0) return;
  const QModelIndex index = IndexOf(item);
  emit dataChanged(index, index);
  // Sent for any change of the item, a new text included, so receivers must accept an expansion
  // state they already have.
  emit itemExpansionChanged(item, m_tree.IsExpanded(item));
}

void SchemeTreeModel::OnSelectionChanged(NodeId item) {
  if (m_bulk == 0) emit treeSelectionChanged(item);
}

}  // namespace tamsor
