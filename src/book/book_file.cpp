// SPDX-License-Identifier: GPL-3.0-or-later
#include "book_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string_view>

#include "counted_layout.h"
#include "file_source.h"
#include "keystream.h"
#include "huge_pages.h"
#include "trim.h"

namespace qob {

namespace {

constexpr std::string_view kMagic = "qob";
constexpr BookKey kSmallestKey = 100000000;
constexpr BookKey kLargestKey = 999999999;
// Every stored article takes at least its two 4-byte lengths.
constexpr std::uint64_t kSmallestArticle = 8;

bool HasMagic(FileSource& source) {
    char magic[kMagic.size()];
    return source.Read(magic, sizeof magic) == sizeof magic &&
           std::string_view(magic, sizeof magic) == kMagic;
}

std::int32_t LittleEndian(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                     std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
}

// A header number cut short by the end of the file keeps the bytes that are
// there as its low-order bytes.
std::int32_t ReadHeaderNumber(FileSource& source) {
    std::uint8_t bytes[4] = {};
    source.Read(bytes, sizeof bytes);
    return LittleEndian(bytes);
}

void StoreLength(std::uint8_t* at, std::size_t length) {
    for (int n = 0; n < 4; ++n) at[n] = static_cast<std::uint8_t>(length >> (8 * n));
}

// Reads the articles straight into one arena of pages and deciphers each
// field in place while its bytes are still in the cache, then hands the
// arena to the list, whose entries point at the records in it.
class ArenaReader {
public:
    ArenaReader(FileSource& source, BookArena& arena, std::string_view key)
        : source_(source), arena_(arena), bytes_(arena.Data()), keystream_(key) {}

    // False when a field fails; `list` then holds the whole articles before it.
    bool ReadArticle(ArticleList& list) {
        const std::size_t record = at_;
        const auto title = ReadField();
        if (!title) return false;
        const std::size_t contentRecord = at_;
        const auto content = ReadField();
        if (!content) return false;
        KeepUpToNul(record, *title, contentRecord, *content);
        list.AppendStored(bytes_ + record);
        return true;
    }

    std::size_t Used() const { return at_; }

private:
    struct Field {
        std::size_t stored;  // its length in the file
        std::size_t kept;    // up to its first NUL
    };

    bool ReadMore() {
        const std::size_t wanted = std::min(kReadPiece, arena_.Size() - filled_);
        const std::size_t got = wanted == 0 ? 0 : source_.Read(bytes_ + filled_, wanted);
        filled_ += got;
        return got > 0;
    }

    // Fails when the field is cut short or has a negative length; nothing
    // is allocated for a field, whatever length it claims.
    std::optional<Field> ReadField() {
        while (filled_ - at_ < 4) {
            if (!ReadMore()) return std::nullopt;
        }
        const std::int32_t length = LittleEndian(bytes_ + at_);
        if (length < 0 || static_cast<std::size_t>(length) > arena_.Size() - at_ - 4) return std::nullopt;
        const std::size_t begin = at_ + 4;
        const auto size = static_cast<std::size_t>(length);
        Field field{size, size};
        auto cipher = keystream_.Begin(size);
        for (std::size_t done = 0; done < size;) {
            if (filled_ == begin + done && !ReadMore()) return std::nullopt;
            std::uint8_t* piece = bytes_ + begin + done;
            const std::size_t pieceSize = std::min(filled_, begin + size) - (begin + done);
            cipher.Xor(piece, piece, pieceSize);
            if (field.kept == size) {
                if (const void* nul = std::memchr(piece, 0, pieceSize)) {
                    field.kept = done + static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - piece);
                }
            }
            done += pieceSize;
        }
        at_ = begin + size;
        return field;
    }

    // A text ends at its first NUL: the record keeps the shorter lengths,
    // with the content moved up behind the shortened title.
    void KeepUpToNul(std::size_t record, Field title, std::size_t contentRecord, Field content) {
        if (content.kept < content.stored) StoreLength(bytes_ + contentRecord, content.kept);
        if (title.kept == title.stored) return;
        StoreLength(bytes_ + record, title.kept);
        std::memmove(bytes_ + record + 4 + title.kept, bytes_ + contentRecord, 4 + content.kept);
    }

    static constexpr std::size_t kReadPiece = std::size_t{256} << 10;

    FileSource& source_;
    BookArena& arena_;
    std::uint8_t* bytes_;
    SharedKeystream keystream_;
    std::size_t filled_ = 0;  // bytes read into the arena
    std::size_t at_ = 0;      // where the next field starts
};

// Whether the arena and the list of a book read from `fileBytes` would fit
// in the memory the system has: a book too large is refused rather than
// having the process killed halfway.
bool FitsInMemory(std::uint64_t fileBytes, std::uint64_t articles) {
    const std::optional<std::uint64_t> available = AvailableMemory();
    return !available || fileBytes + articles * sizeof(void*) <= *available;
}

// Stops at the first field that fails: the articles before it are whole,
// and every later field would start in the wrong place. Running out of
// memory fails the field too.
void ReadArticles(FileSource& source, LoadedBook& book) {
    if (book.announcedCount <= 0) return;
    const std::uint64_t fileBytes = source.Remaining();
    const std::uint64_t count = std::min(static_cast<std::uint64_t>(book.announcedCount), fileBytes / kSmallestArticle);
    std::shared_ptr<BookArena> arena;
    if (FitsInMemory(fileBytes, count)) arena = BookArena::Map(static_cast<std::size_t>(fileBytes));
    if (!arena) {
        book.outcome = ReadOutcome::CannotOpen;
        return;
    }
    try {
        book.articles.UseArena(arena);
        book.articles.Reserve(static_cast<std::size_t>(count));
        ArenaReader reader(source, *arena, KeyText(book.key));
        for (std::int32_t n = 0; n < book.announcedCount; ++n) {
            if (!reader.ReadArticle(book.articles)) {
                book.damaged = true;
                break;
            }
        }
        arena->Shrink(reader.Used());
    } catch (const std::bad_alloc&) {
        book.damaged = true;
    }
}

LoadedBook ReadUntrimmed(const std::string& path) {
    LoadedBook book;
    FileSource source;
    if (!source.Open(path)) {
        book.outcome = ReadOutcome::CannotOpen;
        book.error = source.Error();
    } else if (!HasMagic(source)) {
        book.outcome = ReadOutcome::NotABook;
    } else {
        book.announcedCount = ReadHeaderNumber(source);
        book.key = ReadHeaderNumber(source);
        ReadArticles(source, book);
    }
    return book;
}

}  // namespace

std::string KeyText(BookKey key) { return std::to_string(key); }

LoadedBook ReadBook(const std::string& path) {
    LoadedBook book = ReadUntrimmed(path);
    TrimWorkingSet();
    return book;
}

WriteOutcome WriteBook(const std::string& path, const ArticleList& articles) {
    return WriteBookWithKey(path, articles, DrawBookKey());
}

WriteOutcome WriteBookTo(const WriteTarget& target, const ArticleList& articles, std::error_code& error) {
    return WriteCountedLayout(target, kMagic, articles, DrawBookKey(), error);
}

WriteOutcome WriteBookWithKey(const std::string& path, const ArticleList& articles, BookKey key) {
    return WriteCountedLayout(path, kMagic, articles, key);
}

// Seeded once per thread from a fine clock: reseeding from a millisecond
// tick for every book would give two books saved in the same millisecond
// the same key.
BookKey DrawBookKey() {
    thread_local std::mt19937 engine{
        static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count())};
    return std::uniform_int_distribution<BookKey>{kSmallestKey, kLargestKey}(engine);
}

}  // namespace qob
