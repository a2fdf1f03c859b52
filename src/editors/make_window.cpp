// SPDX-License-Identifier: GPL-3.0-or-later
#include "make_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "book_file.h"
#include "book_text.h"
#include "common_dialog.h"
#include "list_box.h"
#include "messages.h"
#include "prompter.h"
#include "text_models.h"
#include "trim.h"
#include "ui_make_window.h"

namespace {

// The one open make window; the constructor sets it and the destructor clears it only while it
// still points at that window.
MakeWindow* openMakeWindow = nullptr;

// Opening the make window while it is open only brings it to the front,
// with its contents and its modality as they are.
bool BringOpenWindowToFront() {
    if (!openMakeWindow) return false;
    openMakeWindow->BringToFront();
    return true;
}

// Both the main Return key and the keypad Enter key count.
bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

MakeWindow::MakeWindow()
    : form_(SetUpForm<Ui::MakeWindow>()),
      titles_(form_->列表框),
      scratch_(form_->标题编辑框, form_->内容编辑框),
      dialog_(new CommonDialog(QStringLiteral("制作通用对话框"), form_->分组框3)) {
    // composedBook_ is declared before form_, so it already exists when this model starts watching
    // it.
    titles_->setModel(new TitleModel(composedBook_, this));
    connect(form_->添加按钮, &QPushButton::clicked, this, &MakeWindow::Add);
    connect(form_->修改按钮, &QPushButton::clicked, this, &MakeWindow::Modify);
    connect(form_->删除按钮, &QPushButton::clicked, this, &MakeWindow::Delete);
    connect(form_->清空按钮, &QPushButton::clicked, this, &MakeWindow::ClearBoxes);
    connect(form_->向前插入, &QPushButton::clicked, this, &MakeWindow::InsertBefore);
    connect(form_->向后插入, &QPushButton::clicked, this, &MakeWindow::InsertAfter);
    connect(form_->生成电子书按钮, &QPushButton::clicked, this, &MakeWindow::Generate);
    CloseOnClick(form_->按钮1);
    connect(titles_, &ListBox::UserSelected, this, &MakeWindow::ShowEntry);
    // Lets eventFilter turn Enter in the content box into a Generate.
    scratch_.ContentBox()->installEventFilter(this);
    openMakeWindow = this;
}

// The articles that were not generated go with the window.
MakeWindow::~MakeWindow() {
    if (openMakeWindow == this) openMakeWindow = nullptr;
}

MakeWindow* MakeWindow::Instance() { return openMakeWindow; }

void MakeWindow::OpenModal() {
    if (!BringOpenWindowToFront()) RunModal(new MakeWindow);
}

void MakeWindow::OpenModeless() {
    if (!BringOpenWindowToFront()) (new MakeWindow)->show();
}

void MakeWindow::OpenModalWith(const qob::ArticleList& articles) {
    // An open window only gains the articles and comes to the front, so this call then returns at
    // once instead of blocking.
    const bool alreadyOpen = openMakeWindow != nullptr;
    MakeWindow* window = alreadyOpen ? openMakeWindow : new MakeWindow;
    window->AppendArticles(articles);
    if (alreadyOpen) {
        window->BringToFront();
    } else {
        RunModal(window);
    }
}

void MakeWindow::AppendArticles(const qob::ArticleList& articles) {
    for (std::size_t i = 0; i < articles.Count(); ++i) {
        // Each title and content is copied into a qob::Text and appended after the entries already
        // composed.
        composedBook_.Append({qob::Text(articles.Title(i)), qob::Text(articles.Content(i))});
    }
}

// An empty title stops Add, both inserts and Modify with a stop message; the boxes keep their
// text.
bool MakeWindow::TitleGiven() const {
    if (!scratch_.Title().empty()) return true;
    Prompts().Message(messages::kTitleMissing, MessageIcon::Stop);
    return false;
}

// The new entry becomes the selection, so the list shows where it went.
void MakeWindow::StoreAt(int position) {
    composedBook_.Insert(position, scratch_.Read());
    titles_->Select(position);
    FinishListChange();
}

void MakeWindow::FinishListChange() {
    scratch_.TitleBox()->setFocus();
    qob::TrimWorkingSet();
}

void MakeWindow::Add() {
    if (TitleGiven()) StoreAt(composedBook_.Count());
}

void MakeWindow::InsertBefore() {
    if (!TitleGiven()) return;
    const int selected = titles_->Selection();
    if (selected >= 0) {
        StoreAt(selected);
        return;
    }
    // With a negative selection nothing is stored; the first entry is selected and the boxes keep
    // their text.
    titles_->Select(0);
    FinishListChange();
}

void MakeWindow::InsertAfter() {
    // A selection of -1 gives position 0, so the article then goes first.
    if (TitleGiven()) StoreAt(titles_->Selection() + 1);
}

void MakeWindow::Modify() {
    if (!TitleGiven()) return;
    const int selected = titles_->Selection();
    // Nothing to modify: saying it succeeded would be a lie.
    if (!composedBook_.Contains(selected)) return;
    composedBook_.Replace(selected, scratch_.Read());
    scratch_.TitleBox()->setFocus();
    Prompts().Message(messages::kComposedArticleModified, MessageIcon::Information);
    qob::TrimWorkingSet();
}

void MakeWindow::Delete() {
    const int selected = titles_->Selection();
    composedBook_.Remove(selected);
    SelectAfterRemoval(titles_, selected);
    // The boxes are emptied rather than filled with the entry now selected.
    scratch_.Clear();
    FinishListChange();
}

void MakeWindow::ClearBoxes() {
    scratch_.Clear();
    scratch_.TitleBox()->setFocus();
}

void MakeWindow::ShowEntry(int position) {
    // A position outside the composed book leaves the boxes as they are.
    if (composedBook_.Contains(position)) scratch_.Show(composedBook_.ArticleAt(position));
}

void MakeWindow::Generate() { GenerateBook(); }

bool MakeWindow::GenerateBook() {
    // A cancelled save dialog returns false with no message and changes nothing.
    const std::optional<QString> path = dialog_->AskSave(messages::kBookFilter);
    if (!path) return false;
    // Only CannotCreate counts as failure; every other outcome goes on to the success message.
    if (qob::WriteBook(PathForLibrary(*path), composedBook_.Articles()) == qob::WriteOutcome::CannotCreate) {
        Prompts().Message(messages::kCannotWrite, MessageIcon::Stop);
        return false;
    }
    Prompts().Message(messages::kBookGenerated, MessageIcon::Information);
    // Emptying the book here is what lets closeEvent treat any remaining entry as not generated.
    composedBook_.Clear();
    scratch_.Clear();
    qob::TrimWorkingSet();
    return true;
}

// A composed book is emptied by each generate, so whatever it holds has not
// been generated yet.
void MakeWindow::closeEvent(QCloseEvent* event) {
    // A non-empty book blocks the close unless SavedOrGivenUp, offered GenerateBook as the way to
    // save, returns true.
    if (!composedBook_.Empty() && !SavedOrGivenUp([this] { return GenerateBook(); })) {
        event->ignore();
        return;
    }
    // Passing the event on lets the close go ahead, and WA_DeleteOnClose then deletes the window.
    EditorWindow::closeEvent(event);
}

bool MakeWindow::eventFilter(QObject* watched, QEvent* event) {
    // Anything but an Enter press in the content box goes to the default filtering.
    if (watched != scratch_.ContentBox() || !IsEnter(event)) return EditorWindow::eventFilter(watched, event);
    // The QPointer turns null if the box is destroyed while Generate runs; true is then returned
    // so the event does not reach it.
    const QPointer<QObject> box(watched);
    Generate();
    // The box still gets its Enter and starts a new line, unless it is gone.
    return box.isNull();
}
