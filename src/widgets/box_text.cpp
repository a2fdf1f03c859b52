// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_text.h"

#include <QByteArray>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QVariant>
#include <cstring>
#include <optional>

#include "book_text.h"
#include "busy_cursor.h"
#include "wide_text.h"

namespace {

constexpr const char* kBytesProperty = "qobBytes";
constexpr const char* kFollowedProperty = "qobFollowed";
// A piece this size converts and goes into the box in a few hundredths of a
// second; a larger text goes in piece by piece between the user's events.
constexpr std::size_t kPieceBytes = 2 * 1024 * 1024;

// Any change of the text, by the user or the program, makes the bytes
// given before no longer its own.
template <typename Sender, typename Signal>
void ForgetBytesOnChange(QObject* box, const Sender* sender, Signal changed) {
    if (box->property(kFollowedProperty).toBool()) return;
    box->setProperty(kFollowedProperty, true);
    QObject::connect(sender, changed, box, [box] { box->setProperty(kBytesProperty, QVariant()); });
}

void Remember(QObject* box, std::string_view bytes, bool exact) {
    box->setProperty(kBytesProperty,
                     exact ? QVariant() : QVariant(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

qob::Text Recall(const QObject* box, const QString& now) {
    const QVariant bytes = box->property(kBytesProperty);
    if (!bytes.isValid()) return StoreText(now);
    const QByteArray kept = bytes.toByteArray();
    return qob::Text(kept.constData(), static_cast<std::size_t>(kept.size()));
}

// The length of the next piece of `rest`: up to a line break, so that the
// pieces' paragraphs join as the whole text's would, or else up to the end
// of a character.
std::size_t PieceLength(std::string_view rest) {
    if (rest.size() <= kPieceBytes) return rest.size();
    const void* lineFeed = memrchr(rest.data(), '\n', kPieceBytes);
    if (lineFeed) return static_cast<std::size_t>(static_cast<const char*>(lineFeed) - rest.data()) + 1;
    const std::size_t boundary = qob::CharacterBoundary(rest, kPieceBytes);
    return boundary > 0 ? boundary : rest.size();
}

// A text too large to show at once, going into its box piece by piece while
// the event loop runs, with the wait cursor up. Whatever needs the whole
// text (reading it out, the user's keys and clicks) finishes it first.
class TextFeed : public QObject {
public:
    TextFeed(QPlainTextEdit* box, std::string_view bytes, std::shared_ptr<const void> keeper)
        : QObject(box),
          box_(box),
          keeper_(std::move(keeper)),
          copy_(keeper_ ? qob::Text() : qob::Text(bytes)),
          bytes_(keeper_ ? bytes : std::string_view(copy_)),
          undo_(box->document()->isUndoRedoEnabled()) {
        setObjectName(QStringLiteral("qobTextFeed"));
        box_->document()->setUndoRedoEnabled(false);
        box_->installEventFilter(this);
        box_->viewport()->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] { FeedPiece(); });
        timer_.start(0);
    }

    // Stops where it is, for a new text.
    void Cancel() {
        box_->document()->setUndoRedoEnabled(undo_);
        delete this;
    }

    // The first piece replaces the box's text; the rest follow it.
    void FeedPiece() {
        const std::string_view rest = bytes_.substr(fed_);
        const std::size_t length = PieceLength(rest);
        DocumentText piece = ShowDocumentText(rest.substr(0, length));
        exact_ = exact_ && piece.exact;
        if (fed_ == 0) {
            box_->setPlainText(piece.text);
        } else {
            QTextCursor end(box_->document());
            end.movePosition(QTextCursor::End);
            end.insertText(piece.text);
        }
        fed_ += length;
        if (fed_ == bytes_.size()) Finish();
    }

    void FeedAll() {
        while (timer_.isActive()) FeedPiece();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            FeedAll();
        }
        return false;
    }

private:
    void Finish() {
        timer_.stop();
        busy_.reset();
        box_->removeEventFilter(this);
        box_->viewport()->removeEventFilter(this);
        box_->document()->setUndoRedoEnabled(undo_);
        box_->document()->setModified(false);
        Remember(box_, bytes_, exact_);
        bytes_ = {};
        keeper_.reset();
        qob::Text().swap(copy_);
        // Still inside FeedPiece, maybe inside an event filter.
        setObjectName(QString());
        deleteLater();
    }

    QPlainTextEdit* box_;
    std::shared_ptr<const void> keeper_;
    qob::Text copy_;  // the text, when nothing else keeps it
    std::string_view bytes_;
    std::size_t fed_ = 0;
    bool exact_ = true;
    bool undo_;
    std::optional<BusyCursor> busy_{std::in_place};
    QTimer timer_;
};

TextFeed* PendingFeed(const QPlainTextEdit* box) {
    return box->findChild<TextFeed*>(QStringLiteral("qobTextFeed"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void SetBoxText(QPlainTextEdit* box, std::string_view bytes, std::shared_ptr<const void> keeper) {
    if (TextFeed* feed = PendingFeed(box)) feed->Cancel();
    ForgetBytesOnChange(box, box->document(), &QTextDocument::contentsChanged);
    if (bytes.size() > kPieceBytes) {
        (new TextFeed(box, bytes, std::move(keeper)))->FeedPiece();
        return;
    }
    DocumentText shown = ShowDocumentText(bytes);
    box->setPlainText(shown.text);
    shown.text.clear();
    Remember(box, bytes, shown.exact);
}

void FinishBoxText(const QPlainTextEdit* box) {
    if (TextFeed* feed = PendingFeed(box)) feed->FeedAll();
}

bool BoxTextPending(const QPlainTextEdit* box) { return PendingFeed(box) != nullptr; }

qob::Text BoxText(const QPlainTextEdit* box) {
    FinishBoxText(box);
    return Recall(box, box->toPlainText());
}

void SetBoxText(QLineEdit* box, std::string_view bytes) {
    ForgetBytesOnChange(box, box, &QLineEdit::textChanged);
    const QString shown = ShowText(bytes);
    box->setText(shown);
    // A line edit gives its text out as it was set, "\r" and all.
    Remember(box, bytes, false);
}

qob::Text BoxText(const QLineEdit* box) { return Recall(box, box->text()); }
