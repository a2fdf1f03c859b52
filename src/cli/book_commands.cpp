// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that read a book and show or export it.
#include <charconv>
#include <ostream>

#include "article_files.h"
#include "commands.h"
#include "exports.h"
#include "standard_streams.h"

namespace qob::cli {

namespace {

// Only the layouts that keep the book's GB18030 bytes are handled here. Any other layout word
// fails ParseLayout.
enum class ExportLayout { Rux, Custom };

std::optional<ExportLayout> ParseLayout(const std::string& word) {
    if (word == "rux") return ExportLayout::Rux;
    if (word == "custom") return ExportLayout::Custom;
    return std::nullopt;
}

// Custom is whatever is not Rux; both results match the BookWriter signature that WriteOutput
// calls.
BookWriter WriterOf(ExportLayout layout) {
    if (layout == ExportLayout::Rux) return &WriteRuxTo;
    return &WriteCustomTextTo;
}

void PrintInfo(const LoadedBook& book, std::ostream& out) {
    out << "articles: " << book.articles.Count() << '\n';
    out << "key: " << book.key << '\n';
    // The line appears only for a damaged book. It pairs with FinishWithBook, which later turns
    // the same damage into a failing status.
    if (book.damaged) out << "damaged: yes (header says " << book.announcedCount << ")\n";
}

void PrintTitles(const ArticleList& articles, std::ostream& out) {
    std::size_t number = 0;
    for (const ArticleView article : articles) {
        // The pre-increment numbers articles from 1, as show expects. The title is converted
        // before it is flattened, so each article takes exactly one output line.
        out << ++number << '\t' << OneLine(ForTerminal(article.title)) << '\n';
    }
}

// Says why article `number` cannot be shown from `book`.
int FailMissingArticle(const std::string& path, const LoadedBook& book, std::size_t number,
                       Console& console) {
    // In a damaged book the article may be one of those that could not be read. So the damage is
    // reported and fails, rather than claiming the book has no such article.
    if (book.damaged) return FinishWithBook(path, book, console);
    return Fail(console, InputName(path) + " has " + std::to_string(book.articles.Count()) +
                             " articles; there is no article " + std::to_string(number));
}

}  // namespace

std::optional<std::size_t> ParseArticleNumber(const std::string& text) {
    std::size_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // The number is refused on empty text, on a leading sign or space (from_chars takes neither),
    // on trailing characters ("3x" stops before the 'x'), and on overflow or 0. For example, "0"
    // yields nothing, because articles count from 1.
    if (error != std::errc() || stop != end || number == 0) return std::nullopt;
    return number;
}

std::string CheckShowOperands(const Operands& operands) {
    // operands[1] exists because RunCommand checks the operand count before it calls this check.
    if (ParseArticleNumber(operands[1])) return {};
    return "N must be an article number from 1, not '" + operands[1] + "'";
}

std::string CheckExportOperands(const Operands& operands) {
    if (ParseLayout(operands[0])) return {};
    return "unknown layout '" + operands[0] + "' (use rux or custom)";
}

int RunInfo(const Operands& operands, Console& console) {
    const std::string& path = operands[0];
    LoadedBook book;
    if (!LoadBookOrReport(path, book, console)) return kFailure;
    PrintInfo(book, console.out);
    return FinishWithBook(path, book, console);
}

int RunList(const Operands& operands, Console& console) {
    const std::string& path = operands[0];
    LoadedBook book;
    if (!LoadBookOrReport(path, book, console)) return kFailure;
    PrintTitles(book.articles, console.out);
    return FinishWithBook(path, book, console);
}

int RunShow(const Operands& operands, Console& console) {
    const std::string& path = operands[0];
    // The dereference relies on CheckShowOperands having accepted operands[1] before the run.
    const std::size_t number = *ParseArticleNumber(operands[1]);
    LoadedBook book;
    if (!LoadBookOrReport(path, book, console)) return kFailure;
    // Contains takes a signed index, so the count-from-1 number is converted and then lowered by
    // one.
    if (!book.articles.Contains(static_cast<long long>(number) - 1)) {
        return FailMissingArticle(path, book, number, console);
    }
    // Large contents are streamed in converted pieces, not converted whole.
    ForTerminalInPieces(book.articles.Content(number - 1), [&console](std::string_view piece) { console.out << piece; });
    return FinishWithBook(path, book, console);
}

int RunExport(const Operands& operands, Console& console) {
    const ExportLayout layout = *ParseLayout(operands[0]);
    const std::string& path = operands[1];
    const std::string& target = operands[2];
    LoadedBook book;
    if (!LoadBookOrReport(path, book, console)) return kFailure;
    // A nonzero status means WriteOutput has already reported the failure. Only a successful write
    // goes on to the damage check.
    if (const int status = WriteOutput(target, book.articles, WriterOf(layout), console)) return status;
    return FinishWithBook(path, book, console);
}

}  // namespace qob::cli
