// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The reader toolbar's image list, drawn in code so that it stays sharp,
// and the program's window icon, the launcher's picture.
namespace reader_icons {

constexpr int kImageCount = 8;
constexpr int kImageSize = 16;

// Image `index` (0..kImageCount-1) of the toolbar's image list:
// 0 open folder, 1 pencil, 2 information, 3 back arrow, 4 forward arrow,
// 5 cross, 6 book, 7 floppy disk.
QIcon ToolbarImage(int index);

// The launcher icon's PNG renderings, from the program's resources.
QIcon WindowIcon();

}  // namespace reader_icons
