// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tamsor {

// Our own drawings, made at run time.
QIcon AppIcon();
// The main window's banner, 677 x 147.
QPixmap BannerPixmap();
// Closed and open folder, 16 x 16.
QIcon FolderIcon(bool open = false);
// A file type of a scheme, 16 x 16.
QIcon FileTypeIcon();

}  // namespace tamsor
