// SPDX-License-Identifier: GPL-3.0-or-later
// The EPUB and text conversions of the reader window: the two export
// entries of the file menu, and EPUB files imported through "导入文本".
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "book_text.h"
#include "codec.h"
#include "epub_export.h"
#include "epub_test_support.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "prompter.h"
#include "reader_test_support.h"
#include "reader_window.h"
#include "zip_archive.h"

namespace {

// Compared whole against the prompter's recorded text, so a change of wording in the program must
// be mirrored here.
const QString kEpubDone = QStringLiteral("保存为EPUB格式电子书成功!");
// Only the prefix: refusal messages continue with an English reason, and refusedEpubsSayWhy checks
// just their start.
const QString kRefused = QStringLiteral("此EPUB电子书无法导入:");

// Converts UTF-8 text to the GB18030 bytes that articles are stored in.
std::string G(const char* utf8) { return qob::Utf8ToGb18030(utf8); }

// A book of the UTF-8 texts, stored as the program stores them.
qob::ArticleList ChineseBook(std::initializer_list<std::pair<const char*, const char*>> articles) {
    qob::ArticleList book;
    for (const auto& [title, content] : articles) book.Append({G(title), G(content)});
    return book;
}

// Decodes each stored content to display text; an empty book gives an empty list.
QStringList Contents(const qob::ArticleList& book) {
    QStringList contents;
    for (const qob::Article& article : book) contents << ShowText(article.content);
    return contents;
}

// The text of one member of a zip archive; "<missing>" when it has none.
std::string Member(const QByteArray& archive, const std::string& name) {
    std::string problem;
    // Failures come back as marker strings in angle brackets instead of aborting, so a failed
    // comparison prints the reason.
    const std::optional<qob::ZipReader> zip = qob::ZipReader::Open(std::string_view(archive.data(), archive.size()), problem);
    if (!zip) return "<not a zip: " + problem + ">";
    const std::optional<std::uint64_t> index = zip->Find(name);
    if (!index) return "<missing>";
    return zip->Read(*index, problem).value_or("<unreadable: " + problem + ">");
}

// Takes the first "<dc:title>" and the first "</dc:title>" in package.opf; "<dc:title>" is 10
// characters long, so for "<dc:title>小说</dc:title>" the substring starts just after the opening
// tag and spans end - start - 10 bytes, giving "小说"; a marker from Member holds neither tag and
// gives "<no title>".
QString DcTitle(const QByteArray& epub) {
    const std::string package = Member(epub, "EPUB/package.opf");
    const std::size_t start = package.find("<dc:title>");
    const std::size_t end = package.find("</dc:title>");
    if (start == std::string::npos || end == std::string::npos) return QStringLiteral("<no title>");
    return QString::fromStdString(package.substr(start + 10, end - start - 10));
}

}  // namespace

// Unlike the drop tests, the window is never shown: menu entries are triggered directly and no
// drop is sent.
class EbookConversionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ReaderWindow> window_;

    ReaderWindow& Window() { return *window_; }

    // Takes the menu bar's first menu without checking its caption and matches entries by exact
    // text; nullptr when none matches.
    QAction* FileEntry(const QString& caption) {
        const QList<QAction*> entries = Window().menuBar()->actions().constFirst()->menu()->actions();
        for (QAction* entry : entries) {
            if (entry->text() == caption) return entry;
        }
        return nullptr;
    }

    // Writes the book into the test's folder and opens it in the reader, giving the path.
    QString LoadedBook(const QString& name, const qob::ArticleList& book) {
        const QString path = dir_->Path(name);
        WriteTestBook(path, book);
        Window().LoadBookIntoReader(path);
        return path;
    }

    // Exports through the menu entry into `name` in the test's folder and
    // gives the file's bytes.
    QByteArray ExportThroughTheMenu(const QString& caption, const QString& name) {
        const QString path = dir_->Path(name);
        // The answer is queued before the trigger because the save dialog is asked for while
        // trigger() runs.
        prompter_->fileAnswers.push_back(path);
        FileEntry(caption)->trigger();
        return ReadRawFile(path);
    }


    MadeWindow ImportThroughTheMenu(const QString& path) { return ImportThroughMenu(*prompter_, FileEntry(QStringLiteral("导入文本")), path); }

private slots:
    void init() {
        prompter_ = std::make_unique<ScriptedPrompter>();
        dir_ = std::make_unique<TempDir>();
        window_ = std::make_unique<ReaderWindow>(QStringList());
    }

    void cleanup() {
        window_.reset();
        delete MakeWindow::Instance();
        dir_.reset();
        prompter_.reset();
    }

    // The two export entries must sit right after "存为自定义", EPUB first, checked by object name and
    // caption; the toolbar "工具条1" must not gain buttons for them.
    void theExportsAreMenuEntriesAfterTheCustomOne() {
        const QList<QAction*> entries = Window().menuBar()->actions().constFirst()->menu()->actions();
        const qsizetype custom = entries.indexOf(FileEntry(QStringLiteral("存为自定义")));
        QVERIFY(custom >= 0);
        QCOMPARE(entries.at(custom + 1)->objectName(), QStringLiteral("存为EPUB菜单项"));
        QCOMPARE(entries.at(custom + 1)->text(), QStringLiteral("存为EPUB"));
        QCOMPARE(entries.at(custom + 2)->objectName(), QStringLiteral("存为TXT菜单项"));
        QCOMPARE(entries.at(custom + 2)->text(), QStringLiteral("存为TXT"));
        const auto* toolBar = Window().findChild<QToolBar*>(QStringLiteral("工具条1"));
        for (const QAction* button : toolBar->actions()) {
            QVERIFY(!button->text().contains(QStringLiteral("EPUB")));
            QVERIFY(!button->text().contains(QStringLiteral("TXT")));
        }
    }

    // The expected title is the book's file name minus its last ".qob", so "上.下.qob" gives "上.下";
    // with nothing loaded, the EPUB's own name "导出.epub" gives "导出".
    void epubExportWritesAnEpubTitledAfterTheBook_data() {
        QTest::addColumn<QString>("book");  // empty: nothing loaded
        QTest::addColumn<int>("articles");
        QTest::addColumn<QString>("title");
        QTest::newRow("a book") << "小说.qob" << 2 << "小说";
        QTest::newRow("dots in the name") << "上.下.qob" << 1 << "上.下";
        QTest::newRow("an empty book") << "空.qob" << 0 << "空";
        // Without a book file, the EPUB's own name.
        QTest::newRow("nothing loaded") << "" << 0 << "导出";
    }
    void epubExportWritesAnEpubTitledAfterTheBook() {
        QFETCH(QString, book);
        QFETCH(int, articles);
        QFETCH(QString, title);
        if (!book.isEmpty()) LoadedBook(book, NumberedBook(articles));
        const QByteArray epub = ExportThroughTheMenu(QStringLiteral("存为EPUB"), QStringLiteral("导出.epub"));
        // A zip whose first member is "mimetype", stored: what readers look for.
        QVERIFY(epub.startsWith("PK\x03\x04"));
        // A zip local file header has 30 fixed bytes before the member name, so "mimetype" fills
        // bytes 30 to 37 and, with no extra field, its stored content follows at 38: the 20 bytes
        // "application/epub+zip".
        QCOMPARE(epub.mid(30, 8), QByteArray("mimetype"));
        QCOMPARE(epub.mid(38, 20), QByteArray("application/epub+zip"));
        QCOMPARE(DcTitle(epub), title);
        // Exactly one message, the success notice, with the Information icon.
        QCOMPARE(prompter_->MessageTexts(), QStringList{kEpubDone});
        QCOMPARE(prompter_->messages[0].icon, MessageIcon::Information);
    }

    // Export then import: the composed articles are compared with the open book's own, so the CR
    // LF pairs and full-width indents of the first article must survive the EPUB round trip.
    void importedExportGivesTheArticlesBack() {
        LoadedBook(QStringLiteral("book.qob"),
                   ChineseBook({{"第一章 风起", "　　天色渐晚。\r\n\r\n　　风起了。"}, {"第二章 云涌", "远方"}}));
        ExportThroughTheMenu(QStringLiteral("存为EPUB"), QStringLiteral("book.epub"));
        // Keeps the export's success message from counting against the import's check for an empty
        // message list.
        prompter_->Forget();
        const MadeWindow seen = ImportThroughTheMenu(dir_->Path(QStringLiteral("book.epub")));
        QVERIFY(seen.opened);
        QCOMPARE(seen.entries, QStringList({"第一章 风起", "第二章 云涌"}));
        QCOMPARE(seen.composed, Window().OpenBook().Articles());
        QVERIFY(prompter_->messages.empty());
        QVERIFY(!MakeWindow::Instance());
    }

    // The tool takes a zip for an EPUB whatever its name, and so does the window.
    void anEpubUnderAnotherNameIsImportedAsOne() {
        // The document's title "甲" becomes the entry, and the file is saved under a .txt name.
        const std::string epub = qob::test::EpubBuilder()
                                     .Document("a.xhtml", qob::test::Xhtml("<p>正文</p>"), "甲")
                                     .Zip();
        const QString path = dir_->Path(QStringLiteral("book.txt"));
        WriteRawFile(path, QByteArray::fromStdString(epub));
        const MadeWindow seen = ImportThroughTheMenu(path);
        QCOMPARE(seen.entries, QStringList({"甲"}));
        QCOMPARE(Contents(seen.composed), QStringList({"正文"}));
    }

    // Findings are listed once, after the command's own message, the first
    // few of them only.
    void findingsAreListedOnce_data() {
        // lines is one heading plus at most five findings plus "…" when there are more: 1 gives 2,
        // 5 gives 6, 7 gives 1 + 5 + 1 = 7.
        QTest::addColumn<int>("badArticles");
        QTest::addColumn<int>("lines");  // heading, findings, "…"
        QTest::newRow("one") << 1 << 2;
        QTest::newRow("five") << 5 << 6;
        QTest::newRow("seven: five and more") << 7 << 7;
    }
    void findingsAreListedOnce() {
        QFETCH(int, badArticles);
        QFETCH(int, lines);
        qob::ArticleList book = ChineseBook({{"好", "好"}});
        // Each bad article holds bytes that the expected finding reports as not GB18030; with the
        // good article first, the first finding names article 2.
        for (int n = 0; n < badArticles; ++n) book.Append({G("坏"), "a\x81\x20z"});
        LoadedBook(QStringLiteral("book.qob"), book);
        // The wait cursor is gone before any box shows.
        bool busyDuringMessage = false;
        // Called for each message; the OR keeps a busy cursor seen at any message, not just the
        // last one.
        prompter_->onMessage = [&busyDuringMessage](const QString&) {
            busyDuringMessage = busyDuringMessage || QGuiApplication::overrideCursor();
        };
        ExportThroughTheMenu(QStringLiteral("存为EPUB"), QStringLiteral("book.epub"));
        QVERIFY(!busyDuringMessage);
        QVERIFY(!QGuiApplication::overrideCursor());
        // The success notice comes first and all findings share one second box.
        QCOMPARE(prompter_->messages.size(), 2u);
        QCOMPARE(prompter_->messages[0].text, kEpubDone);
        const QStringList shown = prompter_->messages[1].text.split(u'\n');
        QCOMPARE(prompter_->messages[1].icon, MessageIcon::Information);
        QCOMPARE(shown.size(), lines);
        // The heading counts every finding, not only the listed ones: seven bad articles give
        // "导出时有7条提示:".
        QCOMPARE(shown[0], QStringLiteral("导出时有%1条提示:").arg(badArticles));
        QCOMPARE(shown[1], QStringLiteral("第2篇(坏)含有不是GB18030编码的字节,已替换为U+FFFD"));
        QCOMPARE(shown.last() == QStringLiteral("…"), badArticles > 5);
    }

    void importFindingsComeBeforeTheMakeWindow() {
        // U+E855 is a private-use character the system's GB18030 lacks.
        const std::string epub = qob::test::EpubBuilder()
                                     .Document("a.xhtml", qob::test::Xhtml("<p>x\xEE\xA1\x95y</p>"), "甲")
                                     .Zip();
        const QString path = dir_->Path(QStringLiteral("odd.epub"));
        WriteRawFile(path, QByteArray::fromStdString(epub));
        // Both flags start true and each message overwrites them, so the checks below also fail if
        // no message is shown at all.
        bool windowOpenDuringMessage = true;
        bool busyDuringMessage = true;
        prompter_->onMessage = [&windowOpenDuringMessage, &busyDuringMessage](const QString&) {
            windowOpenDuringMessage = MakeWindow::Instance() != nullptr;
            busyDuringMessage = QGuiApplication::overrideCursor() != nullptr;
        };
        const MadeWindow seen = ImportThroughTheMenu(path);
        // The one character GB18030 lacks became '?', matching the count of 1 in the finding.
        QCOMPARE(Contents(seen.composed), QStringList({"x?y"}));
        QCOMPARE(prompter_->messages.size(), 1u);
        QCOMPARE(prompter_->messages[0].text,
                 QStringLiteral("导入时有1条提示:\n第1篇(甲)有1个字符无法用GB18030表示,已替换为'?'"));
        QVERIFY(!windowOpenDuringMessage);
        QVERIFY(!busyDuringMessage);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Each kind of finding in its own words; a title holding "%2" or an
    // EPUB's names are shown as they are.
    void findingsReadInChinese() {
        using qob::WarningKind;
        // The article index in each warning is zero-based and shown plus one: 0 gives 第1篇, 11
        // gives 第12篇; the title "坏\n%2" is shown with its line break as a space and "%2" left
        // untouched.
        const struct {
            qob::ConversionWarning warning;
            QString line;
        } cases[] = {
            {qob::ArticleWarning(WarningKind::UndecodableBytes, 0, "坏\n%2"),
             QStringLiteral("第1篇(坏 %2)含有不是GB18030编码的字节,已替换为U+FFFD")},
            {qob::ArticleWarning(WarningKind::ControlCharacters, 11, "控制"),
             QStringLiteral("第12篇(控制)含有EPUB不能容纳的控制字符,已替换为U+FFFD")},
            {qob::ArticleWarning(WarningKind::CharactersGb18030Lacks, 2, "甲", 3),
             QStringLiteral("第3篇(甲)有3个字符无法用GB18030表示,已替换为'?'")},
            {qob::UnlistedSpineItemWarning("c%1"), QStringLiteral("阅读顺序中的\"c%1\"不在书的清单中,已跳过")},
            {qob::DocumentWarning(WarningKind::NotXhtml, "OEBPS/图.svg", "image/svg+xml"),
             QStringLiteral("OEBPS/图.svg不是XHTML文档(image/svg+xml),已跳过")},
            {qob::DocumentWarning(WarningKind::MissingMember, "OEBPS/a.xhtml"),
             QStringLiteral("EPUB中缺少OEBPS/a.xhtml,已跳过")},
        };
        // NoticeLine is compared directly, without going through an export or import.
        for (const auto& [warning, line] : cases) QCOMPARE(NoticeLine(warning), line);
    }

    // Refused files say why and open nothing.
    void refusedEpubsSayWhy_data() {
        using qob::test::EpubBuilder;
        using qob::test::Xhtml;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");  // the start of it
        // An encryption.xml naming an encrypted part is what marks this book as DRM-protected.
        const auto drm = EpubBuilder()
                             .Document("a.xhtml", Xhtml("<p>正文</p>"), "甲")
                             .Member("META-INF/encryption.xml",
                                     "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                                     "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                                     "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
                                     "</enc:EncryptedData></encryption>")
                             .Zip();
        // The member really holds one byte but its header claims 256 MiB plus one, (256u << 20) +
        // 1 = 268435457 bytes, and the expected refusal shows that claim is over what the import
        // accepts.
        const auto bomb = qob::test::WithStatedSize(
            EpubBuilder().Document("a.xhtml", Xhtml("<p>x</p>")).Member("OEBPS/big.bin", "x").Zip(), "OEBPS/big.bin",
            (256u << 20) + 1);
        // A member named "../evil" points outside the book's folder.
        const auto unsafeName = EpubBuilder().Document("a.xhtml", Xhtml("<p>x</p>")).Member("../evil", "x").Zip();
        const auto noText = EpubBuilder().Document("cover.xhtml", Xhtml("<img src=\"c.png\" alt=\"\"/>")).Zip();
        const auto bytes = [](const std::string& text) { return QByteArray::fromStdString(text); };
        QTest::newRow("encrypted (DRM)")
            << "drm.epub" << bytes(drm)
            << kRefused + "its text is encrypted (DRM); only DRM-free EPUBs can be imported";
        QTest::newRow("not a zip") << "plain.epub" << QByteArray("just text") << kRefused + "it is not a readable zip archive";
        QTest::newRow("zip bomb") << "bomb.epub" << bytes(bomb) << kRefused + "its file OEBPS/big.bin unpacks to";
        QTest::newRow("name outside the book") << "evil.epub" << bytes(unsafeName) << kRefused + "it holds a file named";
        // A zip holding only the mimetype member and no container file.
        QTest::newRow("zip without a container")
            << "bare.epub" << bytes(qob::test::ZipOf({{"mimetype", "application/epub+zip"}}))
            << kRefused + "it is not an EPUB";
        // These last two messages are not refusals and do not start with kRefused.
        QTest::newRow("no text") << "cover.epub" << bytes(noText) << "EPUB电子书中没有文字,没有可导入的文章!";
        QTest::newRow("missing") << "missing.epub" << QByteArray() << "打开EPUB电子书失败,请检查文件是否正常!";
    }
    void refusedEpubsSayWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = dir_->Path(name);
        if (name != "missing.epub") WriteRawFile(path, bytes);
        prompter_->fileAnswers.push_back(path);
        // ModalWatch records windows opened while the trigger runs, and a refused file must open
        // none, not even a modal make window.
        const ModalWatch watch;
        FileEntry(QStringLiteral("导入文本"))->trigger();
        QCOMPARE(prompter_->messages.size(), 1u);
        // QVERIFY2 prints the actual message when its start does not match.
        QVERIFY2(prompter_->messages[0].text.startsWith(message), qPrintable(prompter_->messages[0].text));
        QCOMPARE(prompter_->messages[0].icon, MessageIcon::Stop);
        QVERIFY(watch.opened.isEmpty());
        QVERIFY(!MakeWindow::Instance());
    }

    // Qt parts a filter's patterns at spaces, not at ';'.
    void filtersReachQtWithEveryPattern_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // Before '|' is the shown name and after it the patterns: a name that lists its patterns
        // reaches Qt with ';' turned into spaces, and a bare name gets " (" plus the
        // space-separated patterns plus ")" added, so "书|*.qob;*.rux" gives "书 (*.qob *.rux)".
        QTest::newRow("two patterns") << "文本文件或EPUB(*.txt;*.epub)|*.txt;*.epub" << "文本文件或EPUB(*.txt *.epub)";
        QTest::newRow("one pattern") << "qob电子书(*.qob)|*.qob" << "qob电子书(*.qob)";
        QTest::newRow("pattern not named") << "书|*.qob;*.rux" << "书 (*.qob *.rux)";
    }
    void filtersReachQtWithEveryPattern() {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(QtFilter(filter), qt);
    }
};

QTEST_MAIN(EbookConversionsTest)
#include "ebook_conversions_test.moc"
