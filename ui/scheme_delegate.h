// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QStyledItemDelegate>

namespace tamsor {

class SchemeTreeView;

// The size of the check box and of the image in front of each label.
inline constexpr int kCheckSize = 16;
inline constexpr int kImageSize = 16;

// Paints one node as the scheme tree shows it: check box, image, label or separator; and edits
// labels in place.
class SchemeItemDelegate : public QStyledItemDelegate {
 public:
  explicit SchemeItemDelegate(SchemeTreeView* view);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  SchemeTreeView* m_view;
};

}  // namespace tamsor
