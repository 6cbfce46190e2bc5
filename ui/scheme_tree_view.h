// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <QTreeView>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ui/scheme_tree.h"
#include "ui/prompts.h"

class QMenu;

namespace tamsor {

// A Qt model over one CSchemeTree: one column, an index per item, kept in step through the
// tree's observer calls.
// What a rule's kind marks and guard mean, for its tooltip; empty for a classic rule.
QString RuleKindTip(const RuleExtras& extras, bool folderRule);

class SchemeTreeModel : public QAbstractItemModel, public ISchemeTreeObserver {
  Q_OBJECT
 public:
  explicit SchemeTreeModel(CSchemeTree& tree, QObject* parent = nullptr);
  ~SchemeTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Labels change only through the view's end-of-edit rules, never by the editor itself.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  QModelIndex IndexOf(HTREEITEM item) const;
  static HTREEITEM ItemOf(const QModelIndex& index);
  CSchemeTree& Tree() const { return m_tree; }

  // Many changes at once (a whole scheme loading): the view is told once, at the end.
  void BeginBulk();
  void EndBulk();

  // ISchemeTreeObserver
  void OnBeginInsert(HTREEITEM parent, int row) override;
  void OnEndInsert(HTREEITEM item) override;
  void OnBeginRemove(HTREEITEM item) override;
  void OnEndRemove() override;
  void OnBeginReset() override;
  void OnEndReset() override;
  void OnItemChanged(HTREEITEM item) override;
  void OnSelectionChanged(HTREEITEM item) override;

 signals:
  void itemExpansionChanged(HTREEITEM item, bool expanded);
  void treeSelectionChanged(HTREEITEM item);

 private:
  // The children of a parent and the rows of items, found once per change of the tree's shape
  // instead of walking sibling chains on every lookup the view makes.
  const std::vector<HTREEITEM>& ChildrenOf(HTREEITEM parent) const;
  int RowOf(HTREEITEM item) const;
  void ForgetShape();

  CSchemeTree& m_tree;
  int m_bulk = 0;
  mutable std::unordered_map<HTREEITEM, std::vector<HTREEITEM>> m_children;
  mutable std::unordered_map<HTREEITEM, int> m_rows;
};

// The view of a scheme tree: check boxes drawn with the current style (unchecked, checked,
// partly checked; normal, disabled and hot), labels in the items' colours, separators as lines,
// and the mouse and keys of the scheme tree.
class CSchemeTreeView : public QTreeView {
  Q_OBJECT
 public:
  CSchemeTreeView(CSchemeTree& tree, IPrompts& prompts, QWidget* parent = nullptr);

  CSchemeTree& Tree() const { return m_tree; }
  SchemeTreeModel* Model() const { return m_model; }
  // The normal images: 0 folder, 1 open folder, 2 file type.
  void SetImages(std::vector<QIcon> images) { m_images = std::move(images); }

  // Geometry: the item's row, or its label only (image and check box excluded). Empty for an
  // item that is not shown.
  QRect GetNodeRect(HTREEITEM item, bool textOnly) const;
  // The item at a point of the viewport (the mouse position without one).
  HTREEITEM HitTestCursor(const QPoint* point = nullptr) const;
  // Where a point lies on an item's row.
  enum class Part { kNone, kButton, kCheckBox, kImage, kLabel, kRow };
  Part HitPart(const QPoint& point, HTREEITEM* item) const;
  QRect CheckBoxRect(HTREEITEM item) const;
  HTREEITEM HotItem() const { return m_hot; }

  // Colours from the palette (read again when it changes).
  struct Colors {
    QColor background, text, disabledText, selectedBackground, selectedText, separator;
  };
  const Colors& CurrentColors() const { return m_colors; }
  const std::vector<QIcon>& Images() const { return m_images; }

  // Editing: the commands of context menu 132.
  void AddFolder();       // 32784 "添加文件夹"
  void AddFileType();     // 32785 "添加文件类型"
  void DeleteSelected();  // 32787 "删除此结点"
  void DeleteAll();       // 32788 "删除所有结点"
  void Rename();          // 32789 "重命名"
  // The selected rule's kind beyond the classic ones ("规则类型" submenu). Making a folder rule
  // whole asks for its guard, which also becomes its note.
  void TogglePattern();
  void ToggleNocase();
  void ToggleWhole();
  void ToggleKeep();
  // Starts editing the item's label; false when it may not be edited (a separator, read-only).
  bool EditLabel(HTREEITEM item);
  // The end of a label edit with the new text: folder names may not hold / \ : * ? " < > |.
  void EndLabelEdit(HTREEITEM item, const QString& text);
  // The context menu as a right click at `pos` (viewport coordinates) shows it.
  QMenu* BuildContextMenu(const QPoint& pos);
  // Scheme files dropped on the tree, in drop order: each is loaded in turn (directories are
  // skipped), and reported to the owner.
  void LoadDroppedFiles(const QStringList& paths);
  std::function<void(const QString& path)> onSchemeDropped;
  // Asked before a dropped file replaces the tree; false leaves the tree as it is.
  std::function<bool()> beforeSchemeDrop;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  IPrompts& m_prompts;
  void ReadColors();
  void SyncExpansion(HTREEITEM item, bool expanded);
  void SetHot(HTREEITEM item);
  void ToggleCheck(HTREEITEM item);
  HTREEITEM StepVisible(HTREEITEM from, bool down) const;
  void AddItem(const QString& text, int image, int selectedImage);

  CSchemeTree& m_tree;
  SchemeTreeModel* m_model;
  std::vector<QIcon> m_images;
  Colors m_colors;
  HTREEITEM m_hot = kNoItem;
  bool m_syncing = false;
  HTREEITEM m_pressedSelected = kNoItem;  // a press on the item that was selected already
};

}  // namespace tamsor
