// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

#include "article.h"

// Book texts are GB18030 bytes with "\r\n" line breaks; the screen shows
// Unicode with "\n". Conversion happens only here, at the edge.
QString ShowText(std::string_view bytes);
qob::Text StoreText(const QString& shown);

// A text for an editor's document: its line breaks grouped into paragraphs
// of a few dozen lines (line and paragraph separators, which the editor
// gives out as "\n" again), so that showing a text of millions of lines
// costs the editor few records. Exact when storing what the editor gives
// out yields the same bytes again.
struct DocumentText {
    QString text;
    bool exact = true;
};
DocumentText ShowDocumentText(std::string_view bytes);

// The number of positions `bytes` take in an editor's document or a
// QString from ShowText.
std::size_t ShownLength(std::string_view bytes);

// What list rows and captions show of a title: its first few hundred
// characters, with an ellipsis when there are more, so that no repaint lays
// out a whole megabyte. Cut before conversion, between characters.
inline constexpr std::size_t kShownTitleLength = 300;
QString ShowTitle(std::string_view bytes);
// The bytes of a title's start of at most `length` characters.
std::string_view TitleStart(std::string_view bytes, std::size_t length);

// A path as the book library takes it: in the file system's encoding.
std::string PathForLibrary(const QString& path);
