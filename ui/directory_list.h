// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QIcon>
#include <QListWidget>
#include <functional>
#include <vector>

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

// The directory list of the main window: its context menu, added folders, dropped folders.
// While `busy` answers true, nothing changes it through the list.
class DirectoryList : public IconList {
  Q_OBJECT
 public:
  DirectoryList(Prompts& prompts, FileSystem& fs, QWidget* parent = nullptr);
  void SetBusyQuery(std::function<bool()> busy) { m_busy = std::move(busy); }

  // The commands of the context menu.
  void AddDirectory();    // "添加目录"
  void DeleteSelected();  // "删除此目录"
  void DeleteAll();       // "删除所有目录"
  // True when exactly this path is listed already (the whole text, case counts).
  bool IsListed(const QString& path) const;
  // Appends the path, shows it, and leaves nothing selected.
  void AppendPath(const QString& path);
  // Folders dropped on the list, in drop order: directories not yet listed are appended.
  void AddDroppedPaths(const QStringList& paths);
  // Says which of the listed folders from row `from` on are inside another listed one (or are
  // the same folder), and so are cleaned once, as part of it; nothing when none is.
  void SayNested(int from);

  // The context menu as a right click at `pos` (viewport coordinates) shows it.
  QMenu* BuildContextMenu(const QPoint& pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Prompts& m_prompts;
  FileSystem& m_fs;
  bool Busy() const { return m_busy && m_busy(); }
  std::function<bool()> m_busy;
};

}  // namespace tamsor
