// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <string_view>

#include "article.h"

// One book being read or composed: its articles in order, each title and
// content kept as the book's own bytes, so that an article nobody edits is
// saved byte for byte. Every change goes through here and is announced, so
// that each window showing the book follows it. It also knows whether it
// changed since it was loaded, saved or cleared, so that closing it can
// offer to save first.
//
// Positions are those of the list boxes showing the titles. Inserting takes
// 0..Count(); any other position, and removing or changing a position that
// is not an article, does nothing and announces nothing. Reading outside the
// book gives the empty text.
class BookDocument : public QObject {
    Q_OBJECT
public:
    explicit BookDocument(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(articles_.Count()); }
    bool Empty() const { return articles_.Empty(); }
    bool Contains(long long position) const { return articles_.Contains(position); }
    std::string_view Title(long long position) const;
    std::string_view Content(long long position) const;
    qob::Article ArticleAt(long long position) const;
    // The whole book, for writing, exporting and searching it.
    const qob::ArticleList& Articles() const { return articles_; }
    // Changed since the last Reset, Clear or MarkSaved. Storing a text equal
    // to the one stored is no change.
    bool Modified() const { return modified_; }
    // The book now stands written as it is.
    void MarkSaved() { modified_ = false; }
    // What keeps a text of the book as read from its file readable, even
    // after the book has changed; nullptr for texts changed since.
    std::shared_ptr<const void> Keeper(std::string_view text) const { return articles_.Keeper(text); }

    void Append(qob::Article article);
    bool Insert(long long position, qob::Article article);
    bool Remove(long long position);
    bool Replace(long long position, qob::Article article);
    bool SetTitle(long long position, qob::Text title);
    bool SetContent(long long position, qob::Text content);
    // Becomes `articles`, a book just read, at once.
    void Reset(qob::ArticleList articles);
    void Clear();

signals:
    void ArticleAboutToBeInserted(int position);
    void ArticleInserted(int position);
    void ArticleAboutToBeRemoved(int position);
    void ArticleRemoved(int position);
    void TitleChanged(int position);
    void ContentChanged(int position);
    // Around Reset and Clear.
    void AboutToBeReset();
    void WasReset();

private:
    qob::ArticleList articles_;
    bool modified_ = false;
};
