// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <initializer_list>
#include <vector>

#include "article.h"
#include "book_search.h"

class BookDocument;
class ListBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class ReaderView;
class TextListModel;

// A small tool window over the reader that finds a text in every title and
// content of the open book, lists the hits and shows the chosen one in the
// reader: its article selected and shown, the match selected in the pane.
class FindBar : public QWidget {
    Q_OBJECT
public:
    // A tool window of `readerWindow`, which is `reader`, finding in `book`.
    FindBar(const BookDocument& book, ReaderView& reader, QWidget* readerWindow);

    // Where the title heading ends and the match lies in a hit's entry as
    // shown, in characters; no match (-1) for a hit in a title.
    struct ShownHit {
        int headingEnd;
        int matchStart;
        int matchEnd;
    };

    QLineEdit* NeedleBox() const { return needleBox_; }
    ListBox* HitList() const { return hitList_; }
    QString Status() const;
    int HitCount() const { return static_cast<int>(hits_.size()); }
    // The entry of hit `row` as the list paints it `width` pixels wide:
    // shortened before its match when the whole line does not fit.
    QString ShownHitText(int row, const QFontMetrics& metrics, int width) const;

public slots:
    // Shows the bar with its text selected, ready for typing.
    void Open();
    // Lists the hits of the text in the box; goes to none of them.
    void Search();
    // The hit after (before) the current one, wrapping around. A text that
    // has changed since the last search is searched first; with nothing to
    // go to, the bar opens.
    void GoToNext();
    void GoToPrevious();
    void GoToHit(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Step(int direction);
    bool NeedleChanged() const;
    void ListHits(const qob::SearchResult& result);
    void ShowInReader(const qob::SearchHit& hit);
    void PlaceBesideReader();
    void Uncover(const QRect& match);
    bool FitsOnScreen(const QRect& place) const;
    // Moves the bar to the first of `places` where it fits on the screen
    // clear of `keepClear`; stays put when there is none.
    void MoveToFirstFree(std::initializer_list<QPoint> places, const QRect& keepClear);

    const BookDocument& book_;
    ReaderView& reader_;
    QLineEdit* needleBox_;
    QLabel* status_;
    TextListModel* hitTexts_;
    ListBox* hitList_;
    qob::Text needle_;  // what the listed hits were found for
    bool searched_ = false;
    bool placed_ = false;
    std::vector<qob::SearchHit> hits_;
    std::vector<ShownHit> shownHits_;
};
