// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's ways into the editing windows, which work on its open book.
#include "article_edit_window.h"
#include "book_edit_window.h"
#include "make_window.h"
#include "reader_window.h"

void ReaderWindow::EditSelectedArticle() { RunModal(new ArticleEditWindow(openBook_, *this)); }

void ReaderWindow::OpenMakeWindowModal() { MakeWindow::OpenModal(); }

void ReaderWindow::OpenMakeWindowModeless() { MakeWindow::OpenModeless(); }

void ReaderWindow::OpenBookEditWindow() { RunModal(new BookEditWindow(openBook_, *this)); }
