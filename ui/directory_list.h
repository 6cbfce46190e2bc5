// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QIcon>
#include <QListWidget>
#include <functional>
#include <vector>

#include "desktop/folder_list.h"
#include "platform/file_system.h"
#include "ui/prompts.h"

class QMenu;

namespace tamsor {

// A list whose entries carry an image index (-1: none) drawn from a list of images before
// the text; entries keep the order they were inserted in.
class IconList : public QListWidget {
  Q_OBJECT
 public:
  explicit IconList(QWidget* parent = nullptr);
  // The images; an empty list draws none and reserves no room for one.
  void SetImageList(std::vector<QIcon> images);
  const std::vector<QIcon>& ImageList() const { return m_images; }
  // Inserts the text at the index with its image index; returns the index, or -1.
  int InsertIconItem(int index, const QString& text, int image);
  QStringList Entries() const;

 private:
  std::vector<QIcon> m_images;
};

// The directory list of the main window: shows the FolderList and forwards its context menu,
// added folders and dropped folders to it. While `busy` answers true, nothing changes it.
class DirectoryList : public IconList {
  Q_OBJECT
 public:
  DirectoryList(Prompts& prompts, FileSystem& fs, QWidget* parent = nullptr);
  void SetBusyQuery(std::function<bool()> busy) { m_folders.SetLock(std::move(busy)); }
  const FolderList& Folders() const { return m_folders; }
  // Appends a path as the folder chooser would, without asking (none that is listed).
  void AppendPath(const QString& path);
  // Shows a saved list as it was.
  void Restore(std::vector<std::u16string> paths);

  // The commands of the context menu.
  void AddDirectory();    // "添加目录"
  void DeleteSelected();  // "删除此目录"
  void DeleteAll();       // "删除所有目录"
  // True when exactly this path is listed already (the whole text, case counts).
  bool IsListed(const QString& path) const;
  // Folders dropped on the list, in drop order: directories not yet listed are appended.
  void AddDroppedPaths(const QStringList& paths);
  // Says which of the listed folders from row `from` on are inside another listed one (or are
  // the same folder), and so are cleaned once, as part of it; nothing when none is.
  void SayNested(std::size_t from);

  // The context menu as a right click at `pos` (viewport coordinates) shows it.
  QMenu* BuildContextMenu(const QPoint& pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Shows the folders anew, the view at the last one, nothing selected.
  void Refresh();

  Prompts& m_prompts;
  FolderList m_folders;
};

}  // namespace tamsor
