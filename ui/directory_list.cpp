// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/directory_list.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

#include "ui/dialog_units.h"
#include "ui/prompts.h"

namespace tamsor {

namespace {

// Shows a FolderList in a list widget and passes the user's commands on to it. A command changes
// m_folders first, and Refresh then rebuilds the rows from its paths, so a row number is also an
// index into the folder list; deletion relies on that. Folders that are added by the chooser or by
// a drop are afterwards checked for nesting by SayNested. The delegate draws each row from the
// image index stored in the item and the images held by the list.
constexpr int kItemHeight = 16;
constexpr int kImageWidth = 16;
// InsertIconItem stores the image index under this role and paint reads it back.
constexpr int kImageRole = Qt::UserRole + 1;

// Draws an entry: the image at the top-left, the highlight and the text to its right.
class IconItemDelegate : public QStyledItemDelegate {
 public:
  explicit IconItemDelegate(IconList* list) : QStyledItemDelegate(list), m_list(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The height does not depend on the entry, which is what the uniform item sizes set in
    // IconList promise to the view.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool images = !m_list->ImageList().empty();
    QRect highlight = option.rect;
    // The highlight starts after the image: a row at x 0 is highlighted from x 16, and the picture
    // keeps its own background.
    if (images) highlight.setLeft(highlight.left() + kImageWidth);
    QRect text = highlight;
    text.setTop(text.top() + 2);
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QPalette& pal = option.palette;
    p->save();
    if (selected) p->fillRect(highlight, pal.brush(QPalette::Highlight));
    p->setPen(selected  ? pal.color(QPalette::HighlightedText)
              : enabled ? pal.color(QPalette::Text)
                        : pal.color(QPalette::Disabled, QPalette::Text));
    const int image = index.data(kImageRole).toInt();
    // An index of -1 or one past the last image draws no picture. The text stays indented all the
    // same, because the indent depends on the image list and not on the entry.
    if (images && image >= 0 && image < static_cast<int>(m_list->ImageList().size())) {
      m_list->ImageList()[static_cast<std::size_t>(image)].paint(
          p, QRect(option.rect.topLeft(), QSize(kImageWidth, kImageWidth)));
    }
    p->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.rect = option.rect;
      focus.palette = pal;
      m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, m_list);
    }
    p->restore();
  }

 private:
  IconList* m_list;
};

}  // namespace

IconList::IconList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IconItemDelegate(this));
  setUniformItemSizes(true);
  // Sorting would move rows away from the index they were inserted at, and InsertIconItem returns
  // that index as the row.
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void IconList::SetImageList(std::vector<QIcon> images) {
  m_images = std::move(images);
  // Items hold an index and not an icon, so a repaint is enough to show the new images.
  viewport()->update();
}

int IconList::InsertIconItem(int index, const QString& text, int image) {
  // An index equal to count() is valid and appends. The check comes before the allocation, so a
  // refused call creates nothing.
  if (index < 0 || index > count()) return -1;
  auto* item = new QListWidgetItem(text);
  item->setData(kImageRole, image);
  // The item belongs to the list from here on; clear() deletes it.
  insertItem(index, item);
  return index;
}

QStringList IconList::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries << item(i)->text();
  return entries;
}

namespace {

QString FromU16(const std::u16string& s) {
  return QString::fromStdU16String(s);
}

std::vector<std::u16string> ToU16(const QStringList& paths) {
  std::vector<std::u16string> out;
  for (const QString& p : paths) out.push_back(p.toStdU16String());
  return out;
}

}  // namespace

DirectoryList::DirectoryList(Prompts& prompts, FileSystem& fs, QWidget* parent)
    : IconList(parent), m_prompts(prompts), m_folders(fs) {
  setObjectName(QStringLiteral("listDirs"));
  setAcceptDrops(true);
  // Rows cannot be dragged, so the user cannot reorder them away from the order of m_folders.
  setDragDropMode(QAbstractItemView::DropOnly);
}

bool DirectoryList::IsListed(const QString& path) const {
  return m_folders.IsListed(path.toStdU16String());
}

void DirectoryList::Refresh() {
  clear();
  for (const std::u16string& path : m_folders.paths()) {
    InsertIconItem(count(), FromU16(path), 0);
  }
  // An empty list has no last item to scroll to.
  if (count() > 0) scrollToItem(item(count() - 1));
  // With no selection left after a rebuild, DeleteSelected does nothing until the user picks a row
  // again.
  clearSelection();
  setCurrentRow(-1);
  viewport()->update();
}

void DirectoryList::AppendPath(const QString& path) {
  // A path that is already listed or a locked list is passed over without a message; AddDirectory
  // is the variant that reports a duplicate.
  if (m_folders.Add(path.toStdU16String()) == FolderList::Added::kAdded) Refresh();
}

void DirectoryList::Restore(std::vector<std::u16string> paths) {
  m_folders.Restore(std::move(paths));
  Refresh();
}

void DirectoryList::AddDirectory() {
  // Asked before the chooser opens, so the user does not pick a folder in vain. Add can still
  // answer kLocked afterwards, and that case ends quietly.
  if (m_folders.Locked()) return;
  const QString path = m_prompts.ChooseFolder(this, tr("请选择一文件夹..."));
  if (path.isEmpty()) return;
  switch (m_folders.Add(path.toStdU16String())) {
    case FolderList::Added::kAlreadyListed:
      m_prompts.Message(this, tr("路径已存在！"), Prompts::kWarning, false);
      return;
    case FolderList::Added::kLocked:
      return;
    case FolderList::Added::kAdded:
      break;
  }
  Refresh();
  // The new folder is taken to be the last one: with four folders listed, the check starts at
  // index 3.
  SayNested(m_folders.size() - 1);
}

void DirectoryList::SayNested(std::size_t from) {
  const std::vector<std::u16string>& listed = m_folders.paths();
  QStringList said;
  for (const NestedListing& n : m_folders.NestedSince(from)) {
    // Both paths go into one arg() call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%2" that happens to be part of the first path.
    said << (n.same ? tr("%1 与 %2 是同一个文件夹：清理时只清理一次。")
                    : tr("%1 在同样列出的 %2 之内：清理时只清理一次，作为后者的一部分。"))
                .arg(FromU16(listed[n.index]), FromU16(listed[n.outer]));
  }
  // All findings share one message box, one line for each.
  if (!said.isEmpty()) {
    m_prompts.Message(this, said.join(QLatin1Char('\n')), Prompts::kInformation, false);
  }
}

void DirectoryList::DeleteSelected() {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return;
  // The row is used directly as the folder index. When RemoveAt refuses, the rows stay as they
  // are.
  if (m_folders.RemoveAt(static_cast<std::size_t>(row(selected.first())))) Refresh();
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
  // Delete does what the menu's "删除此目录" does, and not during a run.
  if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
    if (!m_folders.Locked()) DeleteSelected();
    // The key counts as handled even when the list is locked or nothing is selected, so it does
    // not travel on to the parent.
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void DirectoryList::DeleteAll() {
  m_folders.Clear();
  Refresh();
}

void DirectoryList::AddDroppedPaths(const QStringList& paths) {
  // Taken before adding, so it is the index of the first new folder. With two listed and one new
  // among three dropped, SayNested starts at 2.
  const std::size_t from = m_folders.size();
  if (m_folders.AddDropped(ToU16(paths)) == 0) return;
  Refresh();
  SayNested(from);
}

QMenu* DirectoryList::BuildContextMenu(const QPoint& pos) {
  // The row under the pointer is selected first, because the delete entry acts on the selection
  // and is enabled by it. A click on empty space keeps the earlier selection.
  if (QListWidgetItem* hit = itemAt(pos)) setCurrentItem(hit);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu130"));
  QAction* add = menu->addAction(tr("添加目录"), this, &DirectoryList::AddDirectory);
  QAction* del = menu->addAction(tr("删除此目录"), this, &DirectoryList::DeleteSelected);
  QAction* all = menu->addAction(tr("删除所有目录"), this, &DirectoryList::DeleteAll);
  del->setEnabled(!selectedItems().isEmpty());
  all->setEnabled(count() > 0);
  // Comes after the enabling above, since a lock overrides both results.
  if (m_folders.Locked()) {
    for (QAction* a : {add, del, all}) a->setEnabled(false);
  }
  return menu;
}

void DirectoryList::contextMenuEvent(QContextMenuEvent* event) {
  // itemAt() inside BuildContextMenu needs viewport coordinates, while the popup needs the screen
  // position.
  PopUpMenu(BuildContextMenu(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void DirectoryList::dragEnterEvent(QDragEnterEvent* event) {
  // The base class is not called, so acceptance depends on the URLs alone and not on the row under
  // the pointer.
  AcceptUrlDrag(event);
}

void DirectoryList::dragMoveEvent(QDragMoveEvent* event) {
  AcceptUrlDrag(event);
}

void DirectoryList::dropEvent(QDropEvent* event) {
  AddDroppedPaths(DroppedLocalPaths(event->mimeData()));
  event->acceptProposedAction();
}

}  // namespace tamsor
