// SPDX-License-Identifier: GPL-3.0-or-later
#include "xml_document.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace qob {

namespace {

// No document of ours has a reason to read another file or a URL.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// The external entity loader is global to libxml2, so it is installed once, together with parser
// setup, before the first parse, whichever thread gets there first. Because the loader returns
// null, every external DTD or entity load fails.
void PrepareLibxml() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
    });
}

// No XML_PARSE_NOENT (entities stay references), no XML_PARSE_DTDLOAD or
// DTDVALID (nothing outside the document is read), no XML_PARSE_HUGE (the
// parser's limits on depth and node sizes stay on), no network.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// Reports the context's last error, with the trailing newline and spaces removed, inside a fixed
// phrase. It falls back to the bare phrase when no error or message was recorded.
std::string ParserProblem(xmlParserCtxtPtr context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    if (!error || !error->message) return "it is not well-formed XML";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return "it is not well-formed XML (line " + std::to_string(error->line) + ": " + message + ")";
}

// A null libxml2 string becomes an empty view.
std::string_view View(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace

std::optional<XmlDocument> XmlDocument::Parse(std::string_view bytes, std::string& problem) {
    PrepareLibxml();
    // libxml2 takes the length as an int, so a larger input is refused rather than cut short.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        problem = "it is too large to parse";
        return std::nullopt;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        problem = "out of memory";
        return std::nullopt;
    }
    xmlDoc* document =
        xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
    // Both the returned pointer and the context's wellFormed flag are checked; a partly built
    // document is freed before failing.
    if (!document || !context->wellFormed) {
        problem = ParserProblem(context);
        if (document) xmlFreeDoc(document);
        xmlFreeParserCtxt(context);
        return std::nullopt;
    }
    // The parsed tree does not depend on the context, so the context can be freed here.
    xmlFreeParserCtxt(context);
    if (!xmlDocGetRootElement(document)) {
        xmlFreeDoc(document);
        problem = "it has no root element";
        return std::nullopt;
    }
    // From here the document is owned by XmlDocument, which frees it with xmlFreeDoc.
    return XmlDocument(document);
}

std::string_view LocalName(const xmlNode* element) { return View(element->name); }

std::string_view NamespaceOf(const xmlNode* element) { return element->ns ? View(element->ns->href) : std::string_view(); }

bool IsElement(const xmlNode* node, std::string_view localName) {
    return node && node->type == XML_ELEMENT_NODE && LocalName(node) == localName;
}

std::optional<std::string> Attribute(const xmlNode* element, const char* name, std::string_view namespaceUri) {
    // Copied so that the URI is null-terminated for libxml2.
    const std::string uri(namespaceUri);
    // libxml2 takes the node as non-const but only reads it.
    auto* node = const_cast<xmlNode*>(element);
    const auto* attribute = reinterpret_cast<const xmlChar*>(name);
    // An empty `namespaceUri` asks only for an attribute with no namespace, so a namespaced
    // attribute with the same local name is not returned.
    xmlChar* value = namespaceUri.empty()
                         ? xmlGetNoNsProp(node, attribute)
                         : xmlGetNsProp(node, attribute, reinterpret_cast<const xmlChar*>(uri.c_str()));
    if (!value) return std::nullopt;
    // The value is copied into a std::string before libxml2's buffer is freed.
    std::string text(View(value));
    xmlFree(value);
    return text;
}

// Splits on space, tab, CR and LF and compares each piece: HasToken("nav toc", "toc") is true. Two
// separators in a row yield an empty piece, which only an empty `token` matches.
bool HasToken(std::string_view tokens, std::string_view token) {
    std::size_t begin = 0;
    while (begin < tokens.size()) {
        // find_first_of returns npos at the last piece; min turns it into the end of the string.
        const std::size_t end = std::min(tokens.find_first_of(" \t\r\n", begin), tokens.size());
        if (tokens.substr(begin, end - begin) == token) return true;
        begin = end + 1;
    }
    return false;
}

// Once a match is found the visitor returns false, so no further subtree is entered. The search is
// by local name only and ignores the namespace.
const xmlNode* FindElement(const xmlNode* root, std::string_view localName) {
    const xmlNode* found = nullptr;
    ForEachElement(root, [&](const xmlNode* element) {
        if (!found && LocalName(element) == localName) found = element;
        return !found;
    });
    return found;
}

}  // namespace qob
