// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_models.h"

#include <QByteArray>

#include "book_document.h"
#include "book_text.h"

// The model is a flat list: no row has children.
int BookTextListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Size(); }

QVariant BookTextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Size()) return {};
    const std::string_view text = TextAt(index.row());
    // The display role shows a shortened title; BookTextRole copies the full raw bytes.
    if (role == Qt::DisplayRole) return ShowTitle(text);
    if (role == BookTextRole) return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return {};
}

TitleModel::TitleModel(const BookDocument& book, QObject* parent) : BookTextListModel(parent), book_(book) {
    // Each insertion or removal in the book is passed on as Qt's begin/end pair for the same
    // single row.
    connect(&book, &BookDocument::ArticleAboutToBeInserted, this,
            [this](int position) { beginInsertRows(QModelIndex(), position, position); });
    connect(&book, &BookDocument::ArticleInserted, this, [this] { endInsertRows(); });
    connect(&book, &BookDocument::ArticleAboutToBeRemoved, this,
            [this](int position) { beginRemoveRows(QModelIndex(), position, position); });
    connect(&book, &BookDocument::ArticleRemoved, this, [this] { endRemoveRows(); });
    // Only title changes reach this model; content changes are not connected.
    connect(&book, &BookDocument::TitleChanged, this,
            [this](int position) { emit dataChanged(index(position), index(position)); });
    connect(&book, &BookDocument::AboutToBeReset, this, &TitleModel::BeforeReset);
    connect(&book, &BookDocument::WasReset, this, &TitleModel::AfterReset);
}

// During a kept reset, leftOver_ rows follow the book's own rows.
int TitleModel::Size() const { return book_.Count() + static_cast<int>(leftOver_.size()); }

std::string_view TitleModel::TextAt(int row) const {
    if (row < book_.Count()) return book_.Title(row);
    // Rows past the book's count are read from leftOver_.
    return leftOver_[static_cast<std::size_t>(row - book_.Count())];
}

// A kept reset leaves every row with the text it had, so the views are not
// told of any change.
void TitleModel::BeforeReset() {
    // keepNextReset_ applies to one reset only and is cleared here.
    keeping_ = keepNextReset_;
    keepNextReset_ = false;
    if (!keeping_) {
        beginResetModel();
        return;
    }
    // Titles are copied into owned texts while the old book still holds them, since its views go
    // away with the reset.
    std::vector<qob::Text> titles;
    titles.reserve(static_cast<std::size_t>(Size()));
    for (int row = 0; row < Size(); ++row) titles.emplace_back(TextAt(row));
    leftOver_ = std::move(titles);
}

void TitleModel::AfterReset() {
    if (keeping_) {
        keeping_ = false;
        // Only an empty book can keep every row as it was.
        if (book_.Empty()) return;
        beginResetModel();
    }
    // leftOver_ is emptied inside the reset, so views never see the change.
    leftOver_.clear();
    endResetModel();
}

// Replacing every text is announced as a full model reset.
void TextListModel::SetTexts(std::vector<qob::Text> texts) {
    beginResetModel();
    texts_ = std::move(texts);
    endResetModel();
}

void TextListModel::SetText(int row, qob::Text text) {
    // Out-of-range rows are ignored, and nothing is announced for them.
    if (row < 0 || row >= Size()) return;
    texts_[static_cast<std::size_t>(row)] = std::move(text);
    emit dataChanged(index(row), index(row));
}
