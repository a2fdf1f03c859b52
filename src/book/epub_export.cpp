// SPDX-License-Identifier: GPL-3.0-or-later
#include "epub_export.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "codec.h"
#include "readable_text.h"
#include "safe_file.h"
#include "zip_archive.h"

namespace qob {

namespace {

// Stored uncompressed as the archive's first member, as EPUB readers expect.
constexpr std::string_view kMimetype = "application/epub+zip";
// Every member but mimetype and container.xml lives under this folder; kContainer and the package
// path must both use it.
constexpr std::string_view kFolder = "EPUB/";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The namespace of the name-based identifiers of qob books.
constexpr std::array<std::uint8_t, 16> kIdentifierNamespace{0xf2, 0x23, 0x7d, 0x04, 0x8f, 0x02, 0x44, 0x0c,
                                                            0xa7, 0xae, 0xdb, 0x6e, 0x85, 0xa8, 0x51, 0x53};

// The rootfile path must match folder + "package.opf", which ExportEpub writes.
constexpr std::string_view kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n"
    "<rootfile full-path=\"EPUB/package.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "</rootfiles>\n"
    "</container>\n";

// Lines keep their spaces and a blank line keeps its height, as in the book.
constexpr std::string_view kStyle =
    "p { margin: 0; min-height: 1em; white-space: pre-wrap; }\n"
    "h1 { font-size: 1.4em; margin: 0 0 1em; }\n";

// Ends inside the open title element; callers append an escaped title and close the element
// themselves.
constexpr std::string_view kXhtmlOpening =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "xml:lang=\"zh-CN\" lang=\"zh-CN\">\n"
    "<head>\n<title>";

// What went wrong while an article's texts were made ready.
enum Trouble : std::uint8_t { kUndecodable = 1, kControlCharacters = 2 };

// Control bytes and markup characters need work. 0xEF is here only because it leads U+FFFE and
// U+FFFF in UTF-8; every other byte of 0x80 or above passes through unchanged.
bool IsXmlSpecial(unsigned char c) { return c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"' || c == 0xEF; }

// U+FFFE and U+FFFF, which XML cannot hold.
bool IsNonCharacterAt(std::string_view text, std::size_t n) {
    // Both bytes after the 0xEF must be present: EF BF BE and EF BF BF match, while EF BF at the
    // very end does not.
    return text.substr(n, 2) == "\xEF\xBF" && n + 2 < text.size() &&
           (text[n + 2] == '\xBE' || text[n + 2] == '\xBF');
}

// Escapes text for XML content and attribute values; characters that XML
// cannot hold become U+FFFD and are reported in `trouble`.
void AppendEscaped(std::string& out, std::string_view text, std::uint8_t& trouble) {
    // `plain` marks the start of the run not yet copied, so ordinary text is appended in whole
    // runs rather than byte by byte.
    std::size_t plain = 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const auto c = static_cast<unsigned char>(text[n]);
        if (!IsXmlSpecial(c)) continue;
        out.append(text, plain, n - plain);
        plain = n + 1;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t':
        case '\n':
        // Tab, newline and carriage return are legal in XML and are kept as they are.
        case '\r': out += static_cast<char>(c); break;
        case 0xEF:
            if (IsNonCharacterAt(text, n)) {
                out += kReplacement;
                trouble |= kControlCharacters;
                // Skips the three bytes of the non-character, so the loop's ++n lands on the byte
                // after it.
                plain = n + 3;
                n += 2;
            } else {
                // Keeps the ordinary 0xEF byte in the next run, undoing the plain = n + 1 above.
                plain = n;
            }
            break;
        default:
            // Any other byte below 0x20 becomes U+FFFD and marks the chapter.
            out += kReplacement;
            trouble |= kControlCharacters;
        }
    }
    // Copies the run after the last special byte, or the whole text when it held none.
    out.append(text, plain);
}

std::string Escaped(std::string_view text, std::uint8_t& trouble) {
    std::string out;
    out.reserve(text.size() + 16);
    AppendEscaped(out, text, trouble);
    return out;
}

// Built by appending: GCC 12 warns wrongly on "literal" + std::string&&.
std::string Numbered(std::string_view prefix, std::size_t number, std::string_view suffix = {}) {
    std::string text(prefix);
    text += std::to_string(number);
    text += suffix;
    return text;
}

std::string Trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed; a text made only of them gives an empty string.
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1));
}

// A table of contents entry needs text: an article without a title is
// listed by its number, "第N篇" as the custom export heads it.
std::string Label(std::string_view utf8Title, std::size_t position) {
    std::string label = Trimmed(OneLineTitle(utf8Title));
    // Position 0 with a blank title gives "第1篇".
    if (label.empty()) label = Numbered("第", position + 1, "篇");
    return label;
}

// Counted from 1: position 0 gives id "c1" and file "c1.xhtml". The manifest, spine, nav and NCX
// all use these two functions, so their names stay in step.
std::string ChapterId(std::size_t position) { return Numbered("c", position + 1); }
std::string ChapterFile(std::size_t position) { return Numbered("c", position + 1, ".xhtml"); }

struct Chapter {
    std::string escapedLabel;
    std::string utf8Title;  // for warnings
    // Bit flags from Trouble, gathered while the title and later the content are readied.
    std::uint8_t trouble = 0;
};

std::string ChapterDocument(const Chapter& chapter, std::string_view content, std::uint8_t& trouble) {
    std::string page;
    // Reserves room for the content plus about an eighth for markup and escapes, plus the page
    // frame.
    page.reserve(content.size() + content.size() / 8 + 512);
    page += kXhtmlOpening;
    page += chapter.escapedLabel;
    page += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n<body>\n<h1>";
    page += chapter.escapedLabel;
    page += "</h1>\n";
    // One paragraph per line; "\r\n", "\n" and a lone "\r" end a line.
    std::size_t begin = 0;
    // The bound n == size closes the last line. "a\r\nb" gives <p>a</p> then <p>b</p>; "a\n" gives
    // <p>a</p> and an empty final <p></p>. Empty content gives no paragraph at all.
    for (std::size_t n = 0; n <= content.size() && !content.empty(); ++n) {
        if (n < content.size() && content[n] != '\r' && content[n] != '\n') continue;
        page += "<p>";
        AppendEscaped(page, content.substr(begin, n - begin), trouble);
        page += "</p>\n";
        // Steps over the "\n" of a "\r\n" pair so that the pair ends one line, not two.
        if (n + 1 < content.size() && content[n] == '\r' && content[n + 1] == '\n') ++n;
        begin = n + 1;
    }
    page += "</body>\n</html>\n";
    return page;
}

std::string NavDocument(const std::string& escapedBookTitle, const std::vector<Chapter>& chapters) {
    std::string nav(kXhtmlOpening);
    nav += escapedBookTitle;
    nav += "</title>\n</head>\n<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>";
    nav += escapedBookTitle;
    nav += "</h1>\n<ol>\n";
    for (std::size_t n = 0; n < chapters.size(); ++n) {
        // Link targets are the same ChapterFile names that ExportEpub writes, in article order.
        nav += "<li><a href=\"" + ChapterFile(n) + "\">" + chapters[n].escapedLabel + "</a></li>\n";
    }
    // An empty book still needs an entry: the contents page itself.
    if (chapters.empty()) nav += "<li><a href=\"nav.xhtml\">" + escapedBookTitle + "</a></li>\n";
    nav += "</ol>\n</nav>\n</body>\n</html>\n";
    return nav;
}

std::string NcxDocument(const std::string& identifier, const std::string& escapedBookTitle,
                        const std::vector<Chapter>& chapters) {
    // dtb:uid repeats the package's dc:identifier, so both documents name the same book.
    std::string ncx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh-CN\">\n"
        "<head>\n<meta name=\"dtb:uid\" content=\"" + identifier + "\"/>\n"
        "<meta name=\"dtb:depth\" content=\"1\"/>\n"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n"
        "</head>\n<docTitle><text>" + escapedBookTitle + "</text></docTitle>\n<navMap>\n";
    // playOrder and the id suffix both come from `number`, which starts at 1.
    const auto point = [&ncx](std::size_t number, const std::string& label, const std::string& file) {
        const std::string order = std::to_string(number);
        ncx += "<navPoint id=\"p" + order + "\" playOrder=\"" + order + "\"><navLabel><text>" + label +
               "</text></navLabel><content src=\"" + file + "\"/></navPoint>\n";
    };
    for (std::size_t n = 0; n < chapters.size(); ++n) point(n + 1, chapters[n].escapedLabel, ChapterFile(n));
    // As in the nav, an empty book points at the contents page itself.
    if (chapters.empty()) point(1, escapedBookTitle, "nav.xhtml");
    ncx += "</navMap>\n</ncx>\n";
    return ncx;
}

// Formats in UTC with a trailing Z; the formatted result is 20 characters, within the 32-byte
// buffer.
std::string Timestamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string PackageDocument(const std::string& identifier, const std::string& escapedBookTitle,
                            std::size_t chapterCount, std::time_t modified) {
    std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" "
        "xml:lang=\"zh-CN\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"book-id\">" + identifier + "</dc:identifier>\n"
        "<dc:title>" + escapedBookTitle + "</dc:title>\n"
        "<dc:language>zh-CN</dc:language>\n"
        "<meta property=\"dcterms:modified\">" + Timestamp(modified) + "</meta>\n"
        "</metadata>\n<manifest>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    // Manifest ids and hrefs come from ChapterId and ChapterFile, which the spine below refers to.
    for (std::size_t n = 0; n < chapterCount; ++n) {
        opf += "<item id=\"" + ChapterId(n) + "\" href=\"" + ChapterFile(n) +
               "\" media-type=\"application/xhtml+xml\"/>\n";
    }
    opf += "</manifest>\n<spine toc=\"ncx\">\n";
    for (std::size_t n = 0; n < chapterCount; ++n) opf += "<itemref idref=\"" + ChapterId(n) + "\"/>\n";
    // Without chapters the spine would be empty, so it names the nav page instead.
    if (chapterCount == 0) opf += "<itemref idref=\"nav\"/>\n";
    opf += "</spine>\n</package>\n";
    return opf;
}

// Only the titles are decoded here; contents are decoded later, one at a time, when each chapter
// page is made.
std::vector<Chapter> Chapters(const ArticleList& articles) {
    std::vector<Chapter> chapters(articles.Count());
    for (std::size_t n = 0; n < articles.Count(); ++n) {
        const ReadableText title = ToReadableUtf8(articles.At(n).title);
        Chapter& chapter = chapters[n];
        chapter.utf8Title = title.utf8;
        if (title.hadUndecodableBytes) chapter.trouble |= kUndecodable;
        // The label is escaped after the numbered fallback is chosen, so either kind of label goes
        // through the same escaping and trouble reporting.
        chapter.escapedLabel = Escaped(Label(title.utf8, n), chapter.trouble);
    }
    return chapters;
}

// Each article gives at most two warnings, the undecodable one before the control-character one.
std::vector<ConversionWarning> Warnings(const std::vector<Chapter>& chapters) {
    std::vector<ConversionWarning> warnings;
    for (std::size_t n = 0; n < chapters.size(); ++n) {
        if (chapters[n].trouble & kUndecodable) {
            warnings.push_back(ArticleWarning(WarningKind::UndecodableBytes, n, chapters[n].utf8Title));
        }
        if (chapters[n].trouble & kControlCharacters) {
            warnings.push_back(ArticleWarning(WarningKind::ControlCharacters, n, chapters[n].utf8Title));
        }
    }
    return warnings;
}

// A file name that is not UTF-8 most likely came from a Chinese Windows.
std::string BookTitle(std::string_view bookName) {
    // When the trimmed name is empty, the book is titled "qob".
    std::string title = Trimmed(OneLineTitle(IsValidUtf8(bookName) ? std::string(bookName) : Gb18030ToUtf8(bookName)));
    return title.empty() ? "qob" : title;
}

// Uses the first 16 digest bytes. Dashes go before bytes 4, 6, 8 and 10, giving the 8-4-4-4-12 hex
// groups.
std::string FormatUuid(const std::uint8_t* bytes) {
    std::string text;
    char hex[3];
    for (int n = 0; n < 16; ++n) {
        if (n == 4 || n == 6 || n == 8 || n == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[n]);
        text += hex;
    }
    return text;
}

// The 4-byte little-endian length before the bytes keeps boundaries apart: titles "ab" + "c" and
// "a" + "bc" hash differently.
void HashCounted(EVP_MD_CTX* hash, std::string_view text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    const std::uint8_t length[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                    static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
    EVP_DigestUpdate(hash, length, sizeof length);
    EVP_DigestUpdate(hash, text.data(), text.size());
}

}  // namespace

std::string BookIdentifier(const ArticleList& articles) {
    // RFC 4122 version 5: SHA-1 of the namespace and the name, which here is
    // every title and content as a counted field, in book order.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::uint8_t digest[EVP_MAX_MD_SIZE] = {};
    if (hash && EVP_DigestInit_ex(hash.get(), EVP_sha1(), nullptr) == 1) {
        EVP_DigestUpdate(hash.get(), kIdentifierNamespace.data(), kIdentifierNamespace.size());
        for (std::size_t n = 0; n < articles.Count(); ++n) {
            HashCounted(hash.get(), articles.At(n).title);
            HashCounted(hash.get(), articles.At(n).content);
        }
        EVP_DigestFinal_ex(hash.get(), digest, nullptr);
    }
    // Sets the high nibble to 5 for a name-based SHA-1 identifier, and the top two bits of byte 8
    // to the 10 variant.
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x50);
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);
    return "urn:uuid:" + FormatUuid(digest);
}

ExportReport ExportEpub(const std::string& path, std::string_view bookName, const ArticleList& articles) {
    return ExportEpub(WriteTarget{path}, bookName, articles);
}

ExportReport ExportEpub(const WriteTarget& target, std::string_view bookName, const ArticleList& articles) {
    SafeFileWriter file(target);
    // Returns before anything is built when the target cannot be opened.
    if (!file.IsOpen()) return {WriteOutcome::CannotCreate, {}, file.Error()};
    // One moment serves as the archive entries' time and as the dcterms:modified stamp.
    const std::time_t now = std::time(nullptr);
    const std::string identifier = BookIdentifier(articles);
    std::uint8_t titleTrouble = 0;  // the book's name is the user's, not an article's
    const std::string bookTitle = Escaped(BookTitle(bookName), titleTrouble);
    std::vector<Chapter> chapters = Chapters(articles);

    ZipWriter zip(now);
    // The mimetype member goes in first and uncompressed, before container.xml and the rest.
    zip.AddStored("mimetype", kMimetype);
    zip.AddCompressed("META-INF/container.xml", std::string(kContainer));
    const std::string folder(kFolder);
    zip.AddCompressed(folder + "package.opf", PackageDocument(identifier, bookTitle, chapters.size(), now));
    zip.AddCompressed(folder + "nav.xhtml", NavDocument(bookTitle, chapters));
    zip.AddCompressed(folder + "toc.ncx", NcxDocument(identifier, bookTitle, chapters));
    zip.AddCompressed(folder + "style.css", std::string(kStyle));
    for (std::size_t n = 0; n < chapters.size(); ++n) {
        // The lambda captures `chapters` by reference and adds content trouble to its chapter when
        // it makes the page.
        zip.AddMade(folder + ChapterFile(n), [&chapters, &articles, n] {
            Chapter& chapter = chapters[n];
            const ReadableText content = DecodeBookText(articles.At(n).content);
            if (content.hadUndecodableBytes) chapter.trouble |= kUndecodable;
            return ChapterDocument(chapter, content.utf8, chapter.trouble);
        });
    }
    // On failure the report carries no warnings, only the file's error.
    if (!zip.Finish([&file](std::string_view piece) { file.Append(piece.data(), piece.size()); }) ||
        !file.Commit()) {
        return {WriteOutcome::CannotCreate, {}, file.Error()};
    }
    // Warnings are read only after Finish, so they include trouble that the chapter lambdas added
    // while making their pages.
    return {WriteOutcome::Ok, Warnings(chapters), {}};
}

}  // namespace qob
