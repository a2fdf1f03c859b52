// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "article.h"

class QLineEdit;
class QPlainTextEdit;

// Edit boxes that give back exactly the bytes they were given while the user
// has not changed their text, so that bytes which are not valid GB18030 (or
// lone "\n" breaks) survive a look in a window.
void SetBoxText(QPlainTextEdit* box, const qob::Text& bytes);
qob::Text BoxText(const QPlainTextEdit* box);
void SetBoxText(QLineEdit* box, const qob::Text& bytes);
qob::Text BoxText(const QLineEdit* box);
