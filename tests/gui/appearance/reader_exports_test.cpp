// SPDX-License-Identifier: GPL-3.0-or-later
// The export commands of the reader window, from the dialog to the bytes.
#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

#include "codec.h"
#include "gui_test_support.h"
#include "reader_window.h"

namespace {

using Command = void (ReaderWindow::*)();

// The failure message expected after any export whose target cannot be written; every row of the
// unwritable-target test expects exactly this one text.
const QString kFailed = QStringLiteral("文件写入失败,请检查文件是否正常");

// Joins the pieces in order. A piece built as std::string_view("\0", 1) adds a real NUL byte,
// while a bare "\0" literal would give an empty view and add nothing.
std::string Bytes(std::initializer_list<std::string_view> pieces) {
    std::string bytes;
    for (std::string_view piece : pieces) bytes += piece;
    return bytes;
}

// Gives "<missing>" when the file cannot be opened, so a row that expects an empty file, such as
// "custom, empty book" with QByteArray(), fails when no file was written instead of passing.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

// Passes the size explicitly, so the NUL bytes that Heading, Body and Count put in the middle stay
// in the array instead of ending it.
QByteArray Raw(const std::string& bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

// "t1", "t2", …; built by append, which GCC 12 does not misread as an overlapping copy.
std::string Title(int number) { return std::string("t").append(std::to_string(number)); }

// Articles titled t1 to t`count`, all with empty contents; a count of 0 gives an empty vector.
std::vector<qob::Article> NumberedArticles(int count) {
    std::vector<qob::Article> articles;
    for (int i = 1; i <= count; ++i) articles.push_back({Title(i), ""});
    return articles;
}

// "[第" i "篇]" in the book code page.
std::string Heading(int number, std::string_view title) {
    // The number is written as decimal digits, so the tenth heading carries the two digits "10".
    // The title, "\r\n" and one NUL byte follow.
    return Bytes({"\x5B\xB5\xDA", std::to_string(number), "\xC6\xAA\x5D", title, "\r\n", std::string_view("\0", 1)});
}

// Adds "\r\n" and a NUL even when the content already ends in "\r\n", as the "content ending in a
// break" row expects.
std::string Body(std::string_view content) { return Bytes({content, "\r\n", std::string_view("\0", 1)}); }

// A four-byte count with the value in the first byte and zeros after it, so only counts that fit
// in one char can be built this way.
std::string Count(char n) { return std::string{n, 0, 0, 0}; }

// Members are built in the order prompts, window, dir; the window gets an empty argument list.
struct Reader {
    ScriptedPrompter prompts;
    ReaderWindow window{QStringList()};
    TempDir dir;

    // Adds the articles to the window's open book in order, without any file or dialog.
    void Open(const std::vector<qob::Article>& articles) {
        for (const qob::Article& article : articles) window.OpenBook().Append(article);
    }
};

}  // namespace

// Lets a pointer to a ReaderWindow member function be a QTest data column, so each row names the
// command it runs.
Q_DECLARE_METATYPE(Command)

class ReaderExportsTest : public QObject {
    Q_OBJECT
private slots:
    void WritesTheLayout_data();
    void WritesTheLayout();
    void AsksWithItsFilter_data();
    void AsksWithItsFilter();
    void CancelLeavesNoFile_data();
    void CancelLeavesNoFile();
    void UnwritableTarget_data();
    void UnwritableTarget();
    void NameWithoutExtensionGetsTheExportsExtension_data();
    void NameWithoutExtensionGetsTheExportsExtension();
    void ExportStartsFromTheBookNameWithItsOwnExtension_data();
    void ExportStartsFromTheBookNameWithItsOwnExtension();
};

// Each row pairs a command and a book with the exact bytes of the file and the success message.
void ReaderExportsTest::WritesTheLayout_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<std::vector<qob::Article>>("book");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("done");
    const QString rux = QStringLiteral("保存为RUX格式电子书成功!");
    const QString custom = QStringLiteral("保存为自定义格式电子书成功!");
    const std::vector<qob::Article> empty;
    const std::vector<qob::Article> emptyTexts{{"", ""}};
    const std::vector<qob::Article> crlfContent{{"T", "C\r\n"}};
    // The same ten articles that NumberedArticles(10) gives: heading i with title "ti", then an
    // empty body.
    std::string tenHeadings;
    for (int i = 1; i <= 10; ++i) tenHeadings += Heading(i, Title(i)) + Body("");

    // In the expected RUX layout, "rux" comes first, then the article count, then for each article
    // the title's length, the title, the content's length and the content. For example,
    // {"ab","xyz"},{"c",""} gives "rux", 2, 2, "ab", 3, "xyz", 1, "c", 0. An empty book still gets
    // the "rux" mark and a zero count.
    QTest::newRow("rux, empty book") << &ReaderWindow::ExportRux << empty << Raw(Bytes({"rux", Count(0)})) << rux;
    QTest::newRow("rux, empty texts")
        << &ReaderWindow::ExportRux << emptyTexts << Raw(Bytes({"rux", Count(1), Count(0), Count(0)})) << rux;
    QTest::newRow("rux, two articles")
        << &ReaderWindow::ExportRux << std::vector<qob::Article>{{"ab", "xyz"}, {"c", ""}}
        << Raw(Bytes({"rux", Count(2), Count(2), "ab", Count(3), "xyz", Count(1), "c", Count(0)})) << rux;
    // A custom export of an empty book writes a file with no bytes. It does not skip the file, and
    // FileBytes tells the two apart.
    QTest::newRow("custom, empty book") << &ReaderWindow::ExportCustomText << empty << QByteArray() << custom;
    QTest::newRow("custom, empty texts")
        << &ReaderWindow::ExportCustomText << emptyTexts << Raw(Heading(1, "") + Body("")) << custom;
    QTest::newRow("custom, the tenth heading")
        << &ReaderWindow::ExportCustomText << NumberedArticles(10) << Raw(tenHeadings) << custom;
    QTest::newRow("custom, content ending in a break")
        << &ReaderWindow::ExportCustomText << crlfContent << Raw(Heading(1, "T") + Body("C\r\n")) << custom;
    // The text export converts: GB18030 to UTF-8, "\r\n" to "\n".
    const QString txt = QStringLiteral("保存为TXT格式文本文件成功!");
    // The expected text shows that each article becomes its title, two line feeds, its content and
    // two more line feeds. The empty second article therefore adds four line feeds after the two
    // that close the first, six after "次行" in all.
    const std::vector<qob::Article> chapters{{qob::Utf8ToGb18030("第一章 风起"), qob::Utf8ToGb18030("　　天色。\r\n次行")},
                                             {"", ""}};
    QTest::newRow("txt, empty book") << &ReaderWindow::ExportPlainText << empty << QByteArray() << txt;
    QTest::newRow("txt, two articles") << &ReaderWindow::ExportPlainText << chapters
                                       << QStringLiteral("第一章 风起\n\n　　天色。\n次行\n\n\n\n\n\n").toUtf8() << txt;
}

// Runs one export into out.bin and checks the file, that exactly one message appeared with an
// Information icon, and that the open book still holds as many articles as before.
void ReaderExportsTest::WritesTheLayout() {
    QFETCH(Command, command);
    QFETCH(std::vector<qob::Article>, book);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, done);
    Reader reader;
    reader.Open(book);
    const QString path = reader.dir.Path(QStringLiteral("out.bin"));
    // The prompter gives out its queued answers one per file dialog, in order; this single answer
    // is the save path.
    reader.prompts.fileAnswers.push_back(path);
    (reader.window.*command)();
    QCOMPARE(FileBytes(path), bytes);
    QCOMPARE(reader.prompts.MessageTexts(), QStringList{done});
    QCOMPARE(reader.prompts.messages[0].icon, MessageIcon::Information);
    QCOMPARE(reader.window.OpenBook().Count(), book.size());
}

void ReaderExportsTest::AsksWithItsFilter_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("extension");
    // Each row gives the dialog filter as "description|pattern" and the default suffix; the custom
    // export has none.
    QTest::newRow("rux") << &ReaderWindow::ExportRux << "rux电子书(*.rux)|*.rux" << "rux";
    QTest::newRow("custom") << &ReaderWindow::ExportCustomText << "自定义电子书(*.*)|*.*" << "";
    QTest::newRow("epub") << &ReaderWindow::ExportEpub << "EPUB电子书(*.epub)|*.epub" << "epub";
    QTest::newRow("txt") << &ReaderWindow::ExportPlainText << "文本文件(*.txt)|*.txt" << "txt";
}

// The first run saves to first.txt. The second run gets nullopt and cancels, and its dialog must
// start at first.txt. The path is not changed here because it does not end in a book extension,
// unlike the "book.qob" rows further down.
void ReaderExportsTest::AsksWithItsFilter() {
    QFETCH(Command, command);
    QFETCH(QString, filter);
    QFETCH(QString, extension);
    Reader reader;
    const QString first = reader.dir.Path(QStringLiteral("first.txt"));
    reader.prompts.fileAnswers = {first, std::nullopt};
    (reader.window.*command)();
    (reader.window.*command)();
    // Exactly two dialogs, one per run; only the second one's request is examined.
    QCOMPARE(reader.prompts.fileRequests.size(), std::size_t{2});
    const FileRequest& asked = reader.prompts.fileRequests[1];
    QVERIFY(asked.save);
    QCOMPARE(asked.filter, filter);
    QCOMPARE(asked.defaultSuffix, extension);
    QCOMPARE(asked.initialPath, first);
}

void ReaderExportsTest::CancelLeavesNoFile_data() {
    QTest::addColumn<Command>("command");
    QTest::newRow("rux") << &ReaderWindow::ExportRux;
    QTest::newRow("custom") << &ReaderWindow::ExportCustomText;
    QTest::newRow("epub") << &ReaderWindow::ExportEpub;
    QTest::newRow("txt") << &ReaderWindow::ExportPlainText;
}

// A cancelled dialog must leave no message and an empty temporary directory.
void ReaderExportsTest::CancelLeavesNoFile() {
    QFETCH(Command, command);
    Reader reader;
    reader.Open(NumberedArticles(2));
    reader.prompts.fileAnswers.push_back(std::nullopt);
    (reader.window.*command)();
    QVERIFY(reader.prompts.messages.empty());
    QVERIFY(QDir(reader.dir.path).isEmpty());
}

// Targets that cannot be written: the old file, if any, stays as it was.
void ReaderExportsTest::UnwritableTarget_data() {
    // Three targets for each of the four commands, twelve rows in all; addRow fills the command's
    // name into each row name.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("target");
    for (auto [name, command] : {std::pair{"rux", &ReaderWindow::ExportRux},
                                 std::pair{"custom", &ReaderWindow::ExportCustomText},
                                 std::pair{"epub", &ReaderWindow::ExportEpub},
                                 std::pair{"txt", &ReaderWindow::ExportPlainText}}) {
        QTest::addRow("%s, read-only file", name) << command << "readonly.bin";
        QTest::addRow("%s, a directory", name) << command << "folder.d";
        QTest::addRow("%s, missing directory", name) << command << "missing/out.bin";
    }
}

void ReaderExportsTest::UnwritableTarget() {
    QFETCH(Command, command);
    QFETCH(QString, target);
    Reader reader;
    reader.Open(NumberedArticles(3));
    // Makes folder.d exist, so the "a directory" target names a directory rather than a file.
    QDir(reader.dir.path).mkdir(QStringLiteral("folder.d"));
    const QString readOnly = reader.dir.Path(QStringLiteral("readonly.bin"));
    {
        // Scoped, so the file is closed with its bytes written before its mode is made read-only.
        QFile old(readOnly);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    // The chosen path lies inside the temporary directory, so "missing/out.bin" names a
    // subdirectory that was never made.
    reader.prompts.fileAnswers.push_back(reader.dir.Path(target));
    (reader.window.*command)();
    // Exactly one message, the failure text, with a Stop icon.
    QCOMPARE(reader.prompts.MessageTexts(), QStringList{kFailed});
    QCOMPARE(reader.prompts.messages[0].icon, MessageIcon::Stop);
    // The read-only file keeps its old bytes in every row, also in the rows whose target is a
    // different path.
    QCOMPARE(FileBytes(readOnly), QByteArray("old bytes"));
    // A failed export must not create the missing directory on its way.
    QVERIFY(!QFile::exists(reader.dir.Path(QStringLiteral("missing"))));
}

// The dialog keeps the book extension as its default, as for every save.
// The extension appended is the export's own: a RUX export never lands in
// a ".qob" file that the program would then refuse to open.
void ReaderExportsTest::NameWithoutExtensionGetsTheExportsExtension_data() {
    // Each row gives the name typed in the dialog, the one file name expected on disk and a prefix
    // of its bytes.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("bytes");
    // An empty book exports to RUX as the "rux" mark and a zero count.
    const QByteArray rux = Raw(Bytes({"rux", Count(0)}));
    QTest::newRow("rux") << &ReaderWindow::ExportRux << "made3_export" << "made3_export.rux" << rux;
    QTest::newRow("rux, name with its own extension") << &ReaderWindow::ExportRux << "made3.dat" << "made3.dat" << rux;
    QTest::newRow("custom: no extension") << &ReaderWindow::ExportCustomText << "made3_export" << "made3_export"
                                          << QByteArray();
    // An EPUB is a ZIP container, so the file must start with the ZIP local-header signature.
    QTest::newRow("epub") << &ReaderWindow::ExportEpub << "made3_export" << "made3_export.epub" << QByteArray("PK\x03\x04");
    QTest::newRow("txt") << &ReaderWindow::ExportPlainText << "made3_export" << "made3_export.txt" << QByteArray();
    // SaveBook appends ".qob" and the file starts with "qob".
    QTest::newRow("save as a book") << &ReaderWindow::SaveBook << "made3" << "made3.qob" << Raw(Bytes({"qob"}));
}

// No articles are opened, so every command writes an empty book.
void ReaderExportsTest::NameWithoutExtensionGetsTheExportsExtension() {
    QFETCH(Command, command);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);
    Reader reader;
    reader.prompts.fileAnswers.push_back(reader.dir.Path(typed));
    (reader.window.*command)();
    // The directory must hold exactly one file, named as expected; a file under the typed name as
    // well would fail this check.
    QCOMPARE(QDir(reader.dir.path).entryList(QDir::Files), QStringList{written});
    // Only a prefix is checked, so the rows with an empty prefix check nothing but the file's
    // name.
    QVERIFY(FileBytes(reader.dir.Path(written)).startsWith(bytes));
}

// After a book was opened or saved, an export starts from the book's name
// with the export's extension instead of offering to overwrite the book.
void ReaderExportsTest::ExportStartsFromTheBookNameWithItsOwnExtension_data() {
    // "last" is the path given to the open dialog, and "offered" is where the export dialog should
    // start. Only a ".qob" ending, in either case, is swapped: "BOOK.QOB" becomes "BOOK.rux",
    // keeping the base name as typed. The custom export drops the extension. "book.rux" and
    // "notes.txt" stay as they are.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("offered");
    QTest::newRow("rux after a book") << &ReaderWindow::ExportRux << "book.qob" << "book.rux";
    QTest::newRow("rux after a book, upper case") << &ReaderWindow::ExportRux << "BOOK.QOB" << "BOOK.rux";
    QTest::newRow("custom after a book") << &ReaderWindow::ExportCustomText << "book.qob" << "book";
    QTest::newRow("epub after a book") << &ReaderWindow::ExportEpub << "book.qob" << "book.epub";
    QTest::newRow("txt after a book") << &ReaderWindow::ExportPlainText << "book.qob" << "book.txt";
    QTest::newRow("rux after a RUX export") << &ReaderWindow::ExportRux << "book.rux" << "book.rux";
    QTest::newRow("custom after another file") << &ReaderWindow::ExportCustomText << "notes.txt" << "notes.txt";
    QTest::newRow("save after a book") << &ReaderWindow::SaveBook << "book.qob" << "book.qob";
}

void ReaderExportsTest::ExportStartsFromTheBookNameWithItsOwnExtension() {
    QFETCH(Command, command);
    QFETCH(QString, last);
    QFETCH(QString, offered);
    Reader reader;
    // No file is created at the first path, yet the later dialog still starts from it. The nullopt
    // cancels the export, so nothing is written.
    reader.prompts.fileAnswers = {reader.dir.Path(last), std::nullopt};
    reader.window.OpenBookFromDialog();
    (reader.window.*command)();
    // Two dialogs, the open and then the export; the second one's starting path is the one
    // compared.
    QCOMPARE(reader.prompts.fileRequests.size(), std::size_t{2});
    QCOMPARE(reader.prompts.fileRequests[1].initialPath, reader.dir.Path(offered));
}

QTEST_MAIN(ReaderExportsTest)
#include "reader_exports_test.moc"
