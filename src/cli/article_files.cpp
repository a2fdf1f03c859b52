// SPDX-License-Identifier: GPL-3.0-or-later
#include "article_files.h"

#include <algorithm>

#include "codec.h"

namespace qob::cli {

namespace {

// Four digits keep article files of books under 10000 articles at the same name length, so sorting
// by name also sorts by number.
constexpr std::size_t kMinimumNameDigits = 4;
// Each piece is at least this long (1 MiB), unless less text is left, and it runs on to the next
// "\n".
constexpr std::size_t kPieceSize = 1 << 20;

}  // namespace

std::string ForTerminal(std::string_view bookBytes) {
    return CrlfToLf(Gb18030ToUtf8(bookBytes));
}

// Pieces end just after a "\n": that byte is never part of a double-byte
// character, and a "\r\n" is never split.
void ForTerminalInPieces(std::string_view bookBytes, const std::function<void(std::string_view)>& write) {
    while (!bookBytes.empty()) {
        // The loop guarantees the text is not empty, so the minus one cannot wrap. Starting at
        // index kPieceSize - 1 lets a "\n" at that index end a piece of exactly kPieceSize bytes.
        // When no "\n" follows, the rest becomes one last piece.
        const std::size_t lineEnd = bookBytes.find('\n', std::min(kPieceSize, bookBytes.size()) - 1);
        const std::size_t size = lineEnd == std::string_view::npos ? bookBytes.size() : lineEnd + 1;
        write(ForTerminal(bookBytes.substr(0, size)));
        bookBytes.remove_prefix(size);
    }
}

Text ForBook(std::string_view utf8) {
    return Utf8ToGb18030(LfToCrlf(utf8));
}

std::string OneLine(std::string_view utf8) {
    std::string line = CrlfToLf(utf8);
    // The "\r\n" pairs were already turned into "\n", so each becomes one space rather than two. A
    // lone "\r" also becomes a space.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string ArticleFileText(ArticleView article) {
    return ForTerminal(article.title) + '\n' + ForTerminal(article.content);
}

Article ArticleFromFileText(std::string_view fileText) {
    const std::string text = CrlfToLf(fileText);
    const std::size_t titleEnd = text.find('\n');
    // A text with no line break is all title, and the content is empty.
    if (titleEnd == std::string::npos) return {ForBook(text), {}};
    // The split is made after CrlfToLf, so the title keeps no trailing "\r". ForBook then restores
    // "\r\n" inside the content.
    return {ForBook(std::string_view(text).substr(0, titleEnd)),
            ForBook(std::string_view(text).substr(titleEnd + 1))};
}

std::string ArticleFileName(std::size_t number, std::size_t count) {
    const std::size_t digits = std::max(kMinimumNameDigits, std::to_string(count).size());
    std::string name = std::to_string(number);
    // Worked example: count 12345 needs 5 digits, so number 7 gets four zeros and becomes
    // "00007.txt". The std::min keeps the subtraction at zero when a number has more digits than
    // `digits`.
    name.insert(0, digits - std::min(digits, name.size()), '0');
    return name + ".txt";
}

}  // namespace qob::cli
