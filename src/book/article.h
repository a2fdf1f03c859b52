// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "huge_pages.h"

namespace qob {

// Book texts are raw bytes in the book's code page (GB18030 for our own
// texts). They are never converted inside the book layer, so a text that
// nobody edits is written back byte for byte.
using Text = std::string;

struct Article {
    Text title;
    Text content;

    friend bool operator==(const Article&, const Article&) = default;
};

// One article of a list, looked at in place; valid until that article is
// changed or the list is gone.
struct ArticleView {
    std::string_view title;
    std::string_view content;

    // A copy that owns its texts.
    operator Article() const { return {Text(title), Text(content)}; }
    friend bool operator==(const ArticleView&, const ArticleView&) = default;
};

// An ordered list of articles addressed by 0-based positions that match the
// positions of the list box showing their titles. Positions outside the
// list are ignored rather than trusted, because the windows pass list-box
// selections straight through.
//
// A book read from a file keeps its texts in one arena of pages, where each
// article is one record: a 4-byte length and the title, a 4-byte length and
// the content. The list holds one pointer per article: to its record, or to
// texts of its own once the article has been changed or added.
class ArticleList {
public:
    class const_iterator;

    ArticleList() = default;
    ArticleList(const ArticleList& other);
    ArticleList(ArticleList&& other) noexcept;
    ArticleList& operator=(const ArticleList& other);
    ArticleList& operator=(ArticleList&& other) noexcept;
    ~ArticleList();

    std::size_t Count() const { return slots_.size(); }
    bool Empty() const { return slots_.empty(); }
    bool Contains(long long position) const {
        return position >= 0 && static_cast<std::size_t>(position) < slots_.size();
    }

    void Clear();
    void Append(Article article);
    // Positions 0..Count() insert (Count() appends); anything else does nothing.
    bool Insert(long long position, Article article);
    // A position outside the list does nothing.
    bool Remove(long long position);
    // A position outside the list does nothing.
    bool Replace(long long position, Article article);
    void Reserve(std::size_t n) { slots_.reserve(n); }

    // Callers check Contains() first; reading or changing outside the list
    // throws std::out_of_range.
    std::string_view Title(std::size_t position) const;
    std::string_view Content(std::size_t position) const;
    void SetTitle(std::size_t position, Text title);
    void SetContent(std::size_t position, Text content);
    // A copy of the article.
    const Article At(std::size_t position) const;

    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const ArticleList& a, const ArticleList& b);

    // What keeps `text` readable when it is a text of this list as read from
    // its file, even once the list has changed or gone; nullptr for any
    // other text.
    std::shared_ptr<const void> Keeper(std::string_view text) const {
        return arena_ && !text.empty() && arena_->Holds(text.data()) ? arena_ : nullptr;
    }

    // For the book reader: the articles appended with AppendStored live in
    // `arena`, a record each. A list has one arena at most.
    void UseArena(std::shared_ptr<const BookArena> arena);
    void AppendStored(const std::uint8_t* record);

private:
    struct Own;
    ArticleView View(std::size_t position) const;
    bool IsStored(const void* slot) const { return arena_ && arena_->Holds(slot); }
    Own& MakeOwn(std::size_t position);
    void Release(const void* slot);
    void ReleaseAll();

    std::vector<const void*, PageAllocator<const void*>> slots_;
    std::shared_ptr<const BookArena> arena_;
    std::size_t owned_ = 0;  // slots that point to texts of their own
};

class ArticleList::const_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ArticleView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = ArticleView;

    const_iterator() = default;
    const_iterator(const ArticleList* list, std::size_t position) : list_(list), position_(position) {}

    ArticleView operator*() const { return list_->View(position_); }
    const_iterator& operator++() {
        ++position_;
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator before = *this;
        ++position_;
        return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.position_ == b.position_; }

private:
    const ArticleList* list_ = nullptr;
    std::size_t position_ = 0;
};

inline ArticleList::const_iterator ArticleList::begin() const { return {this, 0}; }
inline ArticleList::const_iterator ArticleList::end() const { return {this, slots_.size()}; }

}  // namespace qob
