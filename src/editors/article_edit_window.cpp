// SPDX-License-Identifier: GPL-3.0-or-later
#include "article_edit_window.h"

#include <QLineEdit>

#include "book_document.h"
#include "common_dialog.h"
#include "list_box.h"
#include "messages.h"
#include "prompter.h"
#include "reader_view.h"
#include "text_models.h"
#include "ui_article_edit_window.h"

ArticleEditWindow::ArticleEditWindow(BookDocument& book, ReaderView& reader)
    : book_(book),
      reader_(reader),
      listed_(new TextListModel(this)),
      form_(SetUpForm<Ui::ArticleEditWindow>()),
      titles_(form_->列表框),
      scratch_(form_->主目录编辑框, form_->正文编辑框) {
    titles_->setModel(listed_);
    connect(form_->修改本文章, &QPushButton::clicked, this, &ArticleEditWindow::Modify);
    connect(form_->清空文章, &QPushButton::clicked, this, &ArticleEditWindow::ClearBoxes);
    connect(form_->还原文章, &QPushButton::clicked, this, &ArticleEditWindow::Restore);
    CloseOnClick(form_->按钮1);
    // Part of the form, though no command of this window uses it.
    new CommonDialog(QStringLiteral("通用对话框"), form_->分组框3);
    Fill();
}

ArticleEditWindow::~ArticleEditWindow() = default;

// The title as the reader lists it and the pane's current text, so that
// what was pasted into the pane arrives here.
void ArticleEditWindow::Fill() {
    const qob::Text title = reader_.ListedTitle(reader_.Selection());
    listed_->SetTexts({title});
    scratch_.Show({title, reader_.PaneText()});
    titles_->Select(0);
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
