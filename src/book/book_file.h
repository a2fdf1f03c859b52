// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "article.h"

namespace qob {

// The signed 32-bit key number stored in a book's header. The RC4 key is its
// decimal text.
using BookKey = std::int32_t;

// "-" for negative values, no leading zeros, "0" for zero.
std::string KeyText(BookKey key);

enum class ReadOutcome { Ok, CannotOpen, NotABook };

struct LoadedBook {
    ReadOutcome outcome = ReadOutcome::Ok;
    ArticleList articles;   // complete articles read, in file order
    BookKey key = 0;
    // A field failed (truncated file, bad length, count larger than what is
    // stored): `articles` holds what was read before it.
    bool damaged = false;
    std::int32_t announcedCount = 0;  // the header's count, as stored
    std::error_code error;            // why it could not be opened
};

// Paths are in the file system's encoding (UTF-8 on Linux).
LoadedBook ReadBook(const std::string& path);

enum class WriteOutcome { Ok, CannotCreate };

// Replaces the file at `path` whole, with a freshly drawn key, or leaves it
// exactly as it was and returns CannotCreate.
WriteOutcome WriteBook(const std::string& path, const ArticleList& articles);

// Where a writer puts its file: the file at `path`, replaced whole; or, when
// `descriptor` is set, an open descriptor such as standard output, written
// straight through.
struct WriteTarget {
    std::string path;
    int descriptor = -1;
};

// WriteBook to a target, saying why it failed as the system's error (clear
// on success). A name of its own, so that taking the address of WriteBook
// stays unambiguous.
WriteOutcome WriteBookTo(const WriteTarget& target, const ArticleList& articles, std::error_code& error);

// The same with a given key; for tests and tools that need stable bytes.
WriteOutcome WriteBookWithKey(const std::string& path, const ArticleList& articles, BookKey key);

// A fresh key from 100000000 to 999999999, seeded from the clock.
BookKey DrawBookKey();

}  // namespace qob
