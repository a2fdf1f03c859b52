// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the fuzz targets: books made by the book writer
// and damaged copies of them, command lines and texts.
//   qob-fuzz-seeds DIR   fills DIR/read_book, DIR/command_line, DIR/codec,
//                        DIR/epub_import
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "book_file.h"
#include "epub_export.h"
#include "exports.h"
#include "zip_archive.h"

namespace {

namespace fs = std::filesystem;

using qob::Article;
using qob::ArticleList;

// The GB18030 texts shared by the book, command-line, codec and EPUB seeds.
const std::string kZhongWen = "\xD6\xD0\xCE\xC4";           // 中文, GB18030
const std::string kFourByteChar = "\x95\x32\x82\x36";        // U+20000, GB18030
// Bytes that do not form GB18030 codes, so seeds reach the codec's handling of bad input.
const std::string kNotGb18030 = "\x81\x20\xFF\x80";
constexpr qob::BookKey kKey = 123456789;

ArticleList List(const std::vector<Article>& articles) {
    ArticleList list;
    for (const Article& article : articles) list.Append(article);
    return list;
}

// A path that cannot be opened yields an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Throws when the stream fails, so a seed that was not written stops the run with a message from
// main.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Little-endian, two's complement: 3 gives 03 00 00 00 and -1 gives FF FF FF FF.
std::string Le32(std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
            static_cast<char>(bits >> 24)};
}

// Goes through the real book writer and reads the bytes back; every call reuses one scratch file,
// which is read before the next call overwrites it.
std::string Book(const ArticleList& articles, const fs::path& scratch, qob::BookKey key = kKey) {
    if (qob::WriteBookWithKey(scratch.string(), articles, key) != qob::WriteOutcome::Ok) {
        throw std::runtime_error("cannot write a seed book");
    }
    return ReadFile(scratch);
}

// Overwrites exactly four bytes at the offset in a copy; an offset past the end throws
// std::out_of_range.
std::string WithNumberAt(std::string bytes, std::size_t offset, std::int32_t number) {
    return bytes.replace(offset, 4, Le32(number));
}

void WriteBookSeeds(const fs::path& dir) {
    const fs::path scratch = dir / "scratch";
    const ArticleList two = List({{"first", "one\r\ntwo"}, {kZhongWen, kZhongWen + "\r\n" + kFourByteChar}});
    const std::string whole = Book(two, scratch);
    // The magic "qob" takes 3 bytes, the count 4 at offset 3 and the key 4 at offset 7, so the
    // first title's length starts at 3 + 4 + 4 = 11.
    const std::size_t firstLength = 11;  // the first title's length field
    // The cut points land inside each header field: 5 is two bytes into the count (3 to 6), 9
    // inside the key (7 to 10), 13 inside the first length (11 to 14), and 18 past that length
    // into the title; "count-one-more" announces 3 articles where 2 are stored.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"empty", Book({}, scratch)},
        {"magic-only", "qob"},
        {"two-articles", whole},
        {"empty-texts", Book(List({{"", ""}, {"", ""}}), scratch)},
        {"not-gb18030", Book(List({{kNotGb18030, "x" + kNotGb18030}}), scratch)},
        {"negative-key", Book(two, scratch, -123456789)},
        {"cut-in-count", whole.substr(0, 5)},
        {"cut-in-key", whole.substr(0, 9)},
        {"cut-in-length", whole.substr(0, 13)},
        {"cut-in-text", whole.substr(0, 18)},
        {"cut-last-byte", whole.substr(0, whole.size() - 1)},
        {"count-minus-one", WithNumberAt(whole, 3, -1)},
        {"count-largest", WithNumberAt(whole, 3, INT_MAX)},
        {"count-one-more", WithNumberAt(whole, 3, 3)},
        {"length-largest", WithNumberAt(whole, firstLength, INT_MAX)},
        {"length-negative", WithNumberAt(whole, firstLength, -1)},
        {"trailing-bytes", whole + "trailing"},
        {"upper-case-magic", "QOB" + whole.substr(3)},
    };
    for (const auto& [name, bytes] : seeds) WriteFile(dir / name, bytes);
    if (qob::WriteRux((dir / "rux-export").string(), two) != qob::WriteOutcome::Ok) {
        throw std::runtime_error("cannot write the rux seed");
    }
    // Removed so the scratch book does not stay behind as an extra seed.
    fs::remove(scratch);
}

// Quoting edge cases: spaces in quotes, an unclosed quote, doubled quotes, control bytes, and a
// trailing lead byte with no second byte.
void WriteCommandLineSeeds(const fs::path& dir) {
    const std::vector<std::string> lines = {
        "qob.exe D:\\books\\a.qob",
        "\"C:\\Program Files\\qob.exe\" \"D:\\my books\\" + kZhongWen + ".qob\" second",
        "qob.exe \"unbalanced quote",
        "qob.exe a\"b c\"\"\"d",
        "qob.exe \t\x01 x\x1f y",
        "qob.exe " + kZhongWen + "\xB4",
        "\"qob.exe",
        std::string("qob.exe a\0b", 11),
    };
    int n = 0;
    for (const std::string& line : lines) WriteFile(dir / ("line-" + std::to_string(++n)), line);
}

// A lone lead byte at the end, a bare LF among CRLF, a lone CR, a four-byte code next to a
// two-byte one for the same character, and a private-use character.
void WriteCodecSeeds(const fs::path& dir) {
    const std::vector<std::string> texts = {
        kZhongWen + "\r\n" + kFourByteChar + "abc\r\n",
        kNotGb18030 + kZhongWen.substr(0, 1),
        "\xE4\xB8\xAD\xE6\x96\x87\n\xF0\xA0\x80\x80 utf-8\r\n",
        "\r\r\n\n\r",
        "\x95\x32\x90\x31\xFE\x51",
        "private use \xEE\xA1\x95 that GB18030 lacks",
    };
    int n = 0;
    for (const std::string& text : texts) WriteFile(dir / ("text-" + std::to_string(++n)), text);
}

// The archive's members in the fuzz target's own list form, which it zips
// itself, so that mutations reach the XML instead of breaking checksums.
std::string MemberList(const std::string& archive) {
    // Same layout that ZippedMemberList parses; value() throws if a member cannot be read, and
    // main reports it as a std::exception.
    std::string problem;
    const std::optional<qob::ZipReader> zip = qob::ZipReader::Open(archive, problem);
    if (!zip) throw std::runtime_error("cannot read the epub seed: " + problem);
    std::string list = "members";
    for (std::uint64_t n = 0; n < zip->Count(); ++n) {
        list += "\n@@ " + zip->Name(n) + "\n";
        list += zip->Read(n, problem).value();
    }
    return list;
}

// EPUBs as our own exporter writes them, one cut short, and their members
// as lists.
void WriteEpubSeeds(const fs::path& dir) {
    // The last book has an empty title, so the import target reads it but skips exporting it
    // again.
    const std::vector<std::pair<std::string, ArticleList>> books = {
        {"empty", {}},
        {"two-articles", List({{"first", "one\r\n\r\n  two"}, {kZhongWen, kZhongWen + "\r\n" + kFourByteChar}})},
        {"markup-and-bad-bytes", List({{"<&\"'>", "a < b & c\r\n\x01"}, {"", kNotGb18030}})},
    };
    for (const auto& [name, articles] : books) {
        if (qob::ExportEpub((dir / name).string(), name, articles).outcome != qob::WriteOutcome::Ok) {
            throw std::runtime_error("cannot write the epub seed " + name);
        }
    }
    const std::string whole = ReadFile(dir / "two-articles");
    // Half the archive, e.g. 1000 of 2000 bytes, so its end is missing.
    WriteFile(dir / "cut-short", whole.substr(0, whole.size() / 2));
    WriteFile(dir / "two-articles-members", MemberList(whole));
    WriteFile(dir / "markup-and-bad-bytes-members", MemberList(ReadFile(dir / "markup-and-bad-bytes")));
}

}  // namespace

// Exits 2 on wrong usage, 1 when any seed fails to be written, 0 when every directory is filled.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qob-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        const fs::path root = argv[1];
        // create_directories does nothing for a directory that already exists, so a second run
        // overwrites the same seeds.
        for (const char* target : {"read_book", "command_line", "codec", "epub_import"}) fs::create_directories(root / target);
        WriteBookSeeds(root / "read_book");
        WriteCommandLineSeeds(root / "command_line");
        WriteCodecSeeds(root / "codec");
        WriteEpubSeeds(root / "epub_import");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qob-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
