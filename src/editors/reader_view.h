// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "article.h"

class QPlainTextEdit;

// What the windows that work on the reader's open book may do to the reader
// itself: its table of contents' selection, its reading pane and the caption
// above the pane. The book they change is the reader's BookDocument.
class ReaderView {
public:
    // The selection of the table of contents; setting it never shows the
    // article, ShowSelectedArticle does.
    virtual int Selection() const = 0;
    virtual void SetSelection(long long position) = 0;
    // What the table of contents lists, which after a failed load is more
    // than the book holds.
    virtual int ListedCount() const = 0;
    virtual qob::Text ListedTitle(long long position) const = 0;
    virtual void ShowSelectedArticle() = 0;

    virtual QPlainTextEdit* ReadingPane() const = 0;
    virtual qob::Text PaneText() const = 0;
    virtual void SetPaneText(std::string_view text) = 0;
    virtual void SetArticleCaption(std::string_view title) = 0;

    // Asks for a name and saves the open book there.
    virtual void SaveBook() = 0;

protected:
    ~ReaderView() = default;
};
