// SPDX-License-Identifier: GPL-3.0-or-later
#include "xhtml_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/entities.h>

#include <algorithm>
#include <iterator>

namespace qob {

namespace {

// The six heading names. Each is also in kBlocks, so a heading always starts and ends its own
// lines before NoteHeading reads them.
constexpr std::string_view kHeadings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};

// Elements that start and end a line. Names are compared exactly with the local name, so "P" or
// "DIV" in upper case is treated as inline.
constexpr std::string_view kBlocks[] = {
    "address", "article", "aside",   "blockquote", "body",   "caption", "dd",   "details", "div",
    "dl",      "dt",      "fieldset", "figcaption", "figure", "footer", "form", "h1",      "h2",
    "h3",      "h4",      "h5",      "h6",         "header", "hr",      "li",   "main",    "nav",
    "ol",      "p",       "pre",     "section",    "table",  "td",      "th",   "tr",      "ul"};

// An element with one of these names is skipped together with everything inside it, text included.
constexpr std::string_view kDropped[] = {"script", "style", "template", "noscript", "rp", "rt"};

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// A form feed counts as a line break, so white space holding one collapses like a newline.
bool IsLineBreak(char c) { return c == '\n' || c == '\r' || c == '\f'; }
// Only these five characters separate words; a no-break space or any other Unicode space stays
// part of the word.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || IsLineBreak(c); }

// Encodes one code point as UTF-8 by its range: for example 0xA0 becomes 0xC2 0xA0, since 0xC0 |
// (0xA0 >> 6) is 0xC2 and 0x80 | (0xA0 & 0x3F) is 0xA0.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// An entity left as a reference: a plain internal one declared in the
// document stands for its text, an HTML one (&nbsp; in a document whose
// DTD is not read) for its character. One that refers to other entities
// or markup is dropped rather than expanded.
std::string EntityText(const xmlNode* reference) {
    // Looks the name up among the document's own declarations first; only when that finds no plain
    // internal entity is the HTML table tried.
    const xmlEntity* entity = xmlGetDocEntity(reference->doc, reference->name);
    if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY && entity->content) {
        const std::string_view content(reinterpret_cast<const char*>(entity->content));
        // Content with "&" or "<" would need further expansion, so the whole reference yields
        // nothing rather than raw markup.
        if (content.find_first_of("&<") == std::string_view::npos) return std::string(content);
        return {};
    }
    std::string text;
    // An unknown name finds no entry and leaves the string empty, so the reference simply vanishes
    // from the text.
    if (const htmlEntityDesc* html = htmlEntityLookup(reference->name)) AppendUtf8(text, html->value);
    return text;
}

// The lead byte gives the length and its payload bits. For "中" (E4 B8 AD) the length is 3 and the
// mask 0x7F >> 3 keeps 0x4; shifting in 0x38 and then 0x2D gives 0x4E2D. A sequence cut short by
// the end of `text` stops early.
char32_t DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t n = 1; n < length && at + n < text.size(); ++n) code = (code << 6) | (text[at + n] & 0x3F);
    return code;
}

// `text` must not be empty: steps back over continuation bytes (10xxxxxx) to the lead byte of the
// last character. Word calls it only when the current line holds text.
char32_t LastCharacter(std::string_view text) {
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return DecodeAt(text, at);
}

// East Asian wide characters: Han, kana, Hangul, full-width forms and CJK
// punctuation.
bool IsWide(char32_t code) {
    // Han and CJK blocks from 0x2E80 to 0xA4CF, Hangul syllables, compatibility ideographs, CJK
    // compatibility forms, full-width forms and signs, and the supplementary ideograph planes 2
    // and 3.
    return (code >= 0x2E80 && code <= 0xA4CF) || (code >= 0xAC00 && code <= 0xD7A3) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFE30 && code <= 0xFE4F) ||
           (code >= 0xFF00 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6) ||
           (code >= 0x20000 && code <= 0x3FFFD);
}

// Builds lines one at a time in current_ and pushes them to lines_. softSpace_ holds a pending
// space from white space that contained a line break; it is settled only when the next word
// arrives, so it never trails at the end of a line.
class LineCollector {
public:
    // Text as a browser lays it out: see XhtmlText.
    void Text(std::string_view text) {
        // Walks the text as alternating words and runs of white space. For "a\n  b" the run "\n  "
        // sets a soft space and gives "a b"; for "a  b" both spaces are copied.
        std::size_t n = 0;
        while (n < text.size()) {
            if (!IsWhiteSpace(text[n])) {
                const std::size_t end = std::find_if(text.begin() + n, text.end(), IsWhiteSpace) - text.begin();
                Word(text.substr(n, end - n));
                n = end;
                continue;
            }
            const std::size_t end = std::find_if_not(text.begin() + n, text.end(), IsWhiteSpace) - text.begin();
            const std::string_view space = text.substr(n, end - n);
            // Any line break in the run wins over the spaces around it: "a \n b" also becomes "a
            // b". A run of only spaces and tabs is copied as is and cancels a pending soft space.
            if (std::any_of(space.begin(), space.end(), IsLineBreak)) {
                softSpace_ = true;
            } else {
                softSpace_ = false;
                current_ += space;
            }
            n = end;
        }
    }

    // Preformatted text: every line break in it ends a line.
    void PreformattedText(std::string_view text) {
        // "\r" is dropped and each "\n" ends a line, so "\r\n" ends exactly one line and a lone
        // "\r" disappears. Spaces and tabs are kept.
        for (char c : text) {
            if (c == '\n') {
                EndLine();
            } else if (c != '\r') {
                current_ += c;
            }
        }
    }

    // Ends the line even when it is empty, so two <br/> in a row leave an empty line.
    void Break() { EndLine(); }

    // Closes a line already holding text so the block starts on a fresh one, and returns the line
    // count as a mark for EndBlock and NoteHeading.
    std::size_t BeginBlock() {
        EndOpenLine();
        return lines_.size();
    }

    // A block that produced no line at all still leaves one empty line: with a mark of 3 and
    // nothing added, lines_[3] becomes "". A block ending in <br/> has already added lines and
    // gets no extra one.
    void EndBlock(std::size_t linesBefore) {
        if (!current_.empty() || lines_.size() == linesBefore) EndLine();
    }

    const std::vector<std::string>& Lines() const { return lines_; }
    bool LineOpen() const { return !current_.empty(); }

    // Moves the lines out, so the collector is not meant to be used again afterwards.
    std::vector<std::string> Finish() {
        EndOpenLine();
        return std::move(lines_);
    }

private:
    // A line break in the source between two wide characters is no space
    // at all, as CSS lays out Chinese text that was wrapped in the file.
    void Word(std::string_view word) {
        // A pending soft space becomes ' ' unless both neighbours are wide: "中\n文" joins as "中文",
        // while "中\nabc" gives "中 abc".
        if (softSpace_ && !current_.empty() && !(IsWide(LastCharacter(current_)) && IsWide(DecodeAt(word, 0)))) {
            current_ += ' ';
        }
        softSpace_ = false;
        current_ += word;
    }

    // current_ is pushed even when it is empty; clear() puts the moved-from string back into a
    // known empty state.
    void EndLine() {
        lines_.push_back(std::move(current_));
        current_.clear();
        softSpace_ = false;
    }

    // Pushes only a line that holds text, but always drops a pending soft space.
    void EndOpenLine() {
        if (!current_.empty()) EndLine();
        softSpace_ = false;
    }

    std::vector<std::string> lines_;
    std::string current_;
    bool softSpace_ = false;
};

// An element with no namespace counts as XHTML, so documents without an xmlns declaration are
// still read.
bool IsXhtml(const xmlNode* element) {
    const std::string_view uri = NamespaceOf(element);
    return uri.empty() || uri == kXhtmlNamespace;
}

// Single-use: Walk calls Finish, so each extraction builds a fresh walker.
class BodyWalker {
public:
    // Only the children of `body` go through Element, so the element passed in opens no block and
    // is never itself dropped.
    XhtmlText Walk(const xmlNode* body) {
        Children(body, false);
        XhtmlText text;
        text.lines = lines_.Finish();
        text.firstHeading = std::move(firstHeading_);
        text.opensWithHeading = opensWithHeading_;
        return text;
    }

private:
    void Children(const xmlNode* parent, bool preformatted) {
        // Comments, processing instructions and any other node types fall to the default case and
        // add nothing.
        for (const xmlNode* node = parent->children; node; node = node->next) {
            switch (node->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE: {
                const std::string_view text = node->content ? reinterpret_cast<const char*>(node->content) : "";
                preformatted ? lines_.PreformattedText(text) : lines_.Text(text);
                break;
            }
            // Entity text always goes through Text, even inside <pre>, so its white space is
            // collapsed.
            case XML_ENTITY_REF_NODE:
                lines_.Text(EntityText(node));
                break;
            case XML_ELEMENT_NODE:
                Element(node, preformatted);
                break;
            default:
                break;
            }
        }
    }

    void Element(const xmlNode* element, bool preformatted) {
        const std::string_view name = LocalName(element);
        // A foreign element such as SVG or MathML is skipped with its whole subtree, and so is any
        // text inside it.
        if (!IsXhtml(element) || OneOf(name, kDropped)) return;
        if (name == "br") {
            lines_.Break();
            return;
        }
        // Inline elements such as span or em are transparent: their children flow into the current
        // line.
        if (!OneOf(name, kBlocks)) {
            Children(element, preformatted);
            return;
        }
        const std::size_t linesBefore = lines_.BeginBlock();
        // Once inside <pre>, every descendant stays preformatted.
        Children(element, preformatted || name == "pre");
        lines_.EndBlock(linesBefore);
        // Only the first heading is considered. A heading whose text is empty leaves firstHeading_
        // unset, so a later heading can still be taken.
        if (OneOf(name, kHeadings) && !firstHeading_) NoteHeading(linesBefore);
    }

    // Joins the heading's lines with single spaces and adds none next to an empty line: ["Chapter
    // 1", "", "Title"] gives "Chapter 1 Title".
    void NoteHeading(std::size_t firstLine) {
        const std::vector<std::string>& lines = lines_.Lines();
        std::string heading;
        for (std::size_t n = firstLine; n < lines.size(); ++n) {
            if (!heading.empty() && !lines[n].empty()) heading += ' ';
            heading += lines[n];
        }
        if (heading.empty()) return;
        firstHeading_ = std::move(heading);
        // True only when the heading starts the text and is so far its only line; a heading split
        // by <br/> makes it false.
        opensWithHeading_ = firstLine == 0 && lines.size() == 1;
    }

    LineCollector lines_;
    std::optional<std::string> firstHeading_;
    bool opensWithHeading_ = false;
};

}  // namespace

XhtmlText ExtractXhtmlText(const XmlDocument& document) {
    // The first element named "body" anywhere below the root, in any namespace. Without one, the
    // result has no lines.
    const xmlNode* body = FindElement(document.Root(), "body");
    if (!body) return {};
    return BodyWalker().Walk(body);
}

// Joins the element's lines with a space and trims only spaces and tabs at both ends. With lines "
// Part " and "One" the join is " Part  One" and the result "Part  One"; inner space is kept.
std::string InlineText(const xmlNode* element) {
    XhtmlText text = BodyWalker().Walk(element);
    std::string line;
    for (const std::string& piece : text.lines) {
        if (!line.empty() && !piece.empty()) line += ' ';
        line += piece;
    }
    const std::size_t begin = line.find_first_not_of(" \t");
    // Text that is all spaces or tabs, or no text at all, gives an empty string.
    if (begin == std::string::npos) return {};
    return line.substr(begin, line.find_last_not_of(" \t") - begin + 1);
}

}  // namespace qob
