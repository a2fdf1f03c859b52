// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of the windows that writes a file, against targets that
// fail; and bad books and bad bytes given to the reader and the editors.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <climits>
#include <memory>

#include "article_edit_window.h"
#include "book_edit_window.h"
#include "book_file.h"
#include "book_text.h"
#include "exports.h"
#include "fault_support.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "reader_test_support.h"
#include "reader_window.h"

namespace {

// The only message any failed write may show, whichever command and fault.
const QString kCannotWrite = QStringLiteral("文件写入失败,请检查文件是否正常");
// Expected when a start argument cannot be opened as a book.
const QString kCannotOpen = QStringLiteral("打开电子书失败,请检查文件是否正常!");
// U+FFFD, shown in place of each byte sequence that does not decode.
const QString kReplacement = QStringLiteral("\uFFFD");
// Put in the target before a failing write, to show afterwards that nothing replaced it.
const QByteArray kOldBytes = "old bytes that must survive";
const std::string kNotGb18030 = "a\x81\x20" "b\xFF";  // shown as a, U+FFFD, space, b, U+FFFD
// The key BookBytes writes into every book it makes.
constexpr qob::BookKey kKey = 123456789;

// writeFaults_data crosses each of the 6 writers with each of the 6 faults, giving 36 rows.
enum class Writer { Save, SaveAs, ExportRux, ExportCustom, Generate, BookEditSave };
enum class Fault { CutShort, ReadOnly, MissingDirectory, IsADirectory, Spaces, Chinese };

// The path in the local file-name encoding, so Chinese names reach the non-Qt writers as the file
// system spells them.
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// `read` is how many articles could be read and `announced` is the header's count. For example,
// DamagedNotice(1, 2) is the notice for a two-article book cut inside its second article.
QString DamagedNotice(int read, qint64 announced) {
    return QStringLiteral("电子书文件已损坏,只读出了%1篇文章(文件记载共%2篇)!").arg(read).arg(announced);
}

// Lowers this process's file-size limit; writes past it fail as on a full
// disk instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // The soft limit is lowered and the hard limit kept, so the destructor may raise the soft
    // limit again. With SIGXFSZ ignored, a write past the limit fails with EFBIG and does not kill
    // the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit before the handler, so no write between the two can raise an ignored
    // signal under the old limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    // The handler that was in place before SIG_IGN, put back by the destructor.
    sighandler_t oldHandler_;
};

// Appends in the given order, so index 0 of the list is the first pair.
qob::ArticleList ListOf(const std::vector<qob::Article>& articles) {
    qob::ArticleList list;
    for (const qob::Article& article : articles) list.Append(article);
    return list;
}

// The temporary directory goes away on return, so only the bytes outlive the call. A failed write
// gives an empty string.
std::string BookBytes(const qob::ArticleList& articles) {
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("book"));
    if (qob::WriteBookWithKey(Bytes(path), articles, kKey) != qob::WriteOutcome::Ok) return {};
    return ReadRawFile(path).toStdString();
}

// Overwrites four bytes at `offset` with `number`. For example, offset 3 is the count just after
// "qob". `bytes` is taken by value, so the caller's copy is unchanged.
std::string WithNumberAt(std::string bytes, std::size_t offset, std::int32_t number) {
    return bytes.replace(offset, 4, qob::reliability::Le32(number));
}

}  // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Fault)

class GuiFaultsTest : public QObject {
    Q_OBJECT

private:
    // init creates all three fresh before each test row, prompter first. cleanup destroys them in
    // the reverse order.
    std::unique_ptr<ScriptedPrompter> prompts_;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ReaderWindow> reader_;

    // A book big enough that a write limited to a few KiB fails part way.
    qob::ArticleList BigBook() const {
        qob::ArticleList book = MakeBook({{"First", "one"}});
        // 64 KiB is far more than the 4096-byte limit of Fault::CutShort, so that write cannot
        // finish.
        book.Append({"Second", std::string(64 * 1024, 'x')});
        return book;
    }

    // Replaces the open book in memory and shows its first article, so the commands act on `book`
    // without it being read from a file.
    void PutInReader(const qob::ArticleList& book) {
        reader_->OpenBook().Reset(book);
        reader_->TableOfContents()->Select(0);
        reader_->ShowSelectedArticle();
    }

    // Adds each article in order through the window's own fields and add button, as a user would.
    void Compose(MakeWindow& window, const qob::ArticleList& book) {
        for (const qob::Article& article : book) {
            window.findChild<QLineEdit*>(QStringLiteral("标题编辑框"))->setText(ShowText(article.title));
            window.findChild<QPlainTextEdit*>(QStringLiteral("内容编辑框"))->setPlainText(ShowText(article.content));
            window.findChild<QPushButton*>(QStringLiteral("添加按钮"))->click();
        }
    }

    // Runs the command with `path` as the dialog's answer; gives the
    // message it shows on success.
    QString Run(Writer writer, const qob::ArticleList& book, const QString& path) {
        // The answer is queued before the command runs, because each command asks for its target
        // path.
        prompts_->fileAnswers.push_back(path);
        switch (writer) {
        case Writer::Save: PutInReader(book); reader_->SaveBook(); return QStringLiteral("保存成功!");
        case Writer::SaveAs: PutInReader(book); reader_->SaveBookAs(); return QStringLiteral("另存成功!");
        case Writer::ExportRux:
            PutInReader(book);
            reader_->ExportRux();
            return QStringLiteral("保存为RUX格式电子书成功!");
        case Writer::ExportCustom:
            PutInReader(book);
            reader_->ExportCustomText();
            return QStringLiteral("保存为自定义格式电子书成功!");
        // The generate command gets a window of its own, filled from `book`. The path is then
        // taken from the answers queued above.
        case Writer::Generate: {
            MakeWindow window;
            Compose(window, book);
            prompts_->Forget();
            window.findChild<QPushButton*>(QStringLiteral("生成电子书按钮"))->click();
            return QStringLiteral("电子书制作完成!");
        }
        // Expected to report the same success text as Save.
        case Writer::BookEditSave: {
            PutInReader(book);
            BookEditWindow window(reader_->OpenBook(), *reader_);
            window.findChild<QPushButton*>(QStringLiteral("清空本章1"))->click();
            return QStringLiteral("保存成功!");
        }
        }
        // Reached only for a value outside the enum, and returns no message.
        return {};
    }

    // What the command must have written for `book`.
    std::string Expected(Writer writer, const qob::ArticleList& book) {
        // A reference output from the library's own writer, used for the two export commands whose
        // output cannot be read back as a book. Every other writer gets an empty string.
        const QString path = dir_->Path(QStringLiteral("expected"));
        using Write = qob::WriteOutcome (*)(const std::string&, const qob::ArticleList&);
        const Write write = writer == Writer::ExportRux      ? &qob::WriteRux
                            : writer == Writer::ExportCustom ? &qob::WriteCustomText
                                                             : nullptr;
        if (write == nullptr || write(Bytes(path), book) != qob::WriteOutcome::Ok) return {};
        const std::string bytes = ReadRawFile(path).toStdString();
        QFile::remove(path);
        return bytes;
    }

    // Exports are compared byte for byte with the reference. Books are compared by reading them
    // back into articles.
    void CompareWritten(Writer writer, const qob::ArticleList& book, const QString& path) {
        if (writer == Writer::ExportRux || writer == Writer::ExportCustom) {
            QCOMPARE(ReadRawFile(path).toStdString(), Expected(writer, book));
        } else {
            QCOMPARE(ReadBackBook(path), book);
        }
    }

    QStringList EntriesOf(const QString& path) const {
        // Hidden entries are included so that a leftover dot-temporary is seen. Sorting by name
        // makes two listings comparable.
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void init() {
        prompts_ = std::make_unique<ScriptedPrompter>();
        dir_ = std::make_unique<TempDir>();
        reader_ = std::make_unique<ReaderWindow>(QStringList());
        prompts_->Forget();
    }

    void cleanup() {
        reader_.reset();
        dir_.reset();
        prompts_.reset();
    }

    // Each row is named "writer, fault", for example "save as, read-only file".
    void writeFaults_data() {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Fault>("fault");
        const std::pair<const char*, Writer> writers[] = {
            {"save", Writer::Save},         {"save as", Writer::SaveAs},   {"export rux", Writer::ExportRux},
            {"export custom", Writer::ExportCustom}, {"generate", Writer::Generate},
            {"book edit save", Writer::BookEditSave},
        };
        const std::pair<const char*, Fault> faults[] = {
            {"write cut short", Fault::CutShort},   {"read-only file", Fault::ReadOnly},
            {"missing directory", Fault::MissingDirectory}, {"a directory", Fault::IsADirectory},
            {"spaces in the path", Fault::Spaces},  {"Chinese path", Fault::Chinese},
        };
        for (const auto& [writerName, writer] : writers) {
            for (const auto& [faultName, fault] : faults) {
                QTest::addRow("%s, %s", writerName, faultName) << writer << fault;
            }
        }
    }

    // A failed write leaves the old file as it was and says so with the
    // failure message alone; an unusual but good path just works.
    void writeFaults() {
        QFETCH(Writer, writer);
        QFETCH(Fault, fault);
        const qob::ArticleList book = BigBook();
        const QString folder = dir_->Path(QStringLiteral("out"));
        // Each row has a fresh "out" folder, so the listing taken before the command holds only
        // this row's setup.
        QVERIFY(QDir().mkpath(folder));
        QString target = folder + QStringLiteral("/book.qob");
        // Held in a pointer so that only CutShort lowers the limit, and reset below ends it.
        std::unique_ptr<FileSizeLimit> limit;
        switch (fault) {
        case Fault::CutShort:
            WriteRawFile(target, kOldBytes);
            limit = std::make_unique<FileSizeLimit>(4096);
            break;
        case Fault::ReadOnly:
            WriteRawFile(target, kOldBytes);
            ::chmod(QFile::encodeName(target).constData(), 0444);
            break;
        // The "missing" folder is never created, so no file can be opened there and no old file
        // exists to check.
        case Fault::MissingDirectory: target = folder + QStringLiteral("/missing/book.qob"); break;
        case Fault::IsADirectory:
            // The target name is taken by a directory holding a file, which must still be there
            // afterwards.
            QVERIFY(QDir().mkpath(target));
            WriteRawFile(target + QStringLiteral("/inside"), kOldBytes);
            break;
        case Fault::Spaces: target = folder + QStringLiteral("/my books/a book .qob"); break;
        case Fault::Chinese: target = folder + QStringLiteral("/我的书/第一本 书.qob"); break;
        }
        // Only these two faults are paths that should work. Their parent folders are made next so
        // that the write can succeed.
        const bool goodPath = fault == Fault::Spaces || fault == Fault::Chinese;
        if (goodPath) QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        // Taken after setup, so any later difference can only come from the command.
        const QStringList before = EntriesOf(folder);

        const QString success = Run(writer, book, target);
        // The limit is lifted at once so the reads and comparisons below are not cut short
        // themselves.
        limit.reset();

        // Exactly one message: the success text on a good path, and otherwise the failure text
        // alone.
        QCOMPARE(prompts_->MessageTexts(), QStringList{goodPath ? success : kCannotWrite});
        QCOMPARE(prompts_->messages.front().icon, goodPath ? MessageIcon::Information : MessageIcon::Stop);
        if (goodPath) {
            CompareWritten(writer, book, target);
            // The folder holds only the target, so no temporary file was left beside it.
            QCOMPARE(EntriesOf(QFileInfo(target).path()), QStringList{QFileInfo(target).fileName()});
            return;
        }
        // An unchanged listing, hidden entries included, means no partial file and no leftover
        // temporary.
        QCOMPARE(EntriesOf(folder), before);
        if (fault == Fault::IsADirectory) {
            QCOMPARE(ReadRawFile(target + QStringLiteral("/inside")), kOldBytes);
        } else if (fault != Fault::MissingDirectory) {
            QCOMPARE(ReadRawFile(target), kOldBytes);
        }
    }

    void damagedBooksShowWhatCouldBeRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("notice");
        const std::string two = BookBytes(NumberedBook(2));
        const std::string one = BookBytes(NumberedBook(1));
        // The layout is a header of 11 bytes (magic 3, count 4, key 4), then the title length (4)
        // and the title "T0" (2). So the content length sits at 11+4+2 = 17.
        const std::size_t contentLength = 11 + 4 + 2;  // after the title "T0"
        const auto row = [](const char* name, const std::string& bytes) -> QTestData& {
            return QTest::newRow(name) << QByteArray::fromStdString(bytes);
        };
        // Dropping the last byte leaves the first article whole and the second incomplete, so 1 of
        // 2 is read.
        row("cut inside the second article", two.substr(0, two.size() - 1)) << QStringList{"T0"} << DamagedNotice(1, 2);
        // A count of INT_MAX over two stored articles reads both and reports 2 of INT_MAX.
        row("count 2147483647", WithNumberAt(two, 3, INT_MAX)) << QStringList{"T0", "T1"}
                                                              << DamagedNotice(2, INT_MAX);
        // A content length of 1 GiB in a file of a few dozen bytes cannot be read, so none of the
        // one announced article is shown.
        row("a gigabyte content claimed", WithNumberAt(one, contentLength, 1 << 30)) << QStringList{}
                                                                                     << DamagedNotice(0, 1);
        row("negative content length", WithNumberAt(one, contentLength, -1)) << QStringList{} << DamagedNotice(0, 1);
        // Only one byte of the four-byte count is present, and the notice still gives 5 as the
        // announced count.
        row("count cut short", "qob\x05") << QStringList{} << DamagedNotice(0, 5);
    }

    // The notice, the articles before the damage, and the first of them
    // shown; no hang on counts or lengths the file cannot hold.
    void damagedBooksShowWhatCouldBeRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, titles);
        QFETCH(QString, notice);
        const QString path = dir_->Path(QStringLiteral("damaged.qob"));
        WriteRawFile(path, bytes);

        reader_->LoadBookIntoReader(path);

        QCOMPARE(prompts_->MessageTexts(), QStringList{notice});
        QCOMPARE(prompts_->messages.front().icon, MessageIcon::Stop);
        QCOMPARE(ListedTitles(*reader_), titles);
        QCOMPARE(reader_->OpenBook().Count(), static_cast<std::size_t>(titles.size()));
        // The pane shows the first listed article's content, "c0", or stays empty when nothing
        // could be read.
        QCOMPARE(reader_->ReadingPane()->toPlainText(), titles.isEmpty() ? QString() : QStringLiteral("c0"));
    }

    void aClaimedGigabyteInASparseFileIsRefused() {
        const QString path = dir_->Path(QStringLiteral("sparse.qob"));
        // A 512 MiB file (1 << 29) with a 1 GiB claim. The hole makes the file look large, yet it
        // still holds less than the claim.
        qob::reliability::WriteBookClaiming(Bytes(path), 1 << 30, std::uintmax_t{1} << 29);
        reader_->LoadBookIntoReader(path);
        QCOMPARE(prompts_->MessageTexts(), QStringList{DamagedNotice(0, 1)});
        QCOMPARE(reader_->TableOfContents()->Count(), 0);
    }

    // Files that hold everything they announce: each row must open with no message and with no
    // articles.
    void oddButWholeBooksOpenQuietly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("only the magic") << QByteArray("qob");
        // A negative count is read as no articles, and the bytes after the header are ignored.
        QTest::newRow("count -1") << QByteArray::fromStdString(WithNumberAt(BookBytes(NumberedBook(1)), 3, -1));
        QTest::newRow("count 0 and trailing bytes") << QByteArray::fromStdString(BookBytes({}) + "trailing");
    }

    void oddButWholeBooksOpenQuietly() {
        QFETCH(QByteArray, bytes);
        const QString path = dir_->Path(QStringLiteral("odd.qob"));
        WriteRawFile(path, bytes);
        reader_->LoadBookIntoReader(path);
        QCOMPARE(prompts_->MessageTexts(), QStringList());
        QCOMPARE(reader_->TableOfContents()->Count(), 0);
        QVERIFY(reader_->OpenBook().Empty());
    }

    void strangeTextsShowAndSaveBackUnchanged_data() {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownContent");
        // The way kNotGb18030 is displayed: each undecodable byte sequence becomes kReplacement.
        const QString notGb18030 = QStringLiteral("a") + kReplacement + QStringLiteral(" b") + kReplacement;
        QTest::newRow("empty title") << QByteArray() << QByteArray("c") << QString() << QStringLiteral("c");
        QTest::newRow("huge title") << QByteArray(1 << 20, 'T') << QByteArray("c") << QString(1 << 20, u'T')
                                    << QStringLiteral("c");
        QTest::newRow("bytes that are not GB18030")
            << QByteArray::fromStdString(kNotGb18030) << QByteArray::fromStdString(kNotGb18030 + "\r\n" + kNotGb18030)
            << notGb18030 << notGb18030 + u'\n' + notGb18030;
        QTest::newRow("a lone line feed and a cut character")
            << QByteArray("t") << QByteArray("one\ntwo\xD6") << QStringLiteral("t")
            << QStringLiteral("one\ntwo") + kReplacement;
    }

    // Shown with replacement characters where the bytes are not text, and
    // written back byte for byte by a save that nobody edited before.
    void strangeTextsShowAndSaveBackUnchanged() {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, content);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownContent);
        const qob::ArticleList book = ListOf({{title.toStdString(), content.toStdString()}, {"second", "text"}});
        const QString path = dir_->Path(QStringLiteral("strange.qob"));
        WriteTestBook(path, book);

        reader_->LoadBookIntoReader(path);
        QCOMPARE(ListedTitles(*reader_).value(0), shownTitle);
        QCOMPARE(reader_->ReadingPane()->toPlainText(), shownContent);

        const QString saved = dir_->Path(QStringLiteral("saved.qob"));
        // The save writes to a new path, so the comparison sees only the bytes of this save.
        prompts_->fileAnswers.push_back(saved);
        reader_->SaveBook();
        // The save must write the stored bytes, not the decoded text with its replacement
        // characters.
        QCOMPARE(ReadBackBook(saved), book);
    }

    void nulBytesEndTheTextsThatHoldThem() {
        const QString path = dir_->Path(QStringLiteral("nul.qob"));
        // The NUL sits inside the stored lengths, at index 2 of the title and index 1 of the
        // content.
        WriteTestBook(path, ListOf({{std::string("ab\0cd", 5), std::string("x\0y", 3)}}));
        reader_->LoadBookIntoReader(path);
        QCOMPARE(ListedTitles(*reader_), QStringList{"ab"});
        QCOMPARE(reader_->ReadingPane()->toPlainText(), QStringLiteral("x"));
        // The open book itself holds the shortened texts, not just the display.
        QCOMPARE(reader_->OpenBook().Articles(), ListOf({{"ab", "x"}}));
    }

    void editorsKeepBytesTheyDidNotChange_data() {
        QTest::addColumn<bool>("bookEditWindow");
        QTest::newRow("article edit window") << false;
        QTest::newRow("book edit window") << true;
    }

    // Storing an article that was only looked at keeps its bytes, even
    // where they are not GB18030.
    void editorsKeepBytesTheyDidNotChange() {
        QFETCH(bool, bookEditWindow);
        // The content ends in a lone 0xD6 and has a "\r\n", so a round trip through decoded text
        // would change it.
        const qob::ArticleList book = ListOf({{kNotGb18030, kNotGb18030 + "\r\n\xD6"}, {"B", "B-text"}});
        PutInReader(book);
        if (bookEditWindow) {
            BookEditWindow window(reader_->OpenBook(), *reader_);
            window.ShowChapter(0);
            window.findChild<QPushButton*>(QStringLiteral("修改本章"))->click();
        } else {
            ArticleEditWindow window(reader_->OpenBook(), *reader_);
            window.findChild<QPushButton*>(QStringLiteral("修改本文章"))->click();
        }
        QCOMPARE(reader_->OpenBook().Articles(), book);
        // The pane text is compared with the raw content bytes of the first article.
        QCOMPARE(reader_->PaneText(), book.At(0).content);

        const QString saved = dir_->Path(QStringLiteral("saved.qob"));
        prompts_->fileAnswers.push_back(saved);
        reader_->SaveBook();
        QCOMPARE(ReadBackBook(saved), book);
    }

    void badStartArgumentsOpenNothing_data() {
        QTest::addColumn<QString>("argument");
        QTest::newRow("unbalanced quote") << QStringLiteral("\"D:\\my books\\a.qob");
        QTest::newRow("empty") << QString();
        QTest::newRow("a directory") << QStringLiteral("/");
        QTest::newRow("replacement character") << QStringLiteral("book") + kReplacement;
        QTest::newRow("a FIFO, which must not wait for a writer") << QStringLiteral("FIFO");
    }

    void badStartArgumentsOpenNothing() {
        QFETCH(QString, argument);
        // "FIFO" is a marker row that is replaced by a real FIFO in the temporary directory.
        if (argument == QStringLiteral("FIFO")) {
            argument = dir_->Path(QStringLiteral("fifo.qob"));
            // No process ever opens the FIFO for writing, so a blocking open for reading would
            // hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(argument).constData(), 0666), 0);
        }
        // A single expected message shows that the second argument opened nothing further.
        ReaderWindow window(QStringList{argument, QStringLiteral("ignored")});
        QCOMPARE(prompts_->MessageTexts(), QStringList{kCannotOpen});
        QCOMPARE(window.TableOfContents()->Count(), 0);
        // The path box keeps the argument as given, even when it could not be opened.
        QCOMPARE(PathBox(window)->text(), argument);
    }
};

// Creates the application and runs every private slot, once per data row.
QTEST_MAIN(GuiFaultsTest)
#include "gui_faults_test.moc"
