// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <system_error>

#include "book_file.h"

namespace qob::cli {

enum ExitStatus : int { kSuccess = 0, kFailure = 1, kUsageError = 2 };

// Where a command writes its results and its one-line complaints.
struct Console {
    std::ostream& out;
    std::ostream& err;
};

// Writes "qob: MESSAGE" on the error stream and returns kFailure.
int Fail(Console& console, std::string_view message);
void Warn(Console& console, std::string_view message);
// "qob: MESSAGE: REASON", the reason in the system's words.
int Fail(Console& console, std::string_view message, std::error_code reason);

// Fails with "cannot write NAME: REASON" for the output operand `operand`.
int FailToWrite(Console& console, const std::string& operand, std::error_code reason);

using BookWriter = WriteOutcome (*)(const WriteTarget&, const ArticleList&, std::error_code&);

// Writes `articles` with `write` to the file the output operand names ("-":
// standard output, unless that is a terminal); kSuccess, or kFailure after
// saying why not.
int WriteOutput(const std::string& operand, const ArticleList& articles, BookWriter write, Console& console);

// Reads the book that the operand names ("-": standard input). When it
// cannot be used at all, says why and returns false; a damaged book is
// still returned for what could be read.
bool LoadBookOrReport(const std::string& operand, LoadedBook& book, Console& console);

// Ends a command that has written out what it read: a damaged book still
// fails, once its readable part has been handled.
int FinishWithBook(const std::string& operand, const LoadedBook& book, Console& console);

}  // namespace qob::cli
