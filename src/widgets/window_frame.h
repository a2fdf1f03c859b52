// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWidget;

// The forms give every window's outer size, frame included, but the window
// system reports a window's frame only some time after the window is on
// screen: under a window manager, once the manager has framed and placed
// it. These give a window its outer size: before the first show with the
// frame the last window got (none yet for the first window), then again as
// soon as its own frame is reported.

enum class WindowBorder { Sizable, Fixed };

// Call once while building the window; the window is centred on the screen
// now and again when its frame is known.
void KeepOuterSize(QWidget* window, QSize outer, WindowBorder border);

// The window's outer size: its frame geometry once the frame is known, its
// size with the expected frame before that.
QSize OuterSize(const QWidget* window);

void CentreOnScreen(QWidget* window);
