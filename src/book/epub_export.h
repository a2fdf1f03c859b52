// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "article.h"
#include "text_export.h"

namespace qob {

// The book as an EPUB 3 file: one XHTML document per article in book order,
// its title as the heading and in the table of contents (a navigation
// document and an NCX for older readers), its lines as paragraphs. Book
// texts are GB18030; bytes that are not become U+FFFD, and characters XML
// cannot hold (control characters) too, each with a warning naming the
// article. `bookName` (UTF-8, usually the book file's name without its
// extension) is the book's title. The file is replaced whole or not at all.
ExportReport ExportEpub(const WriteTarget& target, std::string_view bookName, const ArticleList& articles);
ExportReport ExportEpub(const std::string& path, std::string_view bookName, const ArticleList& articles);

// "urn:uuid:" and a name-based (SHA-1) UUID of the articles' texts: the same
// book gives the same identifier whatever its file's key, so readers know
// a new export for the same book.
std::string BookIdentifier(const ArticleList& articles);

}  // namespace qob
