// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QColor>
#include <QIcon>
#include <QTreeView>
#include <functional>
#include <unordered_map>
#include <vector>

#include "desktop/scheme_session.h"
#include "editor/scheme_editor.h"
#include "ui/prompts.h"
#include "ui/scheme_model.h"

class QMenu;

namespace tamsor {

// The view of a scheme tree: check boxes drawn with the current style (unchecked, checked,
// partly checked; normal, disabled and hot), labels in the items' colours, separators as lines,
// and the mouse and keys of the scheme tree.
class SchemeTreeView : public QTreeView {
  Q_OBJECT
 public:
  SchemeTreeView(SchemeEditor& tree, Prompts& prompts, QWidget* parent = nullptr);

  SchemeEditor& Tree() const { return m_tree; }
  // The session the context menu's commands and dropped files go to.
  void SetSession(SchemeSession* session) { m_session = session; }
  SchemeTreeModel* Model() const { return m_model; }
  // The normal images: 0 folder, 1 open folder, 2 file type.
  void SetImages(std::vector<QIcon> images) { m_images = std::move(images); }

  // Geometry: the item's row, or its label only (image and check box excluded). Empty for an
  // item that is not shown.
  QRect GetNodeRect(NodeId item, bool textOnly) const;
  // The right edge of an item's label as it was last painted (the painter tells).
  void NoteLabelRight(NodeId item, int right) const { m_labelRight[item] = right; }
  // The item at a point of the viewport (the mouse position without one).
  NodeId HitTestCursor(const QPoint* point = nullptr) const;
  // Where a point lies on an item's row.
  enum class Part { kNone, kButton, kCheckBox, kImage, kLabel, kRow };
  Part HitPart(const QPoint& point, NodeId* item) const;
  QRect CheckBoxRect(NodeId item) const;
  NodeId HotItem() const { return m_hot; }

  // Colours from the palette (read again when it changes).
  struct Colors {
    QColor background, text, disabledText, selectedBackground, selectedText, separator;
  };
  const Colors& CurrentColors() const { return m_colors; }
  const std::vector<QIcon>& Images() const { return m_images; }

  // Editing: the commands of the context menu.
  void AddFolder();       // "添加文件夹"
  void AddFileType();     // "添加文件类型"
  void DeleteSelected();  // "删除此结点"
  void DeleteAll();       // "删除所有结点"
  void Rename();          // "重命名"
  // The selected rule's kind beyond the classic ones ("规则类型" submenu). Making a folder rule
  // whole asks for its guard, which also becomes its note.
  void TogglePattern();
  void ToggleNocase();
  void ToggleWhole();
  void ToggleKeep();
  // Starts editing the item's label; false when it may not be edited (a separator, read-only).
  bool EditLabel(NodeId item);
  // The end of a label edit with the new text: folder names may not hold / \ : * ? " < > |.
  void EndLabelEdit(NodeId item, const QString& text);
  // The context menu as a right click at `pos` (viewport coordinates) shows it.
  QMenu* BuildContextMenu(const QPoint& pos);
  // Scheme files dropped on the tree, in drop order (the session loads them).
  void LoadDroppedFiles(const QStringList& paths);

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
  mutable std::unordered_map<NodeId, int> m_labelRight;
  Prompts& m_prompts;
  void ReadColors();
  void SyncExpansion(NodeId item, bool expanded);
  void SetHot(NodeId item);
  void ToggleCheck(NodeId item);
  NodeId StepVisible(NodeId from, bool down) const;
  // Opens the new item's parent and edits its label.
  void ShowAdded(NodeId parent, NodeId item);
  void Toggle(SchemeSession::Kind kind);

  SchemeEditor& m_tree;
  SchemeSession* m_session = nullptr;
  SchemeTreeModel* m_model;
  std::vector<QIcon> m_images;
  Colors m_colors;
  NodeId m_hot = kNoNode;
  bool m_syncing = false;
  NodeId m_pressedSelected = kNoNode;  // a press on the item that was selected already
};

}  // namespace tamsor
