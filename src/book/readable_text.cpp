// SPDX-License-Identifier: GPL-3.0-or-later
#include "readable_text.h"

#include <algorithm>

#include "codec.h"

namespace qob {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

ReadableText ToReadableUtf8(std::string_view bookText) {
    ReadableText readable = DecodeBookText(bookText);
    readable.utf8 = CrlfToLf(readable.utf8);
    return readable;
}

ReadableText DecodeBookText(std::string_view bookText) {
    ReadableText readable{Gb18030ToUtf8(bookText), false};
    // A U+FFFD may also be a real character of the text; only a text that
    // does not convert back to its own bytes lost some.
    if (readable.utf8.find(kReplacement) != std::string::npos) {
        readable.hadUndecodableBytes = Utf8ToGb18030(Gb18030ToUtf8(bookText)) != bookText;
    }
    return readable;
}

std::string OneLineTitle(std::string_view utf8Title) {
    std::string line(utf8Title);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

}  // namespace qob
