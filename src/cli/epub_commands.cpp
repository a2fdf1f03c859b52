// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions for other readers: export to EPUB and UTF-8 text, import
// from EPUB.
#include "epub_commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "epub_export.h"
#include "epub_import.h"
#include "file_source.h"
#include "standard_streams.h"
#include "text_export.h"

namespace qob::cli {

namespace {

// These layouts convert text out of GB18030. The rux and custom layouts are passed on to RunExport
// unchanged.
enum class ConvertingLayout { Epub, Txt };

std::optional<ConvertingLayout> ParseConvertingLayout(const std::string& word) {
    if (word == "epub") return ConvertingLayout::Epub;
    if (word == "txt") return ConvertingLayout::Txt;
    return std::nullopt;
}

// The book's file name without its extension titles the EPUB.
std::string BookName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Only EPUB needs the book's path, for its title. Txt writes the articles alone.
ExportReport ExportLayout(ConvertingLayout layout, const std::string& bookPath, const WriteTarget& target,
                          const ArticleList& articles) {
    if (layout == ConvertingLayout::Epub) return ExportEpub(target, BookName(bookPath), articles);
    return ExportPlainText(target, articles);
}

void WarnEach(const std::vector<ConversionWarning>& warnings, Console& console) {
    for (const ConversionWarning& warning : warnings) Warn(console, WarningSentence(warning));
}

bool HasEpubExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Lowercasing lets ".EPUB" or ".Epub" count as an EPUB. The cast to unsigned char keeps
    // std::tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".epub";
}

bool StartsLikeZip(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The buffer starts zeroed and reads up to four bytes. gcount passes on only the bytes
    // actually read, so a shorter file, or one that cannot be opened, gives LooksLikeZip fewer
    // bytes or none.
    char start[4] = {};
    file.read(start, sizeof start);
    return LooksLikeZip(std::string_view(start, static_cast<std::size_t>(file.gcount())));
}

bool IsEpubPath(const std::string& path) {
    std::error_code error;
    // A missing path, a directory or "-" is not a regular file. It goes to the text import, which
    // also handles standard input.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    return HasEpubExtension(path) || StartsLikeZip(path);
}

int ImportEpubFile(const std::string& epubPath, const std::string& bookPath, Console& console) {
    std::error_code error;
    // The whole EPUB is read into memory, since ImportEpub works on its bytes.
    const std::optional<std::string> bytes = ReadRegularFile(epubPath, error);
    if (!bytes) return Fail(console, "cannot open " + epubPath, error);
    const EpubImport imported = ImportEpub(*bytes);
    // A refused archive fails before any warning is shown.
    if (!imported.Ok()) return Fail(console, epubPath + " cannot be imported: " + imported.problem);
    WarnEach(imported.warnings, console);
    // Warnings are printed first, so a user whose EPUB yielded nothing still sees what was dropped
    // or changed.
    if (imported.articles.Empty()) return Fail(console, epubPath + " holds no text; no book was written");
    // A nonzero status means the failure was already reported, and no summary is printed.
    if (const int status = WriteOutput(bookPath, imported.articles, &WriteBookTo, console)) return status;
    // With the book on standard output, the summary goes where messages go.
    std::ostream& summary = IsStandardStream(bookPath) ? console.err : console.out;
    summary << "articles: " << imported.articles.Count() << "\nformat: EPUB\n";
    return kSuccess;
}

}  // namespace

std::string CheckExportAnyLayout(const Operands& operands) {
    // The word is accepted when it names any of the four layouts: epub or txt here, rux or custom
    // through CheckExportOperands.
    if (ParseConvertingLayout(operands[0]) || CheckExportOperands(operands).empty()) return {};
    return "unknown layout '" + operands[0] + "' (use rux, custom, epub or txt)";
}

int RunExportAnyLayout(const Operands& operands, Console& console) {
    const std::optional<ConvertingLayout> layout = ParseConvertingLayout(operands[0]);
    // rux and custom go to the plain export with the same operands.
    if (!layout) return RunExport(operands, console);
    const std::string& path = operands[1];
    const std::string& target = operands[2];
    LoadedBook book;
    if (!LoadBookOrReport(path, book, console)) return kFailure;
    // This check comes after the book loads and before anything is written, matching the refusal
    // in WriteOutput.
    if (IsTerminalOutput(target)) return Fail(console, "standard output is a terminal; redirect it to a file or a pipe");
    const ExportReport report = ExportLayout(*layout, path, WriteTargetFor(target), book.articles);
    // Conversion warnings are printed only once the output has been written successfully.
    if (report.outcome != WriteOutcome::Ok) return FailToWrite(console, target, report.error);
    WarnEach(report.warnings, console);
    // A damaged book still fails here, after its readable articles have been exported.
    return FinishWithBook(path, book, console);
}

int RunImportTextOrEpub(const Operands& operands, const std::optional<std::string>& heading, Console& console) {
    // Anything not taken for an EPUB, including standard input, goes to the text import, together
    // with the --heading value.
    if (!IsEpubPath(operands[0])) return RunImport(operands, heading, console);
    if (heading) {
        // This is a usage error (status 2), but unlike UsageError it prints no usage line.
        console.err << "qob: import: --heading applies to text files; an EPUB's chapters are its documents\n";
        return kUsageError;
    }
    // Only the two operands are used here; the EPUB's own structure decides where the articles
    // split.
    return ImportEpubFile(operands[0], operands[1], console);
}

}  // namespace qob::cli
