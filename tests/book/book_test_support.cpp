// SPDX-License-Identifier: GPL-3.0-or-later
#include "book_test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <algorithm>

#include <cstdlib>

#include "rc4.h"

namespace qob::test {

TempDir::TempDir() {
    // mkdtemp replaces the six X in place and creates the directory, so the pattern must be a
    // writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "qob-book-test-XXXXXX").string();
    // Throwing here stops the test before any path is built on an empty name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports failure instead of throwing, so the destructor does not
    // throw when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::EntriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    // trunc drops the old contents, so a shorter write leaves no old bytes behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(std::int32_t number) {
    // Shifting the unsigned value keeps the two's-complement bytes: -1 gives four FF bytes, and
    // 12345 gives 39 30 00 00.
    const auto bits = static_cast<std::uint32_t>(number);
    return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
            static_cast<char>(bits >> 24)};
}

std::string EncipheredField(std::string_view keyText, std::string_view plain) {
    std::string bytes(plain);
    // A new Rc4 for each call starts every field from the beginning of the keystream.
    Rc4(keyText).Apply(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return Le32(static_cast<std::int32_t>(bytes.size())) + bytes;
}

std::string BookBytes(std::int32_t count, std::int32_t key, const std::vector<Article>& articles) {
    const std::string keyText = std::to_string(key);
    // count is written as given, not taken from articles.size(), so a header can announce more or
    // fewer articles than follow it.
    std::string bytes = "qob" + Le32(count) + Le32(key);
    for (const Article& article : articles) {
        bytes += EncipheredField(keyText, article.title);
        bytes += EncipheredField(keyText, article.content);
    }
    return bytes;
}

ArticleList MakeList(const std::vector<Article>& articles) {
    ArticleList list;
    for (const Article& article : articles) list.Append(article);
    return list;
}

}  // namespace qob::test
