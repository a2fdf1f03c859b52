// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

#include "article.h"

class QLineEdit;
class QPlainTextEdit;

// Edit boxes that give back exactly the bytes they were given while their
// text has not changed, so that bytes which are not valid GB18030 (or lone
// "\n" breaks) survive a look in a window. The bytes are kept only for such
// texts: any other text stores back as itself, so a box showing a book of
// hundreds of megabytes holds no second copy of it.
//
// A text of megabytes goes into its box piece by piece from the event loop,
// the wait cursor up meanwhile, so that the window never freezes; BoxText,
// the user's keys and clicks in the box, and FinishBoxText first put in
// what is still missing.
//
// `keeper`, when given, keeps `bytes` readable (the book they were read
// into); without one, a text that goes in piece by piece is copied first.
void SetBoxText(QPlainTextEdit* box, std::string_view bytes, std::shared_ptr<const void> keeper = nullptr);
qob::Text BoxText(const QPlainTextEdit* box);
void FinishBoxText(const QPlainTextEdit* box);
// Whether pieces of the box's text are still to come.
bool BoxTextPending(const QPlainTextEdit* box);
void SetBoxText(QLineEdit* box, std::string_view bytes);
qob::Text BoxText(const QLineEdit* box);
