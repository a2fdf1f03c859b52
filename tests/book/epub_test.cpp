// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_file.h"
#include "book_test_support.h"
#include "codec.h"
#include "epub_export.h"
#include "epub_import.h"
#include "epub_test_support.h"
#include "zip_archive.h"

namespace qob {
namespace {

using test::EpubBuilder;
using test::MakeList;
using test::ReadBytes;
using test::TempDir;
using test::WithStatedSize;
using test::Xhtml;
using test::ZipOf;

// Book texts (GB18030, "\r\n") from UTF-8 with "\n".
Text T(const std::string& utf8) { return Utf8ToGb18030(LfToCrlf(utf8)); }

std::string Exported(const ArticleList& articles, ExportReport* report = nullptr) {
    TempDir dir;
    const ExportReport written = ExportEpub(dir.Path("book.epub"), "书", articles);
    EXPECT_EQ(written.outcome, WriteOutcome::Ok);
    if (report) *report = written;
    return ReadBytes(dir.Path("book.epub"));
}

// The warnings as the tool prints them.
std::vector<std::string> Sentences(const std::vector<ConversionWarning>& warnings) {
    std::vector<std::string> sentences;
    for (const ConversionWarning& warning : warnings) sentences.push_back(WarningSentence(warning));
    return sentences;
}

std::string Member(const std::string& epub, const std::string& name) {
    std::string problem;
    const std::optional<ZipReader> zip = ZipReader::Open(epub, problem);
    EXPECT_TRUE(zip) << problem;
    const std::optional<std::uint64_t> index = zip->Find(name);
    EXPECT_TRUE(index) << name;
    return index ? zip->Read(*index, problem).value_or("") : "";
}

TEST(EpubExport, GivesBackTheSameArticlesWhenImported) {
    const std::vector<std::vector<Article>> books = {
        {{T("第一章 开始"), T("　　第一段。\n\n　　第二段，“引号”。")}, {T("第二章"), T("一行")}},
        {{T("<&\"'> 标题"), T("a < b && c > \"d\" 'e'")}},
        {{T("空的"), ""}, {T("空行"), T("\n\n")}, {T("前后"), T("\n中间\n")}},
        {{T("缩进"), T("  两个空格\n\t一个制表符\n行尾空格  ")}},
        {{T("四字节"), T("\xF0\xA0\x80\x80 and U+FFFD \xEF\xBF\xBD kept")}},
    };
    for (const std::vector<Article>& book : books) {
        const ArticleList articles = MakeList(book);
        const EpubImport imported = ImportEpub(Exported(articles));
        ASSERT_TRUE(imported.Ok()) << imported.problem;
        EXPECT_EQ(imported.articles, articles) << Gb18030ToUtf8(book.front().title);
        EXPECT_TRUE(imported.warnings.empty());
    }
}

TEST(EpubExport, WarnsByArticleAboutWhatItCannotCarry) {
    const ArticleList articles =
        MakeList({{T("好"), T("好")}, {T("坏字节"), "a\x81\x20z"}, {T("控制"), "a\x01z"}, {"\xFF", "x"}});
    ExportReport report;
    const std::string epub = Exported(articles, &report);
    EXPECT_EQ(Sentences(report.warnings),
              (std::vector<std::string>{
                  "article 2 (坏字节) holds bytes that are not GB18030 text; they became U+FFFD",
                  "article 3 (控制) holds control characters that EPUB cannot hold; they became U+FFFD",
                  "article 4 (\xEF\xBF\xBD) holds bytes that are not GB18030 text; they became U+FFFD"}));
    EXPECT_NE(Member(epub, "EPUB/c2.xhtml").find("<p>a\xEF\xBF\xBD z</p>"), std::string::npos);
    EXPECT_NE(Member(epub, "EPUB/c3.xhtml").find("<p>a\xEF\xBF\xBDz</p>"), std::string::npos);
}

// Readers find the type of the file at a fixed offset: the first member,
// stored, named "mimetype", without extra fields.
TEST(EpubExport, StartsWithTheStoredMimetype) {
    const std::string epub = Exported(MakeList({{T("一"), T("二")}}));
    EXPECT_EQ(epub.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(epub.substr(8, 2), std::string(2, '\0'));   // stored
    EXPECT_EQ(epub.substr(28, 2), std::string(2, '\0'));  // no extra field
    EXPECT_EQ(epub.substr(30, 28), "mimetypeapplication/epub+zip");
}

TEST(EpubExport, ListsEveryArticleInTheContentsEvenWithoutTitle) {
    const std::string epub = Exported(MakeList({{T("一"), "x"}, {"", "y"}, {T(" \n "), "z"}}));
    const std::string nav = Member(epub, "EPUB/nav.xhtml");
    EXPECT_NE(nav.find("<a href=\"c2.xhtml\">第2篇</a>"), std::string::npos) << nav;
    EXPECT_NE(nav.find("<a href=\"c3.xhtml\">第3篇</a>"), std::string::npos) << nav;
    EXPECT_NE(Member(epub, "EPUB/toc.ncx").find("<text>第2篇</text>"), std::string::npos);
}

TEST(EpubExport, IdentifiesTheBookByItsTexts) {
    const ArticleList book = MakeList({{T("一"), T("二")}});
    const std::string identifier = BookIdentifier(book);
    // Version 5 (name-based, SHA-1), RFC 4122 variant.
    ASSERT_EQ(identifier.size(), 45u);
    EXPECT_EQ(identifier.substr(0, 9), "urn:uuid:");
    for (std::size_t dash : {17, 22, 27, 32}) EXPECT_EQ(identifier[dash], '-') << identifier;
    EXPECT_EQ(identifier[23], '5') << identifier;
    EXPECT_NE(std::string("89ab").find(identifier[28]), std::string::npos) << identifier;
    EXPECT_EQ(BookIdentifier(MakeList({{T("一"), T("二")}})), identifier);
    EXPECT_NE(BookIdentifier(MakeList({{T("一"), T("三")}})), identifier);
    // The split between title and content counts too.
    EXPECT_NE(BookIdentifier(MakeList({{"ab", "c"}})), BookIdentifier(MakeList({{"a", "bc"}})));
    EXPECT_NE(Member(Exported(book), "EPUB/package.opf").find(">" + identifier + "<"), std::string::npos);
}

TEST(EpubExport, LeavesTheTargetAloneWhenItCannotWrite) {
    TempDir dir;
    EXPECT_EQ(ExportEpub(dir.Path("missing/book.epub"), "b", MakeList({{"t", "c"}})).outcome,
              WriteOutcome::CannotCreate);
    EXPECT_TRUE(dir.Entries().empty());
}

// How reading software makes them: an NCX, a cover without text, titles
// that differ from headings, entities from the XHTML DTD, line breaks in the
// source, scripts and styles.
TEST(EpubImport, ReadsABookMadeElsewhere) {
    const std::string epub =
        EpubBuilder()
            .Document("Text/cover.xhtml", Xhtml("<div><img src=\"../Images/cover.jpg\" alt=\"\"/></div>"))
            .Document("Text/ch1.xhtml",
                      Xhtml("<div class=\"chapter\">\n  <h2 class=\"title\">第一章</h2>\n"
                            "  <p class=\"p\">&#12288;&#12288;天色\n      渐晚&nbsp;&mdash;&amp;\n word\n wrap</p>\n"
                            "  <p>一<br/>二<br/></p>\n  <script>var x = 1;</script><style>p {}</style>\n"
                            "  <p><span>三</span><em>四</em></p>\n</div>"),
                      "第一章 风起")
            .Document("Text/ch2.xhtml", Xhtml("<h1>第二章</h1><pre>a\n  b</pre>"), "第二章")
            .Member("OEBPS/Images/cover.jpg", "\xFF\xD8\xFF")
            .Zip();
    const EpubImport imported = ImportEpub(epub);
    ASSERT_TRUE(imported.Ok()) << imported.problem;
    EXPECT_EQ(imported.articles,
              MakeList({{T("第一章 风起"), T("第一章\n　　天色渐晚\xC2\xA0—& word wrap\n一\n二\n三四")},
                        {T("第二章"), T("a\n  b")}}));
}

TEST(EpubImport, TitlesFromTheNavigationDocumentElseTheHeadingElseTheFileName) {
    const std::string epub = EpubBuilder()
                                 .WithContents(EpubBuilder::Contents::Nav)
                                 .Document("a.xhtml", Xhtml("<p>正文</p>"), "目录里的")
                                 .Document("b.xhtml", Xhtml("<p>前</p><h3>标题 <i>斜</i></h3><p>后</p>"))
                                 .Document("c%20d.xhtml", Xhtml("<p>只有正文</p>"))
                                 .Zip();
    const EpubImport imported = ImportEpub(epub);
    ASSERT_TRUE(imported.Ok()) << imported.problem;
    EXPECT_EQ(imported.articles, MakeList({{T("目录里的"), T("正文")},
                                           {T("标题 斜"), T("前\n标题 斜\n后")},
                                           {T("c d"), T("只有正文")}}));
}

TEST(EpubImport, ReportsCharactersGb18030CannotHold) {
    // U+E855 is a private-use character the system's GB18030 lacks.
    const EpubImport imported =
        ImportEpub(EpubBuilder().Document("a.xhtml", Xhtml("<p>x\xEE\xA1\x95y?</p>"), "甲").Zip());
    ASSERT_TRUE(imported.Ok()) << imported.problem;
    EXPECT_EQ(imported.articles, MakeList({{T("甲"), "x?y?"}}));
    EXPECT_EQ(Sentences(imported.warnings),
              std::vector<std::string>{"article 1 (甲): 1 characters that GB18030 cannot hold became '?'"});
}

std::string Encryption(const std::string& algorithm) {
    return "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
           "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
           "<enc:EncryptionMethod Algorithm=\"" + algorithm + "\"/>"
           "<enc:CipherData><enc:CipherReference URI=\"OEBPS/a.xhtml\"/></enc:CipherData>"
           "</enc:EncryptedData></encryption>";
}

EpubBuilder OneChapter() { return EpubBuilder().Document("a.xhtml", Xhtml("<p>正文</p>"), "甲"); }

TEST(EpubImport, TakesFontObfuscationForNoDrm) {
    const EpubImport imported =
        ImportEpub(OneChapter().Member("META-INF/encryption.xml", Encryption("http://www.idpf.org/2008/embedding")).Zip());
    EXPECT_TRUE(imported.Ok()) << imported.problem;
}

std::string ManyMembers(std::size_t count) {
    std::vector<std::pair<std::string, std::string>> members;
    for (std::size_t n = 0; n < count; ++n) {
        std::string name = "m";
        name += std::to_string(n);
        members.emplace_back(name, "");
    }
    return ZipOf(members);
}

struct Hostile {
    const char* name;
    std::string bytes;
    const char* problem;
};

TEST(EpubImport, RefusesHostileAndDamagedFiles) {
    const std::string book = OneChapter().Zip();
    const std::string bomb = OneChapter().Member("OEBPS/big.bin", std::string(1000, 'x')).Zip();
    const std::vector<Hostile> cases = {
        {"not a zip", "plain text", "it is not a readable zip archive"},
        {"no container", ZipOf({{"mimetype", "application/epub+zip"}}), "it is not an EPUB: it has no META-INF/container.xml"},
        {"parent path", OneChapter().Member("../evil.xhtml", "x").Zip(), "it holds a file named \"../evil.xhtml\", outside the book"},
        {"inner parent path", OneChapter().Member("OEBPS/../../evil", "x").Zip(), "outside the book"},
        {"absolute path", OneChapter().Member("/etc/evil", "x").Zip(), "it holds a file named \"/etc/evil\", outside the book"},
        {"drm", OneChapter().Member("META-INF/encryption.xml", Encryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc")).Zip(),
         "its text is encrypted (DRM); only DRM-free EPUBs can be imported"},
        {"malformed xhtml", EpubBuilder().Document("a.xhtml", Xhtml("<p>open <b>bold</p>")).Zip(),
         "its file OEBPS/a.xhtml is damaged: it is not well-formed XML (line "},
        {"malformed package", OneChapter().Member("OEBPS/content.opf", "<package><manifest>").Zip(),
         "its file OEBPS/content.opf is damaged"},
        {"member too large", WithStatedSize(bomb, "OEBPS/big.bin", (256u << 20) + 1),
         "its file OEBPS/big.bin unpacks to 268435457 bytes, more than the 256 MiB a file may have"},
        {"too large in all",
         WithStatedSize(WithStatedSize(WithStatedSize(WithStatedSize(
             WithStatedSize(OneChapter().Member("1", "x").Member("2", "x").Member("3", "x").Member("4", "x").Member("5", "x").Zip(),
                            "1", 250u << 20), "2", 250u << 20), "3", 250u << 20), "4", 250u << 20), "5", 250u << 20),
         "its files unpack to more than 1 GiB"},
        {"member larger than it says", WithStatedSize(book, "OEBPS/a.xhtml", 10),
         "its file OEBPS/a.xhtml cannot be read: it holds more than its stated size"},
        {"too many members", ManyMembers(kEpubMostMembers + 1), "it holds 10001 files, more than the 10000 an EPUB may hold"},
    };
    for (const Hostile& c : cases) {
        const EpubImport imported = ImportEpub(c.bytes);
        EXPECT_NE(imported.problem.find(c.problem), std::string::npos) << c.name << ": " << imported.problem;
        EXPECT_TRUE(imported.articles.Empty()) << c.name;
    }
}

// Entities are never expanded: one naming a local file stays empty, and
// nested ones that would multiply are not followed.
TEST(EpubImport, NeitherReadsFilesNorMultipliesEntities) {
    TempDir dir;
    test::WriteBytes(dir.Path("secret"), "SECRET");
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE html [<!ENTITY x SYSTEM \"file://" +
                                 dir.Path("secret") + "\">]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                                 "<head><title>t</title></head><body><p>a&x;b</p></body></html>";
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE html [<!ENTITY l0 \"ha\">";
    for (int n = 1; n <= 10; ++n) {
        laughs += "<!ENTITY l" + std::to_string(n) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(n - 1) + ";";
        laughs += "\">";
    }
    laughs += "]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body><p>&l10;</p></body></html>";
    const EpubImport imported = ImportEpub(EpubBuilder().Document("a.xhtml", external, "外").Document("b.xhtml", laughs, "笑").Zip());
    if (imported.Ok()) {
        ASSERT_EQ(imported.articles.Count(), 2u);
        EXPECT_EQ(imported.articles.At(0).content, "ab");
        EXPECT_LT(imported.articles.At(1).content.size(), 100u);
    } else {
        EXPECT_NE(imported.problem.find("OEBPS/b.xhtml is damaged"), std::string::npos) << imported.problem;
    }
}

}  // namespace
}  // namespace qob
