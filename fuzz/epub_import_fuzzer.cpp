// SPDX-License-Identifier: GPL-3.0-or-later
// ImportEpub on arbitrary bytes. Besides not crashing or hanging, for every
// input:
// - a refused file gives a reason and no articles; an imported one no reason;
// - no article text holds a NUL byte, and every line break is "\r\n";
// - the heap stays within a bound set by the input's size, never by the
//   sizes the archive claims;
// - a book that came in with titles goes out as an EPUB and comes in again
//   as the same articles.
// An input that starts with "members\n" is a list of archive members (see
// MemberList), zipped here: mutated XML then reaches the parser instead of
// failing the archive's checksums.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "codec.h"
#include "epub_export.h"
#include "epub_import.h"
#include "fuzz_check.h"
#include "heap_meter.h"
#include "zip_archive.h"

namespace {

using qob::ArticleList;
using qob::EpubImport;

// Deflate expands a byte at most about a thousandfold; the parsed XML and
// the converted copies of a text take a few times more than the text.
constexpr std::size_t kFixedHeapBytes = 4u << 20;
constexpr std::size_t kHeapBytesPerInputByte = 8 * 1032;

std::string epubPath;

std::string WorkDirectory() {
    const char* chosen = std::getenv("QOB_FUZZ_DIR");
    if (chosen != nullptr) return chosen;
    struct stat info {};
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return "/tmp";
}

void RemoveWorkFiles() {
    ::unlink(epubPath.c_str());
    ::rmdir(epubPath.substr(0, epubPath.rfind('/')).c_str());
}

void CheckTexts(const ArticleList& articles) {
    for (std::size_t n = 0; n < articles.Count(); ++n) {
        for (const std::string_view text : {articles.Title(n), articles.Content(n)}) {
            FUZZ_CHECK(text.find('\0') == std::string_view::npos);
            FUZZ_CHECK(qob::LfToCrlf(std::string(text)) == text);
        }
    }
}

bool AllTitled(const ArticleList& articles) {
    for (std::size_t n = 0; n < articles.Count(); ++n) {
        if (articles.Title(n).empty()) return false;
    }
    return true;
}

void CheckExportedAgain(const ArticleList& articles) {
    if (articles.Empty() || !AllTitled(articles)) return;
    FUZZ_CHECK(qob::ExportEpub(epubPath, "fuzz", articles).outcome == qob::WriteOutcome::Ok);
    std::ifstream in(epubPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const EpubImport again = qob::ImportEpub(bytes);
    FUZZ_CHECK(again.Ok());
    FUZZ_CHECK(again.articles == articles);
}

// "members\n", then for each member "@@ NAME\n" and its bytes up to the
// next "\n@@ ".
std::optional<std::string> ZippedMemberList(std::string_view input) {
    constexpr std::string_view kOpening = "members\n@@ ";
    constexpr std::string_view kSeparator = "\n@@ ";
    if (!input.starts_with(kOpening)) return std::nullopt;
    input.remove_prefix(kOpening.size());
    qob::ZipWriter zip(0);
    while (!input.empty()) {
        const std::size_t nameEnd = std::min(input.find('\n'), input.size());
        const std::string name(input.substr(0, nameEnd));
        input.remove_prefix(std::min(nameEnd + 1, input.size()));
        const std::size_t end = std::min(input.find(kSeparator), input.size());
        zip.AddStored(name, input.substr(0, end));
        input.remove_prefix(std::min(end + kSeparator.size(), input.size()));
    }
    std::string archive;
    if (!zip.Finish([&archive](std::string_view piece) { archive += piece; })) return std::nullopt;
    return archive;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string directory = WorkDirectory() + "/qob-fuzz-XXXXXX";
    FUZZ_CHECK(::mkdtemp(directory.data()) != nullptr);
    epubPath = directory + "/book.epub";
    std::atexit(RemoveWorkFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> zipped = ZippedMemberList(input);
    const std::string_view bytes = zipped ? std::string_view(*zipped) : input;
    EpubImport imported;
    {
        qob::fuzz::HeapMeter meter;
        imported = qob::ImportEpub(bytes);
        FUZZ_CHECK(meter.PeakBytes() <= kFixedHeapBytes + kHeapBytesPerInputByte * size);
    }
    FUZZ_CHECK(imported.Ok() || imported.articles.Empty());
    CheckTexts(imported.articles);
    if (imported.Ok()) CheckExportedAgain(imported.articles);
    return 0;
}
