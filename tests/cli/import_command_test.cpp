// SPDX-License-Identifier: GPL-3.0-or-later
// qob import: a plain-text file into a book, end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "qob_test_support.h"

namespace qob::test {
namespace {

// UTF-8 spellings of the GB18030 texts below.
const std::string kNovel = "序\n第一章 开始\n中文\n第二行\n";
// The stored GB18030 form of kNovel's first line; the import is expected to keep it as the content
// of an article holding the text that comes before the first chapter heading.
const std::string kXu = "\xD0\xF2";  // 序

// Each test gets a fresh temporary directory; temp is declared before text and book because
// members are built in declaration order and both paths are made from it.
class ImportTest : public testing::Test {
protected:
    TempDir temp;
    std::string text = temp / "novel.txt";
    std::string book = temp / "novel.qob";

    // Writes the given bytes to the text file, then runs qob import with the text and book
    // operands followed by any extra arguments, so options are always tested after the operands.
    QobRun Import(const std::string& bytes, std::vector<std::string> extra = {}) {
        WriteBytes(text, bytes);
        std::vector<std::string> args{"import", text, book};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunQob(args);
    }
};

TEST_F(ImportTest, WritesOneArticlePerChapterAndSaysHowItReadTheFile) {
    const QobRun run = Import(kNovel);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "articles: 2\nencoding: UTF-8\n");
    EXPECT_EQ(run.err, "");
    const LoadedBook loaded = ReadBook(book);
    ASSERT_EQ(loaded.outcome, ReadOutcome::Ok);
    // The line before the heading becomes an article titled with the bytes commented 前言 and
    // holding kXu; the chapter's lines are stored as GB18030 joined by \r\n, and the text's final
    // line break is not kept.
    EXPECT_EQ(loaded.articles, MakeList({{"\xC7\xB0\xD1\xD4", kXu},  // 前言
                                         {kDiYiZhang + " \xBF\xAA\xCA\xBC", kZhongWen + "\r\n" + kDiErHang}}));
}

TEST_F(ImportTest, ReadsGb18030Too) {
    // No text precedes the heading here, so only one article is expected, and the detected
    // encoding is reported as GB18030.
    const QobRun run = Import(kDiYiZhang + "\r\n" + kZhongWen + "\r\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "articles: 1\nencoding: GB18030\n");
    EXPECT_EQ(ReadBook(book).articles, MakeList({{kDiYiZhang, kZhongWen}}));
}

TEST_F(ImportTest, AHeadingPatternReplacesTheChapterHeadings) {
    // Both spellings, a separate value and --heading=value, must behave the same; with ^序$ as the
    // only heading pattern the 第一章 line no longer starts an article, so the whole file becomes one
    // article titled 序.
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{"--heading", "^序$"}, std::vector<std::string>{"--heading=^序$"}}) {
        const QobRun run = Import(kNovel, option);
        ASSERT_EQ(run.status, 0) << run.err;
        const ArticleList articles = ReadBook(book).articles;
        ASSERT_EQ(articles.Count(), 1u) << option[0];
        EXPECT_EQ(articles.At(0).title, kXu);
    }
}

// An expected refusal: status 1 for input that holds no usable text, 2 for bad command-line usage;
// message is searched for as a substring of standard error.
struct RefusalCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> extra;
    int status;
    std::string message;
};

// gtest prints a parameter through this overload, so failure messages show the case name instead
// of raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ImportRefusalTest : public ImportTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ImportRefusalTest, WritesNoBook) {
    const RefusalCase& c = GetParam();
    const QobRun run = Import(c.bytes, c.extra);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // Checked for every refusal, so a failed import must not leave a partial or empty book behind.
    EXPECT_FALSE(std::filesystem::exists(book));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusalTest,
    testing::Values(RefusalCase{"EmptyFile", "", {}, 1, "holds no text; no book was written"},
                    RefusalCase{"BlankFile", "\n \n", {}, 1, "holds no text"},
                    RefusalCase{"NulBytes", std::string("a\0b", 3), {}, 1, "is not UTF-8 or GB18030 text"},
                    RefusalCase{"BadPattern", kNovel, {"--heading", "("}, 2, "not a valid regular expression: missing )"},
                    RefusalCase{"PatternMissing", kNovel, {"--heading"}, 2, "option '--heading' needs a value"},
                    RefusalCase{"UnknownOption", kNovel, {"--title", "x"}, 2, "unknown option '--title'"},
                    RefusalCase{"TooManyOperands", kNovel, {"extra"}, 2, "import: too many operands"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A FIFO would block the read forever and a device like /dev/zero never ends.
TEST_F(ImportTest, MissingTextFileOrOneThatIsNotRegularIsAFailure) {
    const std::string fifo = temp / "fifo.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A missing path, the temporary directory itself, the FIFO and an endless device; each must
    // fail with status 1, some message, and no book.
    for (const std::string& path : {temp / "missing.txt", temp.Path().string(), fifo, std::string("/dev/zero")}) {
        const QobRun run = RunQob({"import", path, book});
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_NE(run.err, "") << path;
        EXPECT_FALSE(std::filesystem::exists(book));
    }
}

TEST_F(ImportTest, OtherCommandsTakeNoHeadingOption) {
    // Options are checked per command: info takes no --heading, so this is a usage error with
    // status 2.
    const QobRun run = RunQob({"info", "--heading", "x", book});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("unknown option '--heading'"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace qob::test
