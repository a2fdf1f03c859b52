// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qob {

// What an export or import could not carry over cleanly. Each window words
// these in its own language, so the book layer hands them on as values.
enum class WarningKind {
    UndecodableBytes,      // an article's bytes are not all GB18030 text
    ControlCharacters,     // an article holds characters EPUB cannot hold
    UnlistedSpineItem,     // the reading order names an id the book does not list
    NotXhtml,              // a document of the reading order is another type
    MissingMember,         // a document of the reading order is not in the archive
    CharactersGb18030Lacks // an imported article lost characters to '?'
};

struct ConversionWarning {
    WarningKind kind = WarningKind::UndecodableBytes;
    std::size_t article = 0;  // counted from 0
    std::string title;        // UTF-8, on one line
    std::string itemId;       // UnlistedSpineItem
    std::string path;         // NotXhtml, MissingMember: the member's name
    std::string mediaType;    // NotXhtml
    std::size_t count = 0;    // CharactersGb18030Lacks
};

// A warning about one article; its title is put on one line.
ConversionWarning ArticleWarning(WarningKind kind, std::size_t position, std::string_view utf8Title,
                                 std::size_t count = 0);
// A warning about a document of an EPUB's reading order.
ConversionWarning DocumentWarning(WarningKind kind, std::string path, std::string mediaType = {});
ConversionWarning UnlistedSpineItemWarning(std::string itemId);

// The warning as the `qob` tool prints it: an English UTF-8 sentence.
std::string WarningSentence(const ConversionWarning& warning);

}  // namespace qob
