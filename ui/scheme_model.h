// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <unordered_map>
#include <vector>

#include "editor/scheme_editor.h"

namespace tamsor {

// What a rule's kind marks and guard mean, for its tooltip; empty for a classic rule.
QString RuleKindTip(const RuleExtras& extras, bool folderRule);

// A Qt model over one SchemeEditor: one column, an index per node, kept in step through the
// editor's observer calls.
class SchemeTreeModel : public QAbstractItemModel, public SchemeEditorObserver {
  Q_OBJECT
 public:
  explicit SchemeTreeModel(SchemeEditor& tree, QObject* parent = nullptr);
  ~SchemeTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Labels change only through the view's end-of-edit rules, never by the editor itself.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  QModelIndex IndexOf(NodeId item) const;
  static NodeId ItemOf(const QModelIndex& index);
  SchemeEditor& Tree() const { return m_tree; }

  // Many changes at once (a whole scheme loading): the view is told once, at the end.
  void BeginBulk();
  void EndBulk();

  // SchemeEditorObserver
  void OnBeginInsert(NodeId parent, int row) override;
  void OnEndInsert(NodeId item) override;
  void OnBeginRemove(NodeId item) override;
  void OnEndRemove() override;
  void OnBeginReset() override;
  void OnEndReset() override;
  void OnItemChanged(NodeId item) override;
  void OnSelectionChanged(NodeId item) override;

 signals:
  void itemExpansionChanged(NodeId item, bool expanded);
  void treeSelectionChanged(NodeId item);

 private:
  // The children of a parent and the rows of items, found once per change of the tree's shape
  // instead of walking sibling chains on every lookup the view makes.
  const std::vector<NodeId>& ChildrenOf(NodeId parent) const;
  int RowOf(NodeId item) const;
  void ForgetShape();

  SchemeEditor& m_tree;
  int m_bulk = 0;
  mutable std::unordered_map<NodeId, std::vector<NodeId>> m_children;
  mutable std::unordered_map<NodeId, int> m_rows;
};

}  // namespace tamsor
