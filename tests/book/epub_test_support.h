// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qob::test {

// A zip archive of the members in order; "mimetype" is stored, the rest
// compressed.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& members);

// Makes the archive claim `size` bytes for the member once unpacked, in its
// local header and its central directory alike, as a zip bomb does.
std::string WithStatedSize(std::string archive, const std::string& member, std::uint32_t size);

// An XHTML document with `body` as the inside of its body element.
std::string Xhtml(const std::string& body, const std::string& head = "<title>t</title>");

// An EPUB as reading software makes them: its package in OEBPS/, the
// documents in reading order, the table of contents in an NCX (EPUB 2),
// a navigation document (EPUB 3) or none. Members may be added or
// replaced before it is zipped.
class EpubBuilder {
public:
    enum class Contents { None, Ncx, Nav };

    // `path` under OEBPS/ as the links spell it ("%20" for a space), with
    // its table of contents label (none when empty).
    EpubBuilder& Document(const std::string& path, const std::string& xhtml, const std::string& label = "");
    EpubBuilder& WithContents(Contents contents);
    EpubBuilder& Member(const std::string& name, const std::string& bytes);
    std::string Zip() const;

private:
    struct Entry {
        std::string path;
        std::string label;
    };
    std::string Package() const;
    std::string Ncx() const;
    std::string Nav() const;

    std::vector<Entry> documents_;
    std::map<std::string, std::string> members_;
    Contents contents_ = Contents::Ncx;
};

}  // namespace qob::test
