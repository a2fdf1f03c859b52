// SPDX-License-Identifier: GPL-3.0-or-later
// qob import: a plain-text file split into articles at its chapter headings.
#include <filesystem>
#include <ostream>

#include "commands.h"
#include "file_source.h"
#include "standard_streams.h"
#include "text_import.h"

namespace qob::cli {

namespace {

const char* EncodingName(TextEncoding encoding) { return encoding == TextEncoding::Utf8 ? "UTF-8" : "GB18030"; }

// The text file's bytes, or nothing after saying why they cannot be read.
std::optional<std::string> ReadTextFile(const std::string& operand, Console& console) {
    std::error_code error;
    std::optional<std::string> bytes;
    if (const std::optional<std::string> path = ReadablePath(operand, error)) bytes = ReadRegularFile(*path, error);
    if (!bytes) Fail(console, "cannot open " + InputName(operand), error);
    return bytes;
}

// The title of the one article of a text without headings: the file's
// name, or "standard input" in the book's language.
std::string UntitledTitle(const std::string& operand) {
    return IsStandardStream(operand) ? "标准输入" : std::filesystem::path(operand).stem().string();
}

}  // namespace

int RunImport(const Operands& operands, const std::optional<std::string>& heading, Console& console) {
    const std::string& textPath = operands[0];
    const std::string& bookPath = operands[1];
    std::string problem;
    const std::optional<HeadingRule> rule =
        heading ? HeadingRule::FromPattern(*heading, &problem) : HeadingRule::Chapters();
    if (!rule) {
        console.err << "qob: import: --heading '" << *heading << "' is not a valid regular expression: " << problem
                    << '\n';
        return kUsageError;
    }
    const std::optional<std::string> bytes = ReadTextFile(textPath, console);
    if (!bytes) return kFailure;
    const ImportedText imported = ImportPlainText(*bytes, UntitledTitle(textPath), *rule);
    if (imported.outcome == ImportOutcome::NotText) {
        return Fail(console, InputName(textPath) + " is not UTF-8 or GB18030 text (it holds NUL bytes or is UTF-16)");
    }
    if (imported.articles.Empty()) return Fail(console, InputName(textPath) + " holds no text; no book was written");
    if (const int status = WriteOutput(bookPath, imported.articles, &WriteBookTo, console)) return status;
    // With the book on standard output, the summary goes where messages go.
    std::ostream& summary = IsStandardStream(bookPath) ? console.err : console.out;
    summary << "articles: " << imported.articles.Count() << "\nencoding: " << EncodingName(imported.encoding) << '\n';
    return kSuccess;
}

}  // namespace qob::cli
