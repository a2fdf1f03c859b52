// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "xml_document.h"

namespace qob {

// The readable text of an XHTML document's body, as UTF-8 lines: each
// block element (paragraph, heading, list item, ...) begins and ends a
// line, an empty one stands as a blank line, <br/> ends a line; scripts,
// styles and elements outside XHTML (SVG, MathML) are dropped, entities
// decoded. White space that holds a line break collapses into one space, as
// a browser shows it, or into nothing between two Chinese characters; runs
// of plain spaces and tabs are kept, so indented lines keep their indent.
struct XhtmlText {
    std::vector<std::string> lines;
    // The text of the first heading (h1 to h6), on one line.
    std::optional<std::string> firstHeading;
    // Whether that heading is lines[0].
    bool opensWithHeading = false;
};

XhtmlText ExtractXhtmlText(const XmlDocument& document);

// The text of an element (a link in a table of contents), on one line,
// trimmed.
std::string InlineText(const xmlNode* element);

}  // namespace qob
