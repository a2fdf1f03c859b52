// SPDX-License-Identifier: GPL-3.0-or-later
#include "book_text.h"

#include <QFile>

#include "codec.h"

QString ShowText(std::string_view bytes) {
    return QString::fromStdString(qob::CrlfToLf(qob::Gb18030ToUtf8(bytes)));
}

qob::Text StoreText(const QString& shown) {
    return qob::Utf8ToGb18030(qob::LfToCrlf(shown.toStdString()));
}

std::string PathForLibrary(const QString& path) { return QFile::encodeName(path).toStdString(); }
