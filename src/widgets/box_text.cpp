// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_text.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include "book_text.h"
#include "busy_cursor.h"

namespace {

constexpr const char* kBytesProperty = "qobBytes";
constexpr const char* kFollowedProperty = "qobFollowed";
// Below this a text shows faster than a cursor change would be seen.
constexpr std::size_t kBusyTextBytes = 4 * 1024 * 1024;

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

}  // namespace

void SetBoxText(QPlainTextEdit* box, std::string_view bytes) {
    const BusyCursor busy(bytes.size() >= kBusyTextBytes);
    ForgetBytesOnChange(box, box->document(), &QTextDocument::contentsChanged);
    DocumentText shown = ShowDocumentText(bytes);
    box->setPlainText(shown.text);
    shown.text.clear();
    Remember(box, bytes, shown.exact);
}

qob::Text BoxText(const QPlainTextEdit* box) { return Recall(box, box->toPlainText()); }

void SetBoxText(QLineEdit* box, std::string_view bytes) {
    ForgetBytesOnChange(box, box, &QLineEdit::textChanged);
    const QString shown = ShowText(bytes);
    box->setText(shown);
    // A line edit gives its text out as it was set, "\r" and all.
    Remember(box, bytes, false);
}

qob::Text BoxText(const QLineEdit* box) { return Recall(box, box->text()); }
