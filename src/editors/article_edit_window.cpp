// SPDX-License-Identifier: GPL-3.0-or-later
#include "article_edit_window.h"

#include <QGroupBox>
#include <QLineEdit>

#include "book_document.h"
#include "common_dialog.h"
#include "list_box.h"
#include "messages.h"
#include "prompter.h"
#include "reader_view.h"
#include "text_models.h"

ArticleEditWindow::ArticleEditWindow(BookDocument& book, ReaderView& reader)
    : EditorWindow("ArticleEditWindow", QStringLiteral("QOB电子书文章修改"), {529, 445}),
      book_(book),
      reader_(reader),
      listed_(new TextListModel(this)),
      titles_(AddListBox(AddGroupBox(this, "分组框1", {}, {4, 40, 208, 328}), "列表框", {4, 8, 194, 312})),
      scratch_(AddTitleBox(AddGroupBox(this, "分组框3", QStringLiteral("电子书主目录:"), {216, 8, 304, 48}),
                           "主目录编辑框", {4, 16, 292, 24}),
               AddContentBox(AddGroupBox(this, "分组框2", QStringLiteral("电子书正文"), {216, 60, 304, 308}),
                             "正文编辑框", {4, 16, 288, 284})) {
    titles_->setModel(listed_);
    AddButton("修改本文章", QStringLiteral("修改本文章"), {8, 8, 88, 32}, &ArticleEditWindow::Modify);
    AddButton("清空文章", QStringLiteral("清空"), {104, 8, 48, 32}, &ArticleEditWindow::ClearBoxes);
    AddButton("还原文章", QStringLiteral("还原"), {160, 8, 48, 32}, &ArticleEditWindow::Restore);
    AddCloseButton({213, 378, 96, 32});
    // Part of the form, though no command of this window uses it.
    new CommonDialog(QStringLiteral("通用对话框"), scratch_.TitleBox()->parentWidget());
    Fill();
}

// The title as the reader lists it and the pane's current text, so that
// what was pasted into the pane arrives here.
void ArticleEditWindow::Fill() {
    const qob::Text title = reader_.ListedTitle(reader_.Selection());
    listed_->SetTexts({title});
    scratch_.Show({title, reader_.PaneText()});
    titles_->SetSelection(0);
}

void ArticleEditWindow::ClearBoxes() { scratch_.Clear(); }

void ArticleEditWindow::Restore() {
    const int position = reader_.Selection();
    if (book_.Contains(position)) scratch_.Show(book_.ArticleAt(position));
}

// Without an article of the book selected there is nothing to store into:
// the reader is left exactly as it was and the window stays open.
void ArticleEditWindow::Modify() {
    const int position = reader_.Selection();
    if (!book_.Contains(position)) return;
    const qob::Article article = scratch_.Read();
    book_.Replace(position, article);
    reader_.SetPaneText(article.content);
    reader_.SetArticleCaption(article.title);
    listed_->SetText(titles_->Selection(), article.title);
    Prompts().Message(messages::kArticleModified, MessageIcon::Information);
    close();
}
