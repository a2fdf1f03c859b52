// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "article.h"
#include "conversion_warning.h"

namespace qob {

// What an EPUB may hold before it is refused unread, so that a hostile
// archive cannot make the import run out of memory or time.
inline constexpr std::uint64_t kEpubMostMembers = 10000;
inline constexpr std::uint64_t kEpubLargestMember = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kEpubLargestTotal = std::uint64_t{1} << 30;

struct EpubImport {
    // Empty on success; otherwise why the file was refused (UTF-8), and
    // `articles` is empty.
    std::string problem;
    ArticleList articles;  // GB18030 with "\r\n" line breaks
    std::vector<ConversionWarning> warnings;  // one per finding

    bool Ok() const { return problem.empty(); }
};

// The articles of an EPUB held in `bytes`: one per document of its reading
// order (the spine), the navigation document aside, titled by the table of
// contents' label for it (the navigation document's, else the NCX's), else
// by its first heading, else by its file name. A document without text and
// without an entry in the table of contents (a cover picture) is left out.
// Refused: a file that is not a zip archive or not an EPUB, encrypted (DRM)
// content, more members or bytes than the limits above, a member name with
// ".." or an absolute path, and XML that is not well-formed.
EpubImport ImportEpub(std::string_view bytes);

// Whether the bytes begin like a zip archive, as every EPUB does.
bool LooksLikeZip(std::string_view bytes);

}  // namespace qob
