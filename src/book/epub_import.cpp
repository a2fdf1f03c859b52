// SPDX-License-Identifier: GPL-3.0-or-later
#include "epub_import.h"

#include <libxml/uri.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include "codec.h"
#include "readable_text.h"
#include "xhtml_text.h"
#include "xml_document.h"
#include "zip_archive.h"

namespace qob {

namespace {

constexpr std::string_view kContainerPath = "META-INF/container.xml";
constexpr std::string_view kEncryptionPath = "META-INF/encryption.xml";
constexpr std::string_view kPackageMediaType = "application/oebps-package+xml";
constexpr std::string_view kXhtmlMediaType = "application/xhtml+xml";
constexpr std::string_view kNcxMediaType = "application/x-dtbncx+xml";
constexpr std::string_view kOpsNamespace = "http://www.idpf.org/2007/ops";
// Fonts mangled so that they are not lifted out of the book; the text of
// such a book is not encrypted.
constexpr std::string_view kFontObfuscations[] = {"http://www.idpf.org/2008/embedding",
                                                  "http://ns.adobe.com/pdf/enc#RC"};

// Why the whole file is refused; caught by ImportEpub alone.
struct Refusal {
    std::string problem;
};

bool IsSafeMemberName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    std::size_t begin = 0;
    while (begin <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", begin), name.size());
        if (name.substr(begin, end - begin) == "..") return false;
        begin = end + 1;
    }
    return true;
}

std::string DirectoryOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string FileStem(std::string_view path) {
    path.remove_prefix(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    return std::string(path.substr(0, path.rfind('.')));
}

std::string Unescaped(std::string_view href) {
    const std::string text(href);
    char* decoded = xmlURIUnescapeString(text.c_str(), static_cast<int>(text.size()), nullptr);
    if (!decoded) return text;
    std::string result(decoded);
    xmlFree(decoded);
    return result;
}

// The member a link from a document in `directory` points to: without its
// fragment, percent-decoding undone, "." and ".." resolved. Nothing for a
// link that leaves the book (another scheme, above its root).
std::optional<std::string> Resolve(std::string_view directory, std::string_view href) {
    href = href.substr(0, href.find('#'));
    if (href.empty()) return std::nullopt;
    const std::size_t colon = href.find(':');
    if (colon != std::string_view::npos && colon < href.find('/')) return std::nullopt;
    const std::string decoded = Unescaped(href);
    const std::string joined = decoded.front() == '/' ? decoded.substr(1) : std::string(directory) + decoded;
    std::vector<std::string_view> segments;
    const std::string_view path(joined);
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string_view segment = path.substr(begin, end - begin);
        if (segment == "..") {
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        begin = end + 1;
    }
    std::string resolved;
    for (std::string_view segment : segments) {
        if (!resolved.empty()) resolved += '/';
        resolved += segment;
    }
    return resolved;
}

std::size_t CountOf(std::string_view text, char c) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), c)); }

struct ManifestItem {
    std::string path;
    std::string mediaType;
    std::string properties;
};

struct Package {
    std::map<std::string, ManifestItem> manifest;  // by id
    std::vector<std::string> spine;                // ids in reading order
    std::string ncxId;
};

class EpubReader {
public:
    explicit EpubReader(std::string_view bytes) : zip_(Open(bytes)) { CheckMembers(); }

    EpubImport Import() {
        RefuseEncryptedContent();
        const Package package = ReadPackage(PackagePath());
        const std::map<std::string, std::string> labels = TableOfContents(package);
        for (const std::string& id : package.spine) ImportSpineItem(package, id, labels);
        return std::move(result_);
    }

private:
    static ZipReader Open(std::string_view bytes) {
        std::string problem;
        std::optional<ZipReader> zip = ZipReader::Open(bytes, problem);
        if (!zip) throw Refusal{"it is not a readable zip archive (" + problem + ")"};
        return std::move(*zip);
    }

    void CheckMembers() const {
        if (zip_.Count() > kEpubMostMembers) {
            throw Refusal{"it holds " + std::to_string(zip_.Count()) + " files, more than the " +
                          std::to_string(kEpubMostMembers) + " an EPUB may hold"};
        }
        std::uint64_t total = 0;
        for (std::uint64_t n = 0; n < zip_.Count(); ++n) {
            const std::string name = zip_.Name(n);
            if (!IsSafeMemberName(name)) throw Refusal{"it holds a file named \"" + name + "\", outside the book"};
            const std::uint64_t size = zip_.StatedSize(n);
            if (size > kEpubLargestMember) {
                throw Refusal{"its file " + name + " unpacks to " + std::to_string(size) + " bytes, more than the " +
                              std::to_string(kEpubLargestMember >> 20) + " MiB a file may have"};
            }
            total += size;
            if (total > kEpubLargestTotal) throw Refusal{"its files unpack to more than 1 GiB"};
        }
    }

    std::optional<std::string> ReadMember(const std::string& path) const {
        const std::optional<std::uint64_t> index = zip_.Find(path);
        if (!index) return std::nullopt;
        std::string problem;
        std::optional<std::string> bytes = zip_.Read(*index, problem);
        if (!bytes) throw Refusal{"its file " + path + " cannot be read: " + problem};
        return bytes;
    }

    XmlDocument ParseMember(const std::string& path, std::string_view bytes) const {
        std::string problem;
        std::optional<XmlDocument> document = XmlDocument::Parse(bytes, problem);
        if (!document) throw Refusal{"its file " + path + " is damaged: " + problem};
        return std::move(*document);
    }

    std::optional<XmlDocument> ParseIfPresent(const std::string& path) const {
        const std::optional<std::string> bytes = ReadMember(path);
        if (!bytes) return std::nullopt;
        return ParseMember(path, *bytes);
    }

    void RefuseEncryptedContent() const {
        const std::optional<XmlDocument> encryption = ParseIfPresent(std::string(kEncryptionPath));
        if (!encryption) return;
        ForEachElement(encryption->Root(), [](const xmlNode* element) {
            if (!IsElement(element, "EncryptedData")) return true;
            const std::optional<std::string> algorithm = Attribute(FindElement(element, "EncryptionMethod"), "Algorithm");
            if (!algorithm || std::find(std::begin(kFontObfuscations), std::end(kFontObfuscations), *algorithm) ==
                                  std::end(kFontObfuscations)) {
                throw Refusal{"its text is encrypted (DRM); only DRM-free EPUBs can be imported"};
            }
            return false;
        });
    }

    std::string PackagePath() const {
        const std::optional<XmlDocument> container = ParseIfPresent(std::string(kContainerPath));
        if (!container) throw Refusal{"it is not an EPUB: it has no " + std::string(kContainerPath)};
        std::optional<std::string> path;
        ForEachElement(container->Root(), [&path](const xmlNode* element) {
            if (!path && IsElement(element, "rootfile") && Attribute(element, "media-type") == kPackageMediaType) {
                path = Attribute(element, "full-path");
            }
            return !path;
        });
        if (!path || path->empty()) throw Refusal{"it is not an EPUB: its container names no package document"};
        return *path;
    }

    Package ReadPackage(const std::string& path) const {
        const std::optional<XmlDocument> document = ParseIfPresent(path);
        if (!document) throw Refusal{"its package document " + path + " is missing"};
        const std::string directory = DirectoryOf(path);
        Package package;
        ForEachElement(document->Root(), [&](const xmlNode* element) {
            if (IsElement(element, "item")) AddManifestItem(element, directory, package);
            if (IsElement(element, "itemref")) package.spine.push_back(Attribute(element, "idref").value_or(""));
            if (IsElement(element, "spine")) package.ncxId = Attribute(element, "toc").value_or("");
            return true;
        });
        return package;
    }

    static void AddManifestItem(const xmlNode* item, const std::string& directory, Package& package) {
        const std::optional<std::string> path = Resolve(directory, Attribute(item, "href").value_or(""));
        if (!path) return;
        package.manifest.emplace(Attribute(item, "id").value_or(""),
                                 ManifestItem{*path, Attribute(item, "media-type").value_or(""),
                                              Attribute(item, "properties").value_or("")});
    }

    // Labels of the table of contents by the member they point to; the
    // first label of a member wins.
    std::map<std::string, std::string> TableOfContents(const Package& package) const {
        std::map<std::string, std::string> labels;
        for (const auto& [id, item] : package.manifest) {
            if (HasToken(item.properties, "nav")) NavLabels(item.path, labels);
        }
        if (!labels.empty()) return labels;
        for (const auto& [id, item] : package.manifest) {
            if (id == package.ncxId || item.mediaType == kNcxMediaType) NcxLabels(item.path, labels);
        }
        return labels;
    }

    void NavLabels(const std::string& path, std::map<std::string, std::string>& labels) const {
        const std::optional<XmlDocument> nav = ParseIfPresent(path);
        if (!nav) return;
        const xmlNode* toc = nullptr;
        ForEachElement(nav->Root(), [&toc](const xmlNode* element) {
            if (!toc && IsElement(element, "nav") &&
                HasToken(Attribute(element, "type", kOpsNamespace).value_or(""), "toc")) {
                toc = element;
            }
            return !toc;
        });
        const std::string directory = DirectoryOf(path);
        ForEachElement(toc ? toc : nav->Root(), [&](const xmlNode* element) {
            if (IsElement(element, "a")) AddLabel(directory, Attribute(element, "href"), InlineText(element), labels);
            return true;
        });
    }

    void NcxLabels(const std::string& path, std::map<std::string, std::string>& labels) const {
        const std::optional<XmlDocument> ncx = ParseIfPresent(path);
        if (!ncx) return;
        const std::string directory = DirectoryOf(path);
        ForEachElement(ncx->Root(), [&](const xmlNode* element) {
            if (IsElement(element, "navPoint")) {
                const xmlNode* text = FindElement(FindElement(element, "navLabel"), "text");
                AddLabel(directory, Attribute(FindElement(element, "content"), "src"), text ? InlineText(text) : "",
                         labels);
            }
            return true;
        });
    }

    static void AddLabel(const std::string& directory, const std::optional<std::string>& href, std::string label,
                         std::map<std::string, std::string>& labels) {
        if (!href || label.empty()) return;
        if (const std::optional<std::string> path = Resolve(directory, *href)) labels.emplace(*path, std::move(label));
    }

    void ImportSpineItem(const Package& package, const std::string& id,
                         const std::map<std::string, std::string>& labels) {
        const auto item = package.manifest.find(id);
        if (item == package.manifest.end()) {
            result_.warnings.push_back(UnlistedSpineItemWarning(id));
            return;
        }
        const ManifestItem& entry = item->second;
        if (HasToken(entry.properties, "nav")) return;  // the book's own contents page
        if (entry.mediaType != kXhtmlMediaType) {
            result_.warnings.push_back(DocumentWarning(WarningKind::NotXhtml, entry.path, entry.mediaType));
            return;
        }
        const std::optional<std::string> bytes = ReadMember(entry.path);
        if (!bytes) {
            result_.warnings.push_back(DocumentWarning(WarningKind::MissingMember, entry.path));
            return;
        }
        XhtmlText text = ExtractXhtmlText(ParseMember(entry.path, *bytes));
        const auto label = labels.find(entry.path);
        AddArticle(label != labels.end() ? std::optional<std::string>(label->second) : std::nullopt, entry.path,
                   text);
    }

    void AddArticle(const std::optional<std::string>& label, const std::string& path, XhtmlText& text) {
        const bool blank = std::all_of(text.lines.begin(), text.lines.end(), [](const std::string& line) {
            return line.find_first_not_of(" \t") == std::string::npos;
        });
        if (!label && !text.firstHeading && blank) return;  // a cover picture or an empty page
        const std::string title = label ? *label : text.firstHeading ? *text.firstHeading : FileStem(path);
        if (text.opensWithHeading && *text.firstHeading == title) text.lines.erase(text.lines.begin());
        std::string content;
        for (std::size_t n = 0; n < text.lines.size(); ++n) {
            if (n > 0) content += "\r\n";
            content += text.lines[n];
        }
        Article article{Utf8ToGb18030(title), Utf8ToGb18030(content)};
        const std::size_t lost = CountOf(article.title, '?') + CountOf(article.content, '?') - CountOf(title, '?') -
                                 CountOf(content, '?');
        if (lost > 0) {
            result_.warnings.push_back(
                ArticleWarning(WarningKind::CharactersGb18030Lacks, result_.articles.Count(), title, lost));
        }
        result_.articles.Append(std::move(article));
    }

    ZipReader zip_;
    EpubImport result_;
};

}  // namespace

bool LooksLikeZip(std::string_view bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) || bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

EpubImport ImportEpub(std::string_view bytes) {
    try {
        return EpubReader(bytes).Import();
    } catch (const Refusal& refusal) {
        EpubImport refused;
        refused.problem = refusal.problem;
        return refused;
    }
}

}  // namespace qob
