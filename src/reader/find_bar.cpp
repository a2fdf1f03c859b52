// SPDX-License-Identifier: GPL-3.0-or-later
#include "find_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "book_document.h"
#include "book_text.h"
#include "box_text.h"
#include "list_box.h"
#include "messages.h"
#include "reader_view.h"
#include "text_models.h"

namespace {

// The bar's first size and its gaps in pixels: kGapToReaderEdge from the reader's right edge when
// the bar sits over the reader, kDropBelowReaderTop below the reader's top, kGap between the bar
// and the reader or a match.
constexpr QSize kBarSize(380, 320);
constexpr int kGapToReaderEdge = 24;
constexpr int kDropBelowReaderTop = 120;
constexpr int kGap = 8;

// The pane's document counts a line break, "\r\n" or a lone "\r" or "\n",
// as one position.
int ShownPosition(std::string_view bytes) { return static_cast<int>(ShownLength(bytes)); }

// The hit's offsets are bytes into the content; the pane counts shown positions, so each piece
// before and inside the match is converted apart, and "ab\r\ncd" with the match at byte 4 starts
// at position 3.
void SelectInPane(QPlainTextEdit* pane, std::string_view content, const qob::SearchHit& hit) {
    FinishBoxText(pane);
    const int start = ShownPosition(content.substr(0, hit.offset));
    QTextCursor cursor(pane->document());
    cursor.setPosition(start);
    cursor.setPosition(start + ShownPosition(content.substr(hit.offset, hit.length)), QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    pane->centerCursor();
}

// The pane's selection in screen coordinates, its lines' full width when
// it spans lines.
QRect SelectionOnScreen(const QPlainTextEdit* pane) {
    const QTextCursor selection = pane->textCursor();
    QTextCursor start = selection;
    start.setPosition(selection.selectionStart());
    QTextCursor end = selection;
    end.setPosition(selection.selectionEnd());
    const QRect inPane = pane->cursorRect(start).united(pane->cursorRect(end));
    // cursorRect works in viewport coordinates, hence the mapping through the viewport rather than
    // the pane.
    return QRect(pane->viewport()->mapToGlobal(inPane.topLeft()), inPane.size());
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Each line break byte becomes one space, so "\r\n" becomes two spaces and the byte count is kept.
qob::Text OnOneLine(qob::Text text) {
    std::replace_if(text.begin(), text.end(), IsLineBreak, ' ');
    return text;
}

// The snippet starts mid-line when the byte before it is not a line break; HitTexts uses this same
// test to count the leading ellipsis, so the text and the match position agree.
bool CutBefore(std::string_view content, const qob::SearchHit& hit) {
    return hit.snippetBegin > 0 && !IsLineBreak(content[hit.snippetBegin - 1]);
}

// The hit's snippet, with an ellipsis where it cuts its line short.
qob::Text SnippetOf(std::string_view content, const qob::SearchHit& hit, const qob::Text& ellipsis) {
    const bool cutBefore = CutBefore(content, hit);
    const bool cutAfter = hit.snippetEnd < content.size() && !IsLineBreak(content[hit.snippetEnd]);
    return (cutBefore ? ellipsis : qob::Text()) +
           qob::Text(content.substr(hit.snippetBegin, hit.snippetEnd - hit.snippetBegin)) +
           (cutAfter ? ellipsis : qob::Text());
}

// Sizes are counted in the shown text's units, the ones WithMatchInView indexes and measures.
int ShownSize(const qob::Text& bytes) { return static_cast<int>(ShowText(bytes).size()); }

// Enough of a title to tell the hit's article, leaving room for the snippet.
constexpr std::size_t kHitTitleLength = 60;

qob::Text ShortTitle(std::string_view title, const qob::Text& ellipsis) {
    const std::string_view start = TitleStart(title, kHitTitleLength);
    // The ellipsis is added only when TitleStart actually shortened the title.
    return qob::Text(start) + (start.size() < title.size() ? ellipsis : qob::Text());
}

// "【title】snippet" for a hit in a content, "【title】(标题)" for one in a
// title, as book bytes for the list box, with where the title and the
// match lie in the entry as shown.
std::vector<qob::Text> HitTexts(const BookDocument& book, const std::vector<qob::SearchHit>& hits,
                                std::vector<FindBar::ShownHit>& shown) {
    const qob::Text open = StoreText(QStringLiteral("【"));
    const qob::Text close = StoreText(QStringLiteral("】"));
    const qob::Text inTitle = StoreText(QStringLiteral("(标题)"));
    const qob::Text ellipsis = StoreText(QStringLiteral("…"));
    std::vector<qob::Text> texts;
    texts.reserve(hits.size());
    shown.clear();
    shown.reserve(hits.size());
    for (const qob::SearchHit& hit : hits) {
        const auto position = static_cast<long long>(hit.article);
        const qob::Text heading = open + OnOneLine(ShortTitle(book.Title(position), ellipsis)) + close;
        // headingEnd is the shown length of "【title】"; matchStart and matchEnd stay at -1 for a
        // title hit, which WithMatchInView then leaves whole.
        FindBar::ShownHit layout{ShownSize(heading), -1, -1};
        if (hit.field == qob::BookField::Title) {
            texts.push_back(heading + inTitle);
        } else {
            const std::string_view content = book.Content(position);
            const qob::Text before(content.substr(hit.snippetBegin, hit.offset - hit.snippetBegin));
            // The match starts after the heading, the ellipsis if the snippet was cut before, and
            // the snippet text before the match: a heading of 8, an ellipsis of 1 and 5 before
            // give 14.
            layout.matchStart = layout.headingEnd + (CutBefore(content, hit) ? ShownSize(ellipsis) : 0) +
                                ShownSize(before);
            layout.matchEnd = layout.matchStart + ShownSize(qob::Text(content.substr(hit.offset, hit.length)));
            texts.push_back(heading + SnippetOf(content, hit, ellipsis));
        }
        shown.push_back(layout);
    }
    return texts;
}

// An index at a low surrogate lies inside a surrogate pair; cutting there would leave half a
// character.
bool SplitsCharacter(const QString& text, int at) { return at > 0 && at < text.size() && text[at].isLowSurrogate(); }

// An entry too wide for the list loses the start of its line, not its
// match: the heading (itself shortened when long), an ellipsis, as much of
// the line before the match as fits, the match and what follows.
QString WithMatchInView(const QString& text, const FindBar::ShownHit& hit, const QFontMetrics& metrics,
                        int width) {
    if (hit.matchStart < 0 || metrics.horizontalAdvance(text) <= width) return text;
    const QString ellipsis = QStringLiteral("…");
    // The heading may take at most a third of the width, elided at its end.
    const QString heading = metrics.elidedText(text.left(hit.headingEnd), Qt::ElideRight, width / 3);
    const int room = width - metrics.horizontalAdvance(heading + ellipsis);
    // The cut walks left from the match while the text from the cut to the match's end still fits
    // the room; the match itself is always kept, even when it alone is wider.
    int cut = hit.matchStart;
    while (cut > hit.headingEnd &&
           metrics.horizontalAdvance(text.mid(cut - 1, hit.matchEnd - cut + 1)) <= room) {
        --cut;
    }
    if (SplitsCharacter(text, cut)) ++cut;
    // When the cut reaches the heading, all of the line before the match fits, so shortening gains
    // nothing.
    if (cut == hit.headingEnd) return text;
    return heading + ellipsis + text.mid(cut);
}

// Paints each hit with its match in view, however narrow the list.
class HitDelegate final : public QStyledItemDelegate {
public:
    HitDelegate(const FindBar& bar, QObject* parent) : QStyledItemDelegate(parent), bar_(bar) {}

    // As wide as the list, so that an entry is shortened rather than
    // scrolled out of view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            hint.setWidth(view->viewport()->width());
        return hint;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the painted text is replaced; the model keeps the full entry.
        option->text = bar_.ShownHitText(index.row(), option->fontMetrics, TextWidth(*option));
    }

private:
    static int TextWidth(const QStyleOptionViewItem& option) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        // The text area leaves the style's focus-frame margin plus one pixel on each side of the
        // item.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
        return option.rect.width() - 2 * margin;
    }

    // The delegate is a child of hitList_, a child of the bar, so the bar outlives this reference.
    const FindBar& bar_;
};

QPushButton* AddButton(QWidget* bar, QLayout* row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

}  // namespace

FindBar::FindBar(const BookDocument& book, ReaderView& reader, QWidget* readerWindow)
    : QWidget(readerWindow, Qt::Tool),
      book_(book),
      reader_(reader),
      needleBox_(new QLineEdit(this)),
      status_(new QLabel(this)),
      hitTexts_(new TextListModel(this)),
      hitList_(new ListBox(this)) {
    hitList_->setModel(hitTexts_);
    hitList_->setItemDelegate(new HitDelegate(*this, hitList_));
    // Items are laid out again whenever the list is resized, so each entry's width follows the
    // viewport; with no horizontal scroll bar, long entries are shortened instead.
    hitList_->setResizeMode(QListView::Adjust);
    hitList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setObjectName(QStringLiteral("FindBar"));
    setWindowTitle(QStringLiteral("查找"));
    needleBox_->setObjectName(QStringLiteral("查找编辑框"));
    status_->setObjectName(QStringLiteral("查找结果标签"));
    hitList_->setObjectName(QStringLiteral("查找结果列表框"));

    auto* row = new QHBoxLayout;
    row->addWidget(needleBox_, 1);
    QPushButton* previous = AddButton(this, row, "上一个按钮", QStringLiteral("上一个"));
    QPushButton* next = AddButton(this, row, "下一个按钮", QStringLiteral("下一个"));
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(status_);
    column->addWidget(hitList_, 1);
    resize(kBarSize);

    // Return in the needle box acts as "下一个".
    connect(needleBox_, &QLineEdit::returnPressed, this, &FindBar::GoToNext);
    connect(previous, &QPushButton::clicked, this, &FindBar::GoToPrevious);
    connect(next, &QPushButton::clicked, this, &FindBar::GoToNext);
    // Picking a row by hand jumps to that hit as stepping does.
    connect(hitList_, &ListBox::UserSelected, this, &FindBar::GoToHit);
}

QString FindBar::Status() const { return status_->text(); }

void FindBar::Open() {
    PlaceBesideReader();
    show();
    raise();
    activateWindow();
    needleBox_->setFocus();
    // The old needle is selected, so typing replaces it.
    needleBox_->selectAll();
}

// Beside the reader window the first time, on a side the screen has room
// on, so that it covers no match it shows; over the top right of the
// reading pane when neither side has room. Where the user left it
// afterwards.
void FindBar::PlaceBesideReader() {
    if (placed_) return;
    // Set before moving, so that later calls leave the bar wherever the user put it.
    placed_ = true;
    const QRect reader = parentWidget()->frameGeometry();
    const QSize bar = frameGeometry().size();
    const int top = reader.top() + kDropBelowReaderTop;
    // Right of the reader first, then left, both at the same height; if neither fits the screen,
    // MoveToFirstFree leaves the bar where it was.
    MoveToFirstFree({QPoint(reader.right() + 1 + kGap, top), QPoint(reader.left() - bar.width() - kGap, top)}, {});
    // The fallback sits inside the reader at its top right: a reader whose right edge is at x =
    // 999 and a bar 380 wide give x = 595.
    if (!FitsOnScreen(frameGeometry())) move(reader.right() - bar.width() - kGapToReaderEdge, top);
}

// When the bar covers the match it has just shown: beside the reader if
// the screen has room, else above or below the match.
void FindBar::Uncover(const QRect& match) {
    if (!isVisible() || !frameGeometry().intersects(match)) return;
    const QRect reader = parentWidget()->frameGeometry();
    const QSize bar = frameGeometry().size();
    // The bar keeps its height when moved beside the reader and its x when moved above or below
    // the match; if no place fits the screen clear of the match, it stays over it.
    MoveToFirstFree({QPoint(reader.right() + 1 + kGap, y()), QPoint(reader.left() - bar.width() - kGap, y()),
                     QPoint(x(), match.top() - bar.height() - kGap), QPoint(x(), match.bottom() + 1 + kGap)},
                    match);
}

bool FindBar::FitsOnScreen(const QRect& place) const {
    const QScreen* screen = parentWidget()->screen();
    // With no screen nothing fits, so no candidate place is ever taken.
    return screen && screen->availableGeometry().contains(place);
}

void FindBar::MoveToFirstFree(std::initializer_list<QPoint> places, const QRect& keepClear) {
    const QSize bar = frameGeometry().size();
    for (const QPoint& place : places) {
        const QRect there(place, bar);
        // An empty rectangle intersects nothing, so an empty keepClear rules out no place.
        if (FitsOnScreen(there) && !there.intersects(keepClear)) {
            move(place);
            return;
        }
    }
}

void FindBar::Search() {
    // needle_ and searched_ record what hits_ was found for; NeedleChanged compares the box
    // against them.
    needle_ = StoreText(needleBox_->text());
    searched_ = true;
    ListHits(qob::SearchBook(book_.Articles(), needle_));
}

QString FindBar::ShownHitText(int row, const QFontMetrics& metrics, int width) const {
    const QString text = ShowText(hitList_->Text(row));
    // A row without a layout is shown as it is.
    if (row < 0 || row >= static_cast<int>(shownHits_.size())) return text;
    return WithMatchInView(text, shownHits_[static_cast<std::size_t>(row)], metrics, width);
}

void FindBar::ListHits(const qob::SearchResult& result) {
    hits_ = result.hits;
    // hits_, the list's texts and shownHits_ are rebuilt together, so row i of each describes the
    // same hit.
    hitTexts_->SetTexts(HitTexts(book_, hits_, shownHits_));
    const auto count = static_cast<qulonglong>(hits_.size());
    // An empty needle clears the status; a capped search shows its count with the capped message.
    if (needle_.empty()) {
        status_->clear();
    } else if (result.capped) {
        status_->setText(messages::kCapped.arg(count));
    } else {
        status_->setText(hits_.empty() ? messages::kNotFound : messages::kFound.arg(count));
    }
}

// Before the first search the needle counts as changed, even when the box is empty.
bool FindBar::NeedleChanged() const { return !searched_ || StoreText(needleBox_->text()) != needle_; }

void FindBar::GoToNext() { Step(+1); }

void FindBar::GoToPrevious() { Step(-1); }

void FindBar::Step(int direction) {
    if (NeedleChanged()) Search();
    // With no hits the bar is only shown, with its status saying why.
    if (hits_.empty()) {
        Open();
        return;
    }
    const int count = HitCount();
    const int current = hitList_->Selection();
    if (current < 0) {
        // Without a selection, forward starts at the first hit and backward at the last; otherwise
        // it wraps: of 5 hits, stepping back from 0 gives (0 - 1 + 5) % 5 = 4.
        GoToHit(direction > 0 ? 0 : count - 1);
    } else {
        GoToHit((current + direction + count) % count);
    }
}

void FindBar::GoToHit(int index) {
    if (index < 0 || index >= HitCount()) return;
    const qob::SearchHit hit = hits_[static_cast<std::size_t>(index)];
    // The book may have been edited, closed or replaced since the search.
    if (!qob::HitStillHolds(book_.Articles(), hit, needle_)) {
        // The search is run again and the status is prefixed with the change notice; no hit is
        // shown, so the user steps again on the new list.
        Search();
        status_->setText(messages::kBookChanged + status_->text());
        return;
    }
    hitList_->Select(index);
    ShowInReader(hit);
}

void FindBar::ShowInReader(const qob::SearchHit& hit) {
    reader_.SetSelection(static_cast<long long>(hit.article));
    // The reader may not take the selection; then nothing is shown.
    if (reader_.Selection() != static_cast<int>(hit.article)) return;
    reader_.ShowSelectedArticle();
    QPlainTextEdit* pane = reader_.ReadingPane();
    // A content hit selects its match and moves the bar off it; a title hit puts the cursor at the
    // start of the article.
    if (hit.field == qob::BookField::Content) {
        SelectInPane(pane, book_.Content(static_cast<long long>(hit.article)), hit);
        Uncover(SelectionOnScreen(pane));
    } else {
        pane->moveCursor(QTextCursor::Start);
    }
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape only hides the bar, so its place, needle and hits remain for the next Open.
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
