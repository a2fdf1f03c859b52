// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "article.h"

class QLineEdit;
class QPlainTextEdit;

// Edit boxes that give back exactly the bytes they were given while their
// text has not changed, so that bytes which are not valid GB18030 (or lone
// "\n" breaks) survive a look in a window. The bytes are kept only for such
// texts: any other text stores back as itself, so a box showing a book of
// hundreds of megabytes holds no second copy of it.
void SetBoxText(QPlainTextEdit* box, std::string_view bytes);
qob::Text BoxText(const QPlainTextEdit* box);
void SetBoxText(QLineEdit* box, std::string_view bytes);
qob::Text BoxText(const QLineEdit* box);
