// SPDX-License-Identifier: GPL-3.0-or-later
#include "epub_test_support.h"

#include <stdexcept>

#include "zip_archive.h"

namespace qob::test {

namespace {

void PutLe32(std::string& bytes, std::size_t offset, std::uint32_t number) {
    for (int n = 0; n < 4; ++n) bytes[offset + n] = static_cast<char>(number >> (8 * n));
}

// Offsets of the headers' fields, from the zip file format.
constexpr std::size_t kLocalSizeField = 22;
constexpr std::size_t kLocalName = 30;
constexpr std::size_t kCentralSizeField = 24;
constexpr std::size_t kCentralName = 46;

void PatchHeaders(std::string& archive, std::string_view signature, std::size_t nameOffset, std::size_t sizeField,
                  const std::string& member, std::uint32_t size) {
    for (std::size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 1)) {
        if (archive.compare(at + nameOffset, member.size(), member) == 0) {
            PutLe32(archive, at + sizeField, size);
            return;
        }
    }
    throw std::runtime_error("no header for " + member);
}

}  // namespace

std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& members) {
    ZipWriter zip(0);
    for (const auto& [name, bytes] : members) {
        if (name == "mimetype") {
            zip.AddStored(name, bytes);
        } else {
            zip.AddCompressed(name, bytes);
        }
    }
    std::string archive;
    if (!zip.Finish([&archive](std::string_view piece) { archive += piece; })) {
        throw std::runtime_error("cannot make a zip archive");
    }
    return archive;
}

std::string WithStatedSize(std::string archive, const std::string& member, std::uint32_t size) {
    PatchHeaders(archive, std::string_view("PK\x03\x04", 4), kLocalName, kLocalSizeField, member, size);
    PatchHeaders(archive, std::string_view("PK\x01\x02", 4), kCentralName, kCentralSizeField, member, size);
    return archive;
}

std::string Xhtml(const std::string& body, const std::string& head) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n" +
           head + "\n</head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

EpubBuilder& EpubBuilder::Document(const std::string& path, const std::string& xhtml, const std::string& label) {
    documents_.push_back({path, label});
    std::string name = "OEBPS/";
    for (std::size_t n = 0; n < path.size(); ++n) {
        const bool space = path.compare(n, 3, "%20") == 0;
        name += space ? ' ' : path[n];
        if (space) n += 2;
    }
    members_[name] = xhtml;
    return *this;
}

EpubBuilder& EpubBuilder::WithContents(Contents contents) {
    contents_ = contents;
    return *this;
}

EpubBuilder& EpubBuilder::Member(const std::string& name, const std::string& bytes) {
    members_[name] = bytes;
    return *this;
}

std::string EpubBuilder::Package() const {
    std::string manifest;
    std::string spine;
    for (std::size_t n = 0; n < documents_.size(); ++n) {
        std::string id = "d";
        id += std::to_string(n);
        manifest += "<item id=\"" + id + "\" href=\"" + documents_[n].path +
                    "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
    }
    if (contents_ == Contents::Ncx) manifest += "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
    if (contents_ == Contents::Nav) {
        manifest += "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"id\">\n"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Book</dc:title></metadata>\n"
           "<manifest>\n" + manifest + "</manifest>\n<spine toc=\"ncx\">\n" + spine + "</spine>\n</package>\n";
}

std::string EpubBuilder::Ncx() const {
    std::string points;
    for (std::size_t n = 0; n < documents_.size(); ++n) {
        if (documents_[n].label.empty()) continue;
        points += std::string("<navPoint id=\"p") + std::to_string(n) + "\"><navLabel><text>" + documents_[n].label +
                  "</text></navLabel><content src=\"" + documents_[n].path + "#start\"/></navPoint>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
           "<navMap>\n" + points + "</navMap>\n</ncx>\n";
}

std::string EpubBuilder::Nav() const {
    std::string items;
    for (const Entry& document : documents_) {
        if (!document.label.empty()) items += "<li><a href=\"" + document.path + "\">" + document.label + "</a></li>\n";
    }
    return Xhtml("<nav xmlns:epub=\"http://www.idpf.org/2007/ops\" epub:type=\"toc\"><ol>\n" + items + "</ol></nav>");
}

std::string EpubBuilder::Zip() const {
    std::map<std::string, std::string> members = members_;
    members.emplace("META-INF/container.xml",
                    "<?xml version=\"1.0\"?>\n"
                    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
                    "media-type=\"application/oebps-package+xml\"/></rootfiles>\n</container>\n");
    members.emplace("OEBPS/content.opf", Package());
    if (contents_ == Contents::Ncx) members.emplace("OEBPS/toc.ncx", Ncx());
    if (contents_ == Contents::Nav) members.emplace("OEBPS/nav.xhtml", Nav());
    std::vector<std::pair<std::string, std::string>> ordered{{"mimetype", "application/epub+zip"}};
    ordered.insert(ordered.end(), members.begin(), members.end());
    return ZipOf(ordered);
}

}  // namespace qob::test
