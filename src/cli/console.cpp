// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include <ostream>

#include "standard_streams.h"

namespace qob::cli {

int Fail(Console& console, std::string_view message) {
    console.err << "qob: " << message << '\n';
    return kFailure;
}

void Warn(Console& console, std::string_view message) {
    console.err << "qob: warning: " << message << '\n';
}

// The reason text comes from the error category's message for the code, for example the system's
// wording for a missing file.
int Fail(Console& console, std::string_view message, std::error_code reason) {
    console.err << "qob: " << message << ": " << reason.message() << '\n';
    return kFailure;
}

int FailToWrite(Console& console, const std::string& operand, std::error_code reason) {
    return Fail(console, "cannot write " + OutputName(operand), reason);
}

int WriteOutput(const std::string& operand, const ArticleList& articles, BookWriter write, Console& console) {
    // The refusal happens before `write` runs, so nothing reaches a terminal.
    if (IsTerminalOutput(operand)) {
        return Fail(console, "standard output is a terminal; redirect it to a file or a pipe");
    }
    std::error_code error;
    // The writer fills `error`; that reason is what the user sees after "cannot write NAME".
    if (write(WriteTargetFor(operand), articles, error) != WriteOutcome::Ok) {
        return FailToWrite(console, operand, error);
    }
    return kSuccess;
}

bool LoadBookOrReport(const std::string& operand, LoadedBook& book, Console& console) {
    const std::string name = InputName(operand);
    std::error_code error;
    const std::optional<std::string> path = ReadablePath(operand, error);
    // Resolving the operand can fail before any reading, for example when the file is missing.
    // That gets the same "cannot open" wording as a failure inside ReadBook.
    if (!path) {
        Fail(console, "cannot open " + name, error);
        return false;
    }
    // A damaged book comes back as Ok with `damaged` set. It therefore loads, and its problem is
    // reported later by FinishWithBook.
    book = ReadBook(*path);
    switch (book.outcome) {
    case ReadOutcome::Ok:
        return true;
    case ReadOutcome::CannotOpen:
        Fail(console, "cannot open " + name, book.error);
        return false;
    case ReadOutcome::NotABook:
        Fail(console, name + " is not a qob book");
        return false;
    }
    // This is reached only for an outcome outside the three handled cases, and it then returns
    // false without printing anything.
    return false;
}

int FinishWithBook(const std::string& operand, const LoadedBook& book, Console& console) {
    // Example: a header announcing 10 articles with 7 read gives "is damaged: read 7 of 10
    // articles" and kFailure.
    if (!book.damaged) return kSuccess;
    return Fail(console, InputName(operand) + " is damaged: read " + std::to_string(book.articles.Count()) +
                             " of " + std::to_string(book.announcedCount) + " articles");
}

}  // namespace qob::cli
