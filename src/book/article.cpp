// SPDX-License-Identifier: GPL-3.0-or-later
#include "article.h"

#include <stdexcept>
#include <utility>
#include <variant>

namespace qob {

namespace {

// The length is stored little-endian: bytes 01 02 00 00 read as 0x0201 = 513.
std::uint32_t LoadLength(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// A record's text: its length, then its bytes.
std::string_view StoredText(const std::uint8_t* at) {
    // The view covers exactly the stored length, so stored texts need no terminating NUL.
    return {reinterpret_cast<const char*>(at + 4), LoadLength(at)};
}

// Given a record's title, this points at the 4-byte length that starts its content.
const std::uint8_t* After(std::string_view stored) {
    return reinterpret_cast<const std::uint8_t*>(stored.data() + stored.size());
}

}  // namespace

// An article's texts once it has been changed or added: each one is either
// still in the arena or a text of its own.
struct ArticleList::Own {
    using Piece = std::variant<std::string_view, Text>;
    // A piece is a view into the arena while that text is unchanged, as MakeOwn leaves it, or a
    // Text owned here once it is set.
    Piece title;
    Piece content;

    // For a Text alternative, the view points into this Own's string and stays valid only while
    // the Own lives.
    static std::string_view ViewOf(const Piece& piece) {
        return std::visit([](const auto& text) { return std::string_view(text); }, piece);
    }
};

// Copying the arena pointer shares the pages, and stored slots are shared as they are. Each owned
// slot gets a fresh Own, so neither list ever deletes the other's texts.
ArticleList::ArticleList(const ArticleList& other) : slots_(other.slots_), arena_(other.arena_) {
    if (other.owned_ == 0) return;
    std::size_t copied = 0;
    try {
        for (; copied < slots_.size(); ++copied) {
            const void*& slot = slots_[copied];
            if (!IsStored(slot)) slot = new Own(*static_cast<const Own*>(slot));
        }
    } catch (...) {
        // The rest still point to the other list's texts.
        slots_.resize(copied);
        owned_ = other.owned_;
        ReleaseAll();
        throw;
    }
    // `owned_` is set only after every Own has been copied.
    owned_ = other.owned_;
}

ArticleList::ArticleList(ArticleList&& other) noexcept
    : slots_(std::move(other.slots_)), arena_(std::move(other.arena_)), owned_(std::exchange(other.owned_, 0)) {
    // Emptying the source and zeroing its count means its destructor frees nothing that moved
    // here.
    other.slots_.clear();
}

ArticleList& ArticleList::operator=(const ArticleList& other) {
    // The full copy is built before anything here changes, so a copy that throws leaves this list
    // as it was.
    if (this != &other) *this = ArticleList(other);
    return *this;
}

ArticleList& ArticleList::operator=(ArticleList&& other) noexcept {
    if (this == &other) return *this;
    // This list's own texts are freed before it takes over the other's slots.
    ReleaseAll();
    slots_ = std::move(other.slots_);
    other.slots_.clear();
    arena_ = std::move(other.arena_);
    owned_ = std::exchange(other.owned_, 0);
    return *this;
}

ArticleList::~ArticleList() { ReleaseAll(); }

void ArticleList::Release(const void* slot) {
    // Stored records belong to the arena and go away with it, never one by one.
    if (IsStored(slot)) return;
    delete static_cast<const Own*>(slot);
    --owned_;
}

void ArticleList::ReleaseAll() {
    // When nothing is owned, the walk over every slot is skipped, for example for a freshly read
    // book.
    if (owned_ > 0) {
        for (const void* slot : slots_) Release(slot);
    }
    owned_ = 0;
}

void ArticleList::Clear() {
    ReleaseAll();
    // The slots go before the arena, so no pointer outlives the pages it points into. Holders of
    // Keeper results may still keep the arena alive.
    slots_ = {};
    arena_.reset();
}

void ArticleList::Append(Article article) { Insert(static_cast<long long>(slots_.size()), std::move(article)); }

bool ArticleList::Insert(long long position, Article article) {
    // With Count() 3, positions 0 to 3 are accepted, where 3 appends. Positions 4 and -1, the list
    // box's "no selection", return false.
    if (position < 0 || static_cast<std::size_t>(position) > slots_.size()) return false;
    auto own = std::make_unique<Own>(Own{std::move(article.title), std::move(article.content)});
    slots_.insert(slots_.begin() + position, own.get());
    // Ownership moves to the slot only after the insert succeeds. If the insert throws, the
    // unique_ptr frees the Own.
    own.release();
    ++owned_;
    return true;
}

bool ArticleList::Remove(long long position) {
    if (!Contains(position)) return false;
    Release(slots_[static_cast<std::size_t>(position)]);
    slots_.erase(slots_.begin() + position);
    return true;
}

bool ArticleList::Replace(long long position, Article article) {
    if (!Contains(position)) return false;
    const auto at = static_cast<std::size_t>(position);
    auto own = std::make_unique<Own>(Own{std::move(article.title), std::move(article.content)});
    // The new Own exists before the old one is released, so a failed allocation leaves the old
    // article in place.
    Release(slots_[at]);
    slots_[at] = own.release();
    ++owned_;
    return true;
}

ArticleView ArticleList::View(std::size_t position) const {
    // at() throws std::out_of_range for a position outside the list.
    const void* slot = slots_.at(position);
    if (!IsStored(slot)) {
        const auto& own = *static_cast<const Own*>(slot);
        return {Own::ViewOf(own.title), Own::ViewOf(own.content)};
    }
    const std::string_view title = StoredText(static_cast<const std::uint8_t*>(slot));
    return {title, StoredText(After(title))};
}

std::string_view ArticleList::Title(std::size_t position) const { return View(position).title; }

std::string_view ArticleList::Content(std::size_t position) const { return View(position).content; }

const Article ArticleList::At(std::size_t position) const { return View(position); }

// A stored article becomes an Own whose two pieces still view the arena, so changing one text
// leaves the other uncopied.
ArticleList::Own& ArticleList::MakeOwn(std::size_t position) {
    const void*& slot = slots_.at(position);
    if (IsStored(slot)) {
        const ArticleView stored = View(position);
        slot = new Own{stored.title, stored.content};
        ++owned_;
    }
    // The slot type is const void*, but the Own it points to was made by a non-const new.
    return *const_cast<Own*>(static_cast<const Own*>(slot));
}

void ArticleList::SetTitle(std::size_t position, Text title) { MakeOwn(position).title = std::move(title); }

void ArticleList::SetContent(std::size_t position, Text content) { MakeOwn(position).content = std::move(content); }

void ArticleList::UseArena(std::shared_ptr<const BookArena> arena) {
    // IsStored tests slots against the one arena, so the old arena's records are dropped before a
    // new arena is set.
    Clear();
    arena_ = std::move(arena);
}

// `record` must lie in the arena given to UseArena. Otherwise IsStored would take it for an Own
// and delete it.
void ArticleList::AppendStored(const std::uint8_t* record) { slots_.push_back(record); }

// Lists are compared by their texts only: a stored article and an owned article with the same
// bytes are equal.
bool operator==(const ArticleList& a, const ArticleList& b) {
    if (a.Count() != b.Count()) return false;
    for (std::size_t n = 0; n < a.Count(); ++n) {
        if (a.View(n) != b.View(n)) return false;
    }
    return true;
}

}  // namespace qob
