// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "article.h"
#include "book_file.h"
#include "conversion_warning.h"

namespace qob {

// The outcome of an export that converts the book's texts, with one
// warning per article that did not convert cleanly.
struct ExportReport {
    WriteOutcome outcome = WriteOutcome::Ok;
    std::vector<ConversionWarning> warnings;
    std::error_code error;  // why it could not be written
};

// The book as a UTF-8 text file with "\n" line breaks: per article its
// title line, a blank line, its content and a blank line. Importing it
// with the chapter heading rule gives the articles back when their titles
// are chapter headings.
ExportReport ExportPlainText(const WriteTarget& target, const ArticleList& articles);
ExportReport ExportPlainText(const std::string& path, const ArticleList& articles);

}  // namespace qob
