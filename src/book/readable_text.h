// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "article.h"

namespace qob {

// A book text made readable outside the program: UTF-8 with "\n" line
// breaks. Bytes that are not GB18030 text become U+FFFD.
struct ReadableText {
    std::string utf8;
    bool hadUndecodableBytes = false;
};

ReadableText ToReadableUtf8(std::string_view bookText);
// The same with the book's line breaks kept.
ReadableText DecodeBookText(std::string_view bookText);

// A title on one line: its line breaks become spaces.
std::string OneLineTitle(std::string_view utf8Title);

}  // namespace qob
