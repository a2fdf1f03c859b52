// SPDX-License-Identifier: GPL-3.0-or-later
#include "busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

// Override cursors stack, so each construction pushes a wait cursor over every window.
BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

// Pops this object's cursor off the override stack.
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
