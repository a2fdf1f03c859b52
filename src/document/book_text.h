// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "article.h"

// Book texts are GB18030 bytes with "\r\n" line breaks; the screen shows
// Unicode with "\n". Conversion happens only here, at the edge.
QString ShowText(std::string_view bytes);
qob::Text StoreText(const QString& shown);

// A path as the book library takes it: in the file system's encoding.
std::string PathForLibrary(const QString& path);
