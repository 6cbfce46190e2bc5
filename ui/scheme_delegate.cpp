// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/scheme_delegate.h"

#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

#include "ui/scheme_tree_view.h"

namespace tamsor {

namespace {

// Draws one row of the scheme tree by hand and places the in-place label editor. paint works from
// left to right with a running x: background, check box, image with its badge, then label or
// separator line, each part moving x on for the next. Selection, check state and colours come from
// the tree and the view, while Qt's style option supplies the rectangle and the focus flag. The
// painted right edge of a label goes back to the view through NoteLabelRight. A finished edit goes
// to the view's EndLabelEdit and does not pass through the model.
QColor FromColor(Color c) {
  return QColor(static_cast<int>(c.red()), static_cast<int>(c.green()), static_cast<int>(c.blue()));
}

// A dot at the image's lower right for a rule beyond the classic kinds: red removes a folder
// whole, green keeps, blue is a pattern.
void PaintKindBadge(QPainter* p, const NodeRecord* d, int x, int y) {
  if (!d) return;
  const RuleExtras& e = d->extras;
  // The first mark that is set wins, so a rule that is both whole and a pattern gets the red dot.
  const QColor color = e.whole     ? QColor(200, 40, 40)
                       : e.keep    ? QColor(30, 150, 60)
                       : e.pattern ? QColor(40, 90, 200)
                                   : QColor();
  if (!color.isValid()) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(Qt::white, 1));
  p->setBrush(color);
  // With 16-pixel images the dot spans 8.5 to 15.5; the half pixel left over is taken by the white
  // outline, so the badge stays inside the image.
  p->drawEllipse(QRectF(x + kImageSize - 7.5, y + kImageSize - 7.5, 7, 7));
  p->restore();
}

}  // namespace

SchemeItemDelegate::SchemeItemDelegate(SchemeTreeView* view)
    : QStyledItemDelegate(view), m_view(view) {}

QSize SchemeItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const QSize base = QStyledItemDelegate::sizeHint(option, index);
  // Makes room for what paint puts before the text: 16 + 16 + 8 = 40 pixels more width, and at
  // least 18 pixels of height so that the check box fits.
  return {base.width() + kCheckSize + kImageSize + 8, std::max(base.height(), kCheckSize + 2)};
}

QWidget* SchemeItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  editor->setObjectName(QStringLiteral("labelEditor"));
  return editor;
}

void SchemeItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
  // Over the label, one pixel bigger all round, to the view's right edge.
  QRect r = m_view->GetNodeRect(SchemeTreeModel::ItemOf(index), true);
  // A node for which the view has no label rectangle is edited over its whole row.
  if (r.isEmpty()) r = option.rect;
  r.adjust(-1, -1, 1, 1);
  r.setLeft(std::max(0, r.left()));
  // Set last, replacing the right edge that adjust gave. QRect's right is inclusive, so a viewport
  // 300 pixels wide gives 299.
  r.setRight(m_view->viewport()->width() - 1);
  editor->setGeometry(r);
}

void SchemeItemDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                      const QModelIndex& index) const {
  // The text is read through the editor's Qt property, so any editor widget with a text property
  // works here. The model is left out because its setData refuses changes.
  m_view->EndLabelEdit(SchemeTreeModel::ItemOf(index), editor->property("text").toString());
}

void SchemeItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  SchemeEditor& tree = m_view->Tree();
  const NodeId item = SchemeTreeModel::ItemOf(index);
  const SchemeTreeView::Colors& c = m_view->CurrentColors();
  QRect row = option.rect;
  p->save();
  p->fillRect(row, c.background);
  int x = row.left();
  // The check box.
  const BoxPicture picture = tree.ShownBox(item);
  if (tree.CheckBoxesEnabled()) {
    if (picture.mark != BoxPicture::Mark::kNone) {
      QStyleOptionButton box;
      box.rect = QRect(x + 1, row.top() + (row.height() - kCheckSize) / 2 + 1, kCheckSize - 2,
                       kCheckSize - 2);
      box.state = QStyle::State_None;
      using Mark = BoxPicture::Mark;
      box.state |= picture.mark == Mark::kChecked   ? QStyle::State_On
                   : picture.mark == Mark::kPartial ? QStyle::State_NoChange
                                                    : QStyle::State_Off;
      if (!picture.disabled) box.state |= QStyle::State_Enabled;
      if (picture.hot) box.state |= QStyle::State_MouseOver;
      box.palette = m_view->palette();
      m_view->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_view);
    }
    // Outside the test for a mark: a node without a box still takes up the column, so labels on
    // one level stay aligned.
    x += kCheckSize;
  }
  // The image.
  int image = kNoImage;
  int selected = kNoImage;
  tree.GetItemImage(item, image, selected);
  const bool isSelected = tree.GetSelectedItem() == item;
  const int shown = isSelected ? selected : image;
  // The normal image decides whether the row has an image column; the selected one only replaces
  // the picture in it. An index outside the view's list paints no picture but still takes the
  // width.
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
  const NodeRecord* d = tree.GetNodeData(item);
  QRect focusMark;
  QColor text = c.text;
  QColor textBack;
  bool enabled = true;
  if (d) {
    if (d->textColor != kNoColor) text = FromColor(d->textColor);
    if (d->backColor != kNoColor) textBack = FromColor(d->backColor);
    enabled = d->enabled != 0;
  }
  // Selection overrides the record's background colour. For the text colour, being disabled
  // outranks being selected, and both outrank the record's own colour.
  if (isSelected) textBack = c.selectedBackground;
  if (!enabled) {
    text = c.disabledText;
  } else if (isSelected) {
    text = c.selectedText;
  }
  if (d && d->separator) {
    if (isSelected) p->fillRect(label, c.selectedBackground);
    const QColor line = d->textColor != kNoColor ? FromColor(d->textColor) : c.separator;
    p->setPen(QPen(line, 1));
    const int y = label.top() + label.height() / 2;
    p->drawLine(label.left() - 2, y, label.right() - 1, y);
    m_view->NoteLabelRight(item, label.right() - 1);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1 on both.
    focusMark = label.adjusted(0, 0, -1, -1);
  } else if (d) {
    const QString str = index.data(Qt::DisplayRole).toString();
    QFont font = p->font();
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    p->setFont(font);
    const QFontMetrics fm(font);
    // Two pixels of padding on either side: a text 50 pixels wide gets an extent of 54 and starts
    // 2 pixels in. Background, focus frame and the noted right edge share this extent.
    QRect extent(label.left(), label.top(), fm.horizontalAdvance(str) + 4, label.height());
    if (!str.isEmpty()) {
      if (textBack.isValid()) p->fillRect(extent, textBack);
      p->setPen(text);
      p->drawText(extent.adjusted(2, 0, 0, 0),
                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, str);
    }
    m_view->NoteLabelRight(item, str.isEmpty() ? 0 : extent.right());
    focusMark = extent.adjusted(0, 0, -1, -1);
  }
  // Where the keyboard is: a dotted frame round the label, as lists mark it.
  if ((option.state & QStyle::State_HasFocus) && focusMark.isValid()) {
    p->setPen(QPen(isSelected ? c.selectedText : c.text, 1, Qt::DotLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(focusMark);
  }
  p->restore();
}

}  // namespace tamsor
