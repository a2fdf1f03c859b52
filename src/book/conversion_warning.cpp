// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion_warning.h"

#include <utility>

#include "readable_text.h"

namespace qob {

// Fills only the article fields; OneLineTitle puts the title on one line, as the header promises.
ConversionWarning ArticleWarning(WarningKind kind, std::size_t position, std::string_view utf8Title,
                                 std::size_t count) {
    ConversionWarning warning;
    warning.kind = kind;
    warning.article = position;
    warning.title = OneLineTitle(utf8Title);
    warning.count = count;
    return warning;
}

// The article and title fields keep their defaults, because a document warning is about an archive
// member, not an article.
ConversionWarning DocumentWarning(WarningKind kind, std::string path, std::string mediaType) {
    ConversionWarning warning;
    warning.kind = kind;
    warning.path = std::move(path);
    warning.mediaType = std::move(mediaType);
    return warning;
}

ConversionWarning UnlistedSpineItemWarning(std::string itemId) {
    ConversionWarning warning;
    warning.kind = WarningKind::UnlistedSpineItem;
    warning.itemId = std::move(itemId);
    return warning;
}

// The article phrase is built for every kind, though only the article kinds use it. Articles are
// counted from 0 but printed from 1: article 0 titled "序" gives "article 1 (序) holds …".
std::string WarningSentence(const ConversionWarning& warning) {
    const std::string article = "article " + std::to_string(warning.article + 1) + " (" + warning.title + ")";
    switch (warning.kind) {
        case WarningKind::UndecodableBytes:
            return article + " holds bytes that are not GB18030 text; they became U+FFFD";
        case WarningKind::ControlCharacters:
            return article + " holds control characters that EPUB cannot hold; they became U+FFFD";
        case WarningKind::UnlistedSpineItem:
            return "the reading order names \"" + warning.itemId + "\", which the book does not list; skipped";
        case WarningKind::NotXhtml:
            return warning.path + " is not XHTML (" + warning.mediaType + "); skipped";
        case WarningKind::MissingMember:
            return warning.path + " is missing from the archive; skipped";
        case WarningKind::CharactersGb18030Lacks:
            return article + ": " + std::to_string(warning.count) + " characters that GB18030 cannot hold became '?'";
    }
    // Reached only for a value outside the enumeration, which yields an empty sentence.
    return {};
}

}  // namespace qob
