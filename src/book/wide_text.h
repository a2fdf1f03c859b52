// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qob {

// Book texts to and from UTF-16, the form the screen works in, through
// lookup tables made once from the system's GB18030 converter: the same
// characters as Gb18030ToUtf8 and Utf8ToGb18030 give, at a few nanoseconds
// a character, with no UTF-8 text in between.

// A grouped paragraph ends at the first break after this many lines or
// units; the second bound keeps a run of long lines from making one huge
// paragraph, which an editor lays out whole at every change.
inline constexpr int kLinesPerParagraph = 128;
inline constexpr std::size_t kUnitsPerParagraph = 8192;

// How a line break of the book ("\r\n", or a lone "\r" or "\n") shows.
enum class ShownBreaks {
    // "\r\n" as "\n"; a lone "\r" or "\n" as itself.
    NewLine,
    // Every break as U+2028 (a line break inside a paragraph), but for the
    // one that ends a paragraph, which is U+2029 (a paragraph break). Text
    // editors keep one record per paragraph, so a text of a million lines
    // costs them thousands of records instead of a million.
    Grouped,
};

struct Utf16Conversion {
    std::size_t length = 0;  // UTF-16 units written
    // Storing the shown text again (with its breaks as "\n") gives back the
    // very same bytes: no invalid bytes, no lone "\r" or "\n", and no
    // character that editors change when they hand their text out.
    bool exact = true;
};

// `out` must have room for bytes.size() units: no byte gives more than one.
// Bytes that are not GB18030 become U+FFFD, one per byte that starts no
// character.
Utf16Conversion BookBytesToUtf16(std::string_view bytes, char16_t* out, ShownBreaks breaks);

// The number of UTF-16 units BookBytesToUtf16 writes for `bytes` (the same
// for both kinds of breaks).
std::size_t Utf16Length(std::string_view bytes);

// The longest start of `bytes` that shows as at most `units` UTF-16 units
// and ends between two characters.
std::string_view Utf16Prefix(std::string_view bytes, std::size_t units);

// The end of the last whole character of `bytes` that ends at or before
// byte `limit`, so that `bytes` can be converted in pieces cut there.
std::size_t CharacterBoundary(std::string_view bytes, std::size_t limit);

// UTF-16 text to book bytes: GB18030 with a "\n" that follows no "\r"
// stored as "\r\n". A lone surrogate becomes "?".
std::string Utf16ToBookBytes(std::u16string_view text);

}  // namespace qob
