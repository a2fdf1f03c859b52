// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_test_support.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "book_document.h"
#include "book_text.h"
#include "list_box.h"
#include "reader_window.h"

// Title and content come from the same qob::Text value, the content with "-text" appended: 'B'
// gives B and B-text.
qob::Article Letter(char title) { return {qob::Text(1, title), qob::Text(1, title) + "-text"}; }

qob::ArticleList LetterBook(const QString& letters) {
    qob::ArticleList book;
    // QChar::toLatin1 gives 0 for a character outside Latin-1, so the letters are meant to be
    // plain ASCII.
    for (QChar letter : letters) book.Append(Letter(letter.toLatin1()));
    return book;
}

QString Titles(const ListBox* box) {
    QStringList titles;
    // ShowText turns each stored title back into a QString, so list and book titles compare as the
    // same text.
    for (int i = 0; i < box->Count(); ++i) titles << ShowText(box->Text(i));
    return titles.join(u',');
}

QString Titles(const qob::ArticleList& book) {
    QStringList titles;
    // Counts with std::size_t to match ArticleList::Count and Title.
    for (std::size_t i = 0; i < book.Count(); ++i) titles << ShowText(book.Title(i));
    return titles.join(u',');
}

QString Titles(const BookDocument& book) { return Titles(book.Articles()); }

QString TitleBoxText(const QWidget* window) { return Named<QLineEdit>(window, "主目录编辑框")->text(); }
QString ContentBoxText(const QWidget* window) { return Named<QPlainTextEdit>(window, "正文编辑框")->toPlainText(); }

void Type(QWidget* window, const QString& title, const QString& content) {
    Named<QLineEdit>(window, "主目录编辑框")->setText(title);
    Named<QPlainTextEdit>(window, "正文编辑框")->setPlainText(content);
}

QPushButton* Button(const QObject* window, const char* name) { return Named<QPushButton>(window, name); }

ListBox* List(const QObject* window) { return Named<ListBox>(window, "列表框"); }

void UserSelects(ListBox* box, int row) {
    // Goes through the view's selection model as a click does, unlike ListBox::Select, which the
    // tests use for selection changes made by the program.
    box->selectionModel()->setCurrentIndex(box->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void ShowInReader(ReaderWindow& reader, const QString& letters, int shown) {
    // The entry is selected in the list before the reader is told to show the selected article.
    reader.OpenBook().Reset(LetterBook(letters));
    reader.TableOfContents()->Select(shown);
    reader.ShowSelectedArticle();
}

void MakeStale(ReaderWindow& reader, const QString& letters, int selected) {
    ShowInReader(reader, letters, selected);
    // The order matters: the list is filled by a normal load first, and only then is the book
    // emptied behind it.
    reader.EmptyOpenBook();
}

QString ArticleCaption(const ReaderWindow& reader) { return Named<QGroupBox>(&reader, "分组框1")->title(); }

QString CountCaption(const ReaderWindow& reader) { return Named<QGroupBox>(&reader, "目录分组框")->title(); }
