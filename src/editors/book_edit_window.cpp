// SPDX-License-Identifier: GPL-3.0-or-later
#include "book_edit_window.h"

#include <QLineEdit>

#include "book_document.h"
#include "common_dialog.h"
#include "list_box.h"
#include "messages.h"
#include "prompter.h"
#include "reader_view.h"
#include "text_models.h"
#include "trim.h"
#include "ui_book_edit_window.h"

BookEditWindow::BookEditWindow(BookDocument& book, ReaderView& reader)
    : book_(book),
      reader_(reader),
      form_(SetUpForm<Ui::BookEditWindow>()),
      titles_(form_->列表框),
      scratch_(form_->主目录编辑框, form_->正文编辑框) {
    titles_->setModel(new TitleModel(book_, this));
    connect(form_->还原文章, &QPushButton::clicked, this, &BookEditWindow::Restore);
    connect(form_->清空本章, &QPushButton::clicked, this, &BookEditWindow::ClearBoxes);
    connect(form_->清空本章1, &QPushButton::clicked, this, &BookEditWindow::SaveAs);
    connect(form_->修改本章, &QPushButton::clicked, this, &BookEditWindow::Modify);
    connect(form_->删除本章, &QPushButton::clicked, this, &BookEditWindow::Delete);
    connect(form_->添加文章, &QPushButton::clicked, this, &BookEditWindow::Add);
    connect(form_->向前插入, &QPushButton::clicked, this, &BookEditWindow::InsertBefore);
    connect(form_->向后插入, &QPushButton::clicked, this, &BookEditWindow::InsertAfter);
    CloseOnClick(form_->按钮1);
    // Part of the form, though no command of this window uses it.
    new CommonDialog(QStringLiteral("通用对话框"), form_->分组框3);
    connect(titles_, &ListBox::UserSelected, this, &BookEditWindow::ShowChapter);
    Fill();
}

BookEditWindow::~BookEditWindow() = default;

// Selects chapter 0 here but leaves the reader on the chapter it shows.
void BookEditWindow::Fill() {
    if (reader_.ListedCount() == 0) return;
    titles_->Select(0);
    // The reader may list titles of a book that failed to load; then there
    // is no chapter to show.
    if (book_.Contains(0)) scratch_.Show(book_.ArticleAt(0));
}

void BookEditWindow::ShowChapter(int position) {
    if (!book_.Contains(position)) {
        scratch_.Clear();
        return;
    }
    const qob::Article chapter = book_.ArticleAt(position);
    scratch_.Show(chapter);
    reader_.SetSelection(position);
    reader_.SetPaneText(chapter.content);
    reader_.SetArticleCaption(scratch_.Title());
}

// From the reader's selection, which differs from this list's only between
// opening and the first change of selection.
void BookEditWindow::Restore() {
    const int chapter = reader_.Selection();
    if (book_.Contains(chapter)) scratch_.Show(book_.ArticleAt(chapter));
}

void BookEditWindow::ClearBoxes() { scratch_.Clear(); }

void BookEditWindow::Modify() {
    const int selected = titles_->Selection();
    if (!book_.Contains(selected)) return;
    const qob::Article chapter = scratch_.Read();
    book_.Replace(selected, chapter);
    reader_.SetSelection(selected);
    reader_.SetPaneText(chapter.content);
    reader_.SetArticleCaption(chapter.title);
    Prompts().Message(messages::kArticleModified, MessageIcon::Information);
}

void BookEditWindow::Delete() {
    const int selected = titles_->Selection();
    book_.Remove(selected);
    SelectAfterRemoval(titles_, selected);
    ShowChapter(titles_->Selection());
    reader_.SetSelection(titles_->Selection());
    reader_.ShowSelectedArticle();
    reader_.SetArticleCaption(scratch_.Title());
    qob::TrimWorkingSet();
}

// The reader's caption keeps naming the chapter it showed before.
void BookEditWindow::StoreAt(int position) {
    const qob::Article chapter = scratch_.Read();
    book_.Insert(position, chapter);
    titles_->Select(position);
    reader_.SetSelection(position);
    reader_.SetPaneText(chapter.content);
    qob::TrimWorkingSet();
}

void BookEditWindow::Add() { StoreAt(book_.Count()); }

void BookEditWindow::InsertBefore() {
    const int selected = titles_->Selection();
    if (book_.Contains(selected)) StoreAt(selected);
}

void BookEditWindow::InsertAfter() {
    const int selected = titles_->Selection();
    if (book_.Contains(selected)) StoreAt(selected + 1);
}

void BookEditWindow::SaveAs() { reader_.SaveBook(); }
