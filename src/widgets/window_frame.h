// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWidget;

// The forms give every window's outer size, frame included, but the window
// system reports a window's frame only some time after the window is on
// screen: under a window manager, once the manager has framed and placed
// it. These give a window its outer size: the whole size at once, and the
// client area left inside the frame as soon as the frame is reported.

enum class WindowBorder { Sizable, Fixed };

// Call once while building the window; the window is centred on the screen
// now and again when its frame is known.
void KeepOuterSize(QWidget* window, QSize outer, WindowBorder border);

// The window's outer size: its frame geometry once the frame is known, the
// size it was given before that.
QSize OuterSize(const QWidget* window);

void CentreOnScreen(QWidget* window);
