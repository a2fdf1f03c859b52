// SPDX-License-Identifier: GPL-3.0-or-later
#include "counted_layout.h"

#include <cstdint>
#include <limits>

#include "keystream.h"
#include "safe_file.h"

namespace qob {

namespace {

// Counts and lengths are written as signed 32-bit numbers, so nothing may exceed the largest one:
// 2147483647.
constexpr std::size_t kLargestField = std::numeric_limits<std::int32_t>::max();

// Checks every title and content before any byte is written, so a list that does not fit leaves no
// partial file behind.
bool FitsCountedLayout(const ArticleList& articles) {
    if (articles.Count() > kLargestField) return false;
    for (const ArticleView article : articles) {
        if (article.title.size() > kLargestField || article.content.size() > kLargestField) {
            return false;
        }
    }
    return true;
}

// Least significant byte first: 300 is written as 2C 01 00 00. A negative number keeps its
// two's-complement bits through the unsigned cast.
void AppendNumber(SafeFileWriter& file, std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits),
        static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16),
        static_cast<std::uint8_t>(bits >> 24),
    };
    file.Append(bytes, sizeof bytes);
}

// The length is written in plain form even when the bytes are enciphered. Begin is told each
// field's length before that field's bytes pass through Xor, and the titles and contents go
// through one shared keystream in file order.
void AppendField(SafeFileWriter& file, std::string_view text, SharedKeystream* keystream) {
    AppendNumber(file, static_cast<std::int32_t>(text.size()));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (keystream == nullptr) {
        file.Append(bytes, text.size());
        return;
    }
    auto field = keystream->Begin(text.size());
    file.AppendThrough(bytes, text.size(),
                       [&field](std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
                           field.Xor(out, in, n);
                       });
}

}  // namespace

WriteOutcome WriteCountedLayout(const WriteTarget& target, std::string_view magic, const ArticleList& articles,
                                std::optional<BookKey> key, std::error_code& error) {
    // The refusal happens before SafeFileWriter is made, so the target is never opened; the error
    // tells the caller why.
    if (!FitsCountedLayout(articles)) {
        error = std::make_error_code(std::errc::file_too_large);
        return WriteOutcome::CannotCreate;
    }
    SafeFileWriter file(target);
    // Order: magic, article count, the key only when there is one, then title and content for each
    // article.
    if (file.IsOpen()) {
        file.Append(magic.data(), magic.size());
        AppendNumber(file, static_cast<std::int32_t>(articles.Count()));
        std::optional<SharedKeystream> keystream;
        if (key) {
            AppendNumber(file, *key);
            keystream.emplace(KeyText(*key));
        }
        SharedKeystream* cipher = keystream ? &*keystream : nullptr;
        for (const ArticleView article : articles) {
            AppendField(file, article.title, cipher);
            AppendField(file, article.content, cipher);
        }
    }
    // Commit is called even when the file did not open, so its result and Error give the outcome
    // in either case.
    const bool written = file.Commit();
    error = file.Error();
    return written ? WriteOutcome::Ok : WriteOutcome::CannotCreate;
}

WriteOutcome WriteCountedLayout(const std::string& path, std::string_view magic, const ArticleList& articles,
                                std::optional<BookKey> key) {
    // The reason is filled in but then dropped; only the outcome reaches the caller.
    std::error_code ignored;
    return WriteCountedLayout(WriteTarget{path}, magic, articles, key, ignored);
}

}  // namespace qob
