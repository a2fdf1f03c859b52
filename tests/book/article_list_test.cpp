// SPDX-License-Identifier: GPL-3.0-or-later
#include "article.h"

#include <gtest/gtest.h>

#include "book_file.h"
#include "book_test_support.h"

namespace qob {
namespace {

using test::BookBytes;
using test::MakeList;
using test::TempDir;
using test::WriteBytes;

// Any value serves, because the reader takes the key back from the header that BookBytes writes.
constexpr std::int32_t kKey = 123456789;

// A list read from a file keeps its texts in the book's arena; changing one
// text of an article must keep the other, and copies must not share changes.
class ReadList : public ::testing::Test {
protected:
    void SetUp() override {
        // Three articles with a count to match; the last has both texts empty, so setting only its
        // content shows that the empty title is kept.
        WriteBytes(dir_.Path("book.qob"), BookBytes(3, kKey, {{"one", "first"}, {"two", "second"}, {"", ""}}));
        // Only the articles are kept; the rest of the loaded book is a temporary.
        list_ = ReadBook(dir_.Path("book.qob")).articles;
    }

    TempDir dir_;
    ArticleList list_;
};

TEST_F(ReadList, ChangesOneTextAndKeepsTheOther) {
    list_.SetTitle(0, "uno");
    list_.SetContent(1, "segundo");
    list_.SetContent(2, "third");
    EXPECT_EQ(list_, MakeList({{"uno", "first"}, {"two", "segundo"}, {"", "third"}}));
}

TEST_F(ReadList, CopiesAreIndependent) {
    ArticleList copy = list_;
    copy.SetTitle(1, "changed");
    copy.Replace(0, {"new", "text"});
    // Removing from the original after copying shows that the copy keeps three articles while the
    // original loses its last one.
    list_.Remove(2);
    EXPECT_EQ(list_, MakeList({{"one", "first"}, {"two", "second"}}));
    EXPECT_EQ(copy, MakeList({{"new", "text"}, {"changed", "second"}, {"", ""}}));
    ArticleList moved = std::move(copy);
    list_ = moved;
    EXPECT_EQ(list_, moved);
}

TEST_F(ReadList, InsertsAndReplacesOnlyInsideTheList) {
    EXPECT_FALSE(list_.Replace(3, {"x", "y"}));
    EXPECT_FALSE(list_.Replace(-1, {"x", "y"}));
    EXPECT_FALSE(list_.Insert(4, {"x", "y"}));
    // An index equal to Count appends and one past it fails; Replace needs an existing index, so 3
    // fails for Replace but works here for Insert.
    EXPECT_TRUE(list_.Insert(3, {"last", "end"}));
    EXPECT_TRUE(list_.Insert(0, {"first", "start"}));
    EXPECT_EQ(list_.Count(), 5u);
    EXPECT_EQ(list_.Title(0), "first");
    EXPECT_EQ(list_.Content(4), "end");
    EXPECT_EQ(list_.At(1), (Article{"one", "first"}));
    // After the two inserts Count is 5, so index 5 is past the end and Title throws out_of_range.
    EXPECT_THROW(list_.Title(5), std::out_of_range);
    list_.Clear();
    EXPECT_TRUE(list_.Empty());
}

}  // namespace
}  // namespace qob
