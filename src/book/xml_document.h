// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qob {

// An XML document parsed by libxml2 for untrusted input: nothing is fetched
// from the network or the disk (no external DTD, no external entity), and
// entities are left as references rather than expanded, so neither an
// entity pointing at a local file nor nested entities that multiply can
// reach the text.
class XmlDocument {
public:
    // Nothing, with the parser's reason in `problem`, when the bytes are
    // not well-formed XML.
    static std::optional<XmlDocument> Parse(std::string_view bytes, std::string& problem);

    const xmlNode* Root() const { return xmlDocGetRootElement(document_.get()); }
    const xmlDoc* Get() const { return document_.get(); }

private:
    struct Freer {
        void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
    };
    explicit XmlDocument(xmlDoc* document) : document_(document) {}

    std::unique_ptr<xmlDoc, Freer> document_;
};

inline constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

std::string_view LocalName(const xmlNode* element);
// The element's namespace URI, empty when it has none.
std::string_view NamespaceOf(const xmlNode* element);
bool IsElement(const xmlNode* node, std::string_view localName);
// The attribute without a namespace (`namespaceUri` empty) or in the given one.
std::optional<std::string> Attribute(const xmlNode* element, const char* name, std::string_view namespaceUri = {});
// Whether a space-separated attribute value holds `token`.
bool HasToken(std::string_view tokens, std::string_view token);

// Calls `visit` for every element below `root` in document order, `root`
// included; children of an element for which it returns false are skipped.
template <class Visit>
void ForEachElement(const xmlNode* root, Visit&& visit) {
    if (!root || root->type != XML_ELEMENT_NODE) return;
    if (!visit(root)) return;
    for (const xmlNode* child = root->children; child; child = child->next) ForEachElement(child, visit);
}

// The first element below `root` (itself included) with that local name.
const xmlNode* FindElement(const xmlNode* root, std::string_view localName);

}  // namespace qob
