// SPDX-License-Identifier: GPL-3.0-or-later
// qob export epub|txt and qob import of an EPUB, end to end.
#include <gtest/gtest.h>

#include "codec.h"
#include "qob_test_support.h"

namespace qob::test {
namespace {

// Converts UTF-8 with "\n" into GB18030 with "\r\n", the form the book's texts take.
Text T(const std::string& utf8) { return Utf8ToGb18030(LfToCrlf(utf8)); }

class EpubCommandsTest : public testing::Test {
protected:
    TempDir temp;
    std::string book = temp / "小说.qob";
    std::string back = temp / "back.qob";
    // Covers full-width spaces, the markup characters <, > and &, curly quotes, blank lines and an
    // empty content.
    const ArticleList novel = MakeList({{T("第一章 风起"), T("　　天色渐晚。\n\n　　<书生> & “故人”。")},
                                        {T("第二章 雨落"), T("一行\n两行")},
                                        {T("第三章"), ""}});
};

TEST_F(EpubCommandsTest, EpubExportImportsBackToTheSameBook) {
    WriteTestBook(book, novel);
    const QobRun exported = RunQob({"export", "epub", book, temp / "小说.epub"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // A successful export prints nothing on either stream.
    EXPECT_EQ(exported.out + exported.err, "");
    const QobRun imported = RunQob({"import", temp / "小说.epub", back});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "articles: 3\nformat: EPUB\n");
    EXPECT_EQ(ReadBook(back).articles, novel);
}

TEST_F(EpubCommandsTest, TextExportImportsBackWhenTitlesAreChapterHeadings) {
    WriteTestBook(book, novel);
    ASSERT_EQ(RunQob({"export", "txt", book, temp / "novel.txt"}).status, 0);
    // Each article becomes its title, a blank line, its content and a blank line, in UTF-8 with
    // "\n". The empty third content gives the final "\n\n\n\n".
    EXPECT_EQ(ReadBytes(temp / "novel.txt"),
              "第一章 风起\n\n　　天色渐晚。\n\n　　<书生> & “故人”。\n\n第二章 雨落\n\n一行\n两行\n\n第三章\n\n\n\n");
    const QobRun imported = RunQob({"import", temp / "novel.txt", back});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Import splits the text at chapter headings, so the book comes back the same only because
    // every title reads as one.
    EXPECT_EQ(ReadBook(back).articles, novel);
}

// An EPUB is known by its first bytes as well as by its name.
TEST_F(EpubCommandsTest, ImportKnowsAnEpubByItsBytes) {
    WriteTestBook(book, novel);
    // The .zip name is not what marks the file as an EPUB.
    ASSERT_EQ(RunQob({"export", "epub", book, temp / "book.zip"}).status, 0);
    const QobRun imported = RunQob({"import", temp / "book.zip", back});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(ReadBook(back).articles, novel);
}

TEST_F(EpubCommandsTest, ExportsWarnNamingTheArticle) {
    // 0x81 starts a multibyte code, but 0x20 cannot follow it.
    WriteTestBook(book, MakeList({{"ok", "fine"}, {T("第二章"), "bad \x81\x20 byte"}}));
    for (const char* layout : {"epub", "txt"}) {
        const QobRun run = RunQob({"export", layout, book, temp / "out"});
        EXPECT_EQ(run.status, 0) << layout;
        // The export still succeeds. The warning names the article by number and by its title in
        // UTF-8.
        EXPECT_EQ(run.err, "qob: warning: article 2 (第二章) holds bytes that are not GB18030 text; they became U+FFFD\n")
            << layout;
    }
}

TEST_F(EpubCommandsTest, RefusedEpubsWriteNothing) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"empty.epub", "", "it is not an EPUB: it has no META-INF/container.xml"},
        {"text.epub", "not an archive", "it is not a readable zip archive"},
    };
    for (const Case& c : cases) {
        WriteBytes(temp / c.name, c.bytes);
        const QobRun run = RunQob({"import", temp / c.name, back});
        EXPECT_EQ(run.status, 1) << c.name;
        // rfind from 0 checks only that the message starts with this text.
        EXPECT_EQ(run.err.rfind("qob: " + (temp / c.name) + " cannot be imported: " + c.problem, 0), 0u) << run.err;
        // The folder must hold only the input, with no partial book left behind.
        EXPECT_EQ(EntryNames(temp.Path()), std::vector<std::string>{c.name}) << c.name;
        std::filesystem::remove(temp / c.name);
    }
}

TEST_F(EpubCommandsTest, UsageErrors) {
    WriteTestBook(book, novel);
    ASSERT_EQ(RunQob({"export", "epub", book, temp / "a.epub"}).status, 0);
    const QobRun heading = RunQob({"import", temp / "a.epub", back, "--heading", "x"});
    EXPECT_EQ(heading.status, 2);
    EXPECT_EQ(heading.err, "qob: import: --heading applies to text files; an EPUB's chapters are its documents\n");
    const QobRun layout = RunQob({"export", "pdf", book, temp / "a.pdf"});
    EXPECT_EQ(layout.status, 2);
    // Only the first line is checked; the rest of the usage text may follow.
    EXPECT_EQ(layout.err.substr(0, layout.err.find('\n')), "qob: unknown layout 'pdf' (use rux, custom, epub or txt)");
}

TEST_F(EpubCommandsTest, ExportToAnUnwritablePlaceFails) {
    WriteTestBook(book, novel);
    for (const char* layout : {"epub", "txt"}) {
        const QobRun run = RunQob({"export", layout, book, temp / "missing/out"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "qob: cannot write " + (temp / "missing/out") + ": No such file or directory\n");
    }
}

}  // namespace
}  // namespace qob::test
