// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;
class QPlainTextEdit;

// A read-only box the user reads in: the keyboard moves the cursor and
// selects (Ctrl+Home, Ctrl+End, Shift+arrows, Ctrl+A) while typing stays
// refused, and its text size stays put under Ctrl+wheel.
void MakeReadingBox(QPlainTextEdit* box);

// Qt zooms read-only text boxes on Ctrl+wheel; ours change their text size
// only through the program's own commands, so Ctrl+wheel scrolls as the
// wheel alone does.
void KeepTextSizeUnderCtrlWheel(QAbstractScrollArea* box);
