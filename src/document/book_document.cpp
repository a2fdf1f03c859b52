// SPDX-License-Identifier: GPL-3.0-or-later
#include "book_document.h"

BookDocument::BookDocument(QObject* parent) : QObject(parent) {}

std::string_view BookDocument::Title(long long position) const {
    // Contains rules out negative and too-large positions before the cast to size_t.
    return Contains(position) ? articles_.Title(static_cast<std::size_t>(position)) : std::string_view();
}

std::string_view BookDocument::Content(long long position) const {
    return Contains(position) ? articles_.Content(static_cast<std::size_t>(position)) : std::string_view();
}

qob::Article BookDocument::ArticleAt(long long position) const {
    // Copies the viewed bytes into owned texts; outside the book both are empty.
    return {qob::Text(Title(position)), qob::Text(Content(position))};
}

// Count() is always a valid insert position, so Append never fails.
void BookDocument::Append(qob::Article article) { Insert(Count(), std::move(article)); }

bool BookDocument::Insert(long long position, qob::Article article) {
    if (position < 0 || position > Count()) return false;
    const int row = static_cast<int>(position);
    // Announced before the change, so listeners can start their own insertion while the old rows
    // are still in place.
    emit ArticleAboutToBeInserted(row);
    articles_.Insert(position, std::move(article));
    modified_ = true;
    emit ArticleInserted(row);
    return true;
}

bool BookDocument::Remove(long long position) {
    if (!Contains(position)) return false;
    const int row = static_cast<int>(position);
    emit ArticleAboutToBeRemoved(row);
    articles_.Remove(position);
    modified_ = true;
    emit ArticleRemoved(row);
    return true;
}

bool BookDocument::Replace(long long position, qob::Article article) {
    // Compared before the move empties `article`; outside the book the titles are empty, and
    // Replace then fails.
    const bool same = Title(position) == article.title && Content(position) == article.content;
    if (!articles_.Replace(position, std::move(article))) return false;
    if (!same) modified_ = true;
    // Both signals are emitted even when the texts were equal.
    emit TitleChanged(static_cast<int>(position));
    emit ContentChanged(static_cast<int>(position));
    return true;
}

bool BookDocument::SetTitle(long long position, qob::Text title) {
    if (!Contains(position)) return false;
    // Compared before the move, so storing an equal text leaves modified_ unchanged.
    if (Title(position) != title) modified_ = true;
    articles_.SetTitle(static_cast<std::size_t>(position), std::move(title));
    emit TitleChanged(static_cast<int>(position));
    return true;
}

bool BookDocument::SetContent(long long position, qob::Text content) {
    if (!Contains(position)) return false;
    if (Content(position) != content) modified_ = true;
    articles_.SetContent(static_cast<std::size_t>(position), std::move(content));
    emit ContentChanged(static_cast<int>(position));
    return true;
}

void BookDocument::Reset(qob::ArticleList articles) {
    emit AboutToBeReset();
    articles_ = std::move(articles);
    // The new list stands as read, so it counts as unchanged.
    modified_ = false;
    emit WasReset();
}

// Clearing is a reset to an empty list, which also clears modified_.
void BookDocument::Clear() { Reset({}); }
