// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <string_view>
#include <vector>

#include "article.h"

class BookDocument;

// Lists of book texts for list boxes. They keep the bytes and convert only
// the rows a view paints, so that a table of contents of a hundred thousand
// titles fills at once. BookTextRole gives a row's bytes as a QByteArray.
class BookTextListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int BookTextRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    virtual int Size() const = 0;
    virtual std::string_view TextAt(int row) const = 0;
};

// The titles of a document, following its every change.
//
// The reader keeps listing a book's titles after a failed load has emptied
// the book: KeepTitlesThroughNextReset() makes the document's next reset
// leave the rows as they are, now as titles of no article. New articles are
// listed before them; the reset after that drops them.
class TitleModel final : public BookTextListModel {
    Q_OBJECT
public:
    explicit TitleModel(const BookDocument& book, QObject* parent = nullptr);

    void KeepTitlesThroughNextReset() { keepNextReset_ = true; }

protected:
    int Size() const override;
    std::string_view TextAt(int row) const override;

private:
    void BeforeReset();
    void AfterReset();

    const BookDocument& book_;
    std::vector<qob::Text> leftOver_;  // listed after the document's titles
    bool keepNextReset_ = false;
    bool keeping_ = false;
};

// A list of texts of its own: search hits, a single title.
class TextListModel final : public BookTextListModel {
    Q_OBJECT
public:
    using BookTextListModel::BookTextListModel;

    void SetTexts(std::vector<qob::Text> texts);
    // A row that does not exist is left alone.
    void SetText(int row, qob::Text text);

protected:
    int Size() const override { return static_cast<int>(texts_.size()); }
    std::string_view TextAt(int row) const override { return texts_[static_cast<std::size_t>(row)]; }

private:
    std::vector<qob::Text> texts_;
};
