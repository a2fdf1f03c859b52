// SPDX-License-Identifier: GPL-3.0-or-later
#include "book_text.h"

#include <QFile>

#include "wide_text.h"

namespace {

const QString kEllipsis = QStringLiteral("…");

// No byte gives more than one UTF-16 unit, so the string is made once at
// the largest size and cut to what was written.
qob::Utf16Conversion Convert(std::string_view bytes, QString& out, qob::ShownBreaks breaks) {
    out = QString(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    const qob::Utf16Conversion converted =
        qob::BookBytesToUtf16(bytes, reinterpret_cast<char16_t*>(out.data()), breaks);
    out.truncate(static_cast<qsizetype>(converted.length));
    return converted;
}

}  // namespace

QString ShowText(std::string_view bytes) {
    QString shown;
    Convert(bytes, shown, qob::ShownBreaks::NewLine);
    // Chinese takes half the units it takes bytes; kept texts hold no slack.
    if (shown.capacity() - shown.size() > shown.size() / 4) shown.squeeze();
    return shown;
}

DocumentText ShowDocumentText(std::string_view bytes) {
    DocumentText document;
    document.exact = Convert(bytes, document.text, qob::ShownBreaks::Grouped).exact;
    return document;
}

qob::Text StoreText(const QString& shown) {
    return qob::Utf16ToBookBytes(
        std::u16string_view(reinterpret_cast<const char16_t*>(shown.utf16()), static_cast<std::size_t>(shown.size())));
}

std::size_t ShownLength(std::string_view bytes) { return qob::Utf16Length(bytes); }

std::string_view TitleStart(std::string_view bytes, std::size_t length) { return qob::Utf16Prefix(bytes, length); }

QString ShowTitle(std::string_view bytes) {
    const std::string_view start = TitleStart(bytes, kShownTitleLength);
    return start.size() == bytes.size() ? ShowText(bytes) : ShowText(start) + kEllipsis;
}

std::string PathForLibrary(const QString& path) { return QFile::encodeName(path).toStdString(); }
