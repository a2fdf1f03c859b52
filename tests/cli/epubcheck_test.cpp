// SPDX-License-Identifier: GPL-3.0-or-later
// EPUBs written by qob export epub, checked by EPUBCheck (Debian's epubcheck
// package); skipped where it is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "codec.h"
#include "qob_test_support.h"

namespace qob::test {
namespace {

constexpr const char* kEpubcheckJar = "/usr/share/java/epubcheck.jar";

// The packaged launcher needs binfmt_misc, and the default stack overflows
// on a table of contents of thousands of entries.
QobRun Epubcheck(const std::string& epub, const TempDir& temp) {
    const std::string log = temp / "epubcheck.log";
    const std::string command = "java -Xss1g -jar " + std::string(kEpubcheckJar) + " '" + epub + "' >'" + log + "' 2>&1";
    QobRun run;
    run.status = WEXITSTATUS(std::system(command.c_str()));
    run.out = ReadBytes(log);
    return run;
}

void ExpectValidEpub(const ArticleList& articles) {
    if (!std::filesystem::exists(kEpubcheckJar) || std::system("java -version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "epubcheck is not installed";
    }
    TempDir temp;
    WriteTestBook(temp / "book.qob", articles);
    const QobRun exported = RunQob({"export", "epub", temp / "book.qob", temp / "book.epub"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const QobRun check = Epubcheck(temp / "book.epub", temp);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("No errors or warnings detected."), std::string::npos) << check.out;
}

TEST(Epubcheck, SampleBook) { ExpectValidEpub(ReadBook(QOB_SAMPLE_BOOK).articles); }

TEST(Epubcheck, EmptyBook) { ExpectValidEpub({}); }

TEST(Epubcheck, TenThousandArticlesWithMarkupInTheirTitles) {
    ArticleList articles;
    for (int n = 1; n <= 10000; ++n) {
        std::string title = "第";
        title += std::to_string(n);
        title += "章 <甲> & \"乙\" '丙'";
        articles.Append({Utf8ToGb18030(title), Utf8ToGb18030("　　第一段 a<b & c>d\r\n\r\n　　第二段")});
    }
    articles.Append({"", "no title, \x01 a control character"});
    ExpectValidEpub(articles);
}

}  // namespace
}  // namespace qob::test
