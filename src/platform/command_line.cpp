// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <algorithm>

namespace {

// The quote and the space are the only bytes that open or close an argument or the program name;
// the other separators matter only between arguments.
constexpr char kQuote = '"';
constexpr char kSpace = ' ';

// A byte of 128 or more opens a two-byte character, so Cursor::Step moves past it and the byte
// after it together; that second byte, even a quote or a space, stays inside the current piece.
bool IsLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 128; }

// Bytes 1..32: space, tab and the other control characters.
bool IsSeparator(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 1 && value <= 32;
}

bool IsNotQuote(char byte) { return byte != kQuote; }
bool IsNotSpace(char byte) { return byte != kSpace; }
bool IsPlainByte(char byte) { return !IsSeparator(byte) && byte != kQuote; }

// Walks the line character by character: a lead byte and the byte after it
// are one character, whatever that second byte is.
class Cursor {
public:
    // The text ends at its first NUL; with none, find gives npos and substr keeps the whole line.
    explicit Cursor(std::string_view line) : line_(line.substr(0, line.find('\0'))) {}

    bool AtEnd() const { return position_ >= line_.size(); }
    char Peek() const { return line_[position_]; }

    void SkipIf(char byte) {
        if (!AtEnd() && Peek() == byte) ++position_;
    }

    // Takes characters while their first byte satisfies `keep`.
    template <typename Keep>
    std::string_view TakeWhile(Keep keep) {
        const std::size_t start = position_;
        while (!AtEnd() && keep(Peek())) Step();
        return line_.substr(start, position_ - start);
    }

private:
    // The clamp keeps a lead byte at the very end inside the line: in "a" followed by one byte of
    // 200, at position 1 the step gives min(3, 2) = 2, so that byte joins the argument.
    void Step() { position_ = std::min(position_ + (IsLeadByte(Peek()) ? 2 : 1), line_.size()); }

    std::string_view line_;
    std::size_t position_ = 0;
};

// The program name has its own rule: quoted, it runs to the next quote whatever it holds;
// unquoted, it ends only at a space, not a tab. One space after it is dropped.
void SkipProgramName(Cursor& cursor) {
    if (cursor.AtEnd()) return;
    if (cursor.Peek() == kQuote) {
        cursor.SkipIf(kQuote);
        cursor.TakeWhile(IsNotQuote);
        cursor.SkipIf(kQuote);
    } else {
        cursor.TakeWhile(IsNotSpace);
    }
    cursor.SkipIf(kSpace);
}

// A quoted argument keeps its separators and runs to the next quote or the end of the line; two
// quotes in a row give an empty argument.
std::string_view TakeQuotedArgument(Cursor& cursor) {
    cursor.SkipIf(kQuote);
    const std::string_view argument = cursor.TakeWhile(IsNotQuote);
    cursor.SkipIf(kQuote);
    return argument;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    Cursor cursor(line);
    SkipProgramName(cursor);
    std::vector<std::string> arguments;
    // Each branch moves at least one byte: a separator or a quote is skipped, and a plain byte
    // always satisfies IsPlainByte, so the loop ends.
    while (!cursor.AtEnd()) {
        const char byte = cursor.Peek();
        if (IsSeparator(byte)) {
            cursor.SkipIf(byte);
        } else if (byte == kQuote) {
            arguments.emplace_back(TakeQuotedArgument(cursor));
        } else {
            // A plain argument stops at a quote as well, so ab"c d" yields two arguments, "ab" and
            // "c d".
            arguments.emplace_back(cursor.TakeWhile(IsPlainByte));
        }
    }
    return arguments;
}
