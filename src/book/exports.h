// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>

#include "article.h"
#include "book_file.h"

namespace qob {

// The plain "rux" layout: the book layout without key and cipher.
WriteOutcome WriteRux(const std::string& path, const ArticleList& articles);

// Numbered headings and bodies, each piece ending in "\r\n" and one NUL byte.
WriteOutcome WriteCustomText(const std::string& path, const ArticleList& articles);

// The same to a target, saying why they failed as the system's error.
WriteOutcome WriteRuxTo(const WriteTarget& target, const ArticleList& articles, std::error_code& error);
WriteOutcome WriteCustomTextTo(const WriteTarget& target, const ArticleList& articles, std::error_code& error);

}  // namespace qob
