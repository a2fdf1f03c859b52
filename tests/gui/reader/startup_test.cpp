// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the command-line book, where its relative path points, and
// where the first file dialogs open.
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "reader_test_support.h"
#include "reader_window.h"
#include "startup.h"

namespace {

using Dialog = std::function<void(ReaderWindow&)>;

// The program's file dialogs, each cancelled.
const std::pair<const char*, Dialog> kDialogs[] = {
    {"open", [](ReaderWindow& reader) { reader.OpenBookFromDialog(); }},
    {"save", [](ReaderWindow& reader) { reader.SaveBook(); }},
    {"rux export", [](ReaderWindow& reader) { reader.ExportRux(); }},
    {"text import", [](ReaderWindow& reader) { reader.ImportTextFile(); }},
    {"make window's generate", [](ReaderWindow&) { MakeWindow().Generate(); }},
};

// Sets an environment variable for as long as it lives.
class ScopedVariable {
public:
    // The old value is read before the new one is set, so the destructor can put it back.
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() { qputenv(name_, old_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    QByteArray old_;
};

}  // namespace

// Registers Dialog with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Dialog)

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Only the first argument is joined to the start folder, and only when it is relative; nothing
    // is normalised, so "./" and "../" stay as typed.
    void resolvesOnlyARelativeFirstArgument_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("resolved");
        const QString start = QStringLiteral("/home/reader/books");
        QTest::newRow("no arguments") << QStringList() << QStringList();
        QTest::newRow("plain name") << QStringList({"novel.qob"}) << QStringList({start + "/novel.qob"});
        QTest::newRow("dot prefix") << QStringList({"./novel.qob"}) << QStringList({start + "/./novel.qob"});
        QTest::newRow("parent directory") << QStringList({"../novel.qob"}) << QStringList({start + "/../novel.qob"});
        QTest::newRow("subdirectory, Chinese name") << QStringList({"书/小说.qob"}) << QStringList({start + "/书/小说.qob"});
        QTest::newRow("absolute") << QStringList({"/tmp/novel.qob"}) << QStringList({"/tmp/novel.qob"});
        QTest::newRow("empty first argument stays empty") << QStringList({""}) << QStringList({""});
        QTest::newRow("later arguments untouched") << QStringList({"a.qob", "b.qob"})
                                                    << QStringList({start + "/a.qob", "b.qob"});
    }

    // Each row runs against the same start folder that the rows' expected paths were built from.
    void resolvesOnlyARelativeFirstArgument() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, resolved);
        QCOMPARE(ResolveBookArgument(args, QStringLiteral("/home/reader/books")), resolved);
    }

    // The working directory changes after the argument is resolved and before the window opens, so
    // the book loads only if the resolved path no longer depends on it.
    void resolvedPathOpensTheBookAfterTheDirectoryChanges() {
        TempDir dir;
        WriteTestBook(dir.Path("here.qob"), NumberedBook(2));
        const QString before = QDir::currentPath();
        const QStringList args = ResolveBookArgument({"here.qob"}, dir.path);
        QDir::setCurrent(QDir::tempPath());
        ScriptedPrompter prompter;
        ReaderWindow window(args);
        // The old directory comes back before any QCOMPARE, since a failing QCOMPARE returns from
        // the test at once.
        QDir::setCurrent(before);
        QCOMPARE(window.TableOfContents()->Count(), 2);
        QVERIFY(prompter.messages.empty());
    }

    // The window is built but never shown, so the book must already be loaded by its constructor.
    void firstArgumentOpensBeforeTheWindowIsShown() {
        TempDir dir;
        WriteTestBook(dir.Path("start.qob"), MakeBook({{"Opening", "first text"}, {"Next", "second"}}));
        ScriptedPrompter prompter;
        ReaderWindow window({dir.Path("start.qob"), dir.Path("ignored.qob")});
        QVERIFY(!window.isVisible());
        // The second argument stays in the argument list even though nothing opens it.
        QCOMPARE(window.CommandLineArgs(), QStringList({dir.Path("start.qob"), dir.Path("ignored.qob")}));
        QCOMPARE(ListedTitles(window), QStringList({"Opening", "Next"}));
        // The first article is selected and its content fills the reading pane.
        QCOMPARE(window.TableOfContents()->Selection(), 0);
        QCOMPARE(window.ReadingPane()->toPlainText(), QStringLiteral("first text"));
        QVERIFY(prompter.messages.empty());
    }

    // Start-up changes to the program's own folder; no first dialog may
    // open there.
    void firstDialogOpensBesideTheBookElseInTheDocuments_data() {
        // Each dialog in kDialogs gets three rows, 15 in all: with a book the dialog starts in
        // "books", otherwise in "home/Documents", or in "home" when that folder is missing.
        QTest::addColumn<bool>("bookOnCommandLine");
        QTest::addColumn<bool>("documentsFolder");
        QTest::addColumn<QString>("opensIn");
        QTest::addColumn<Dialog>("dialog");
        for (const auto& [name, dialog] : kDialogs) {
            const QString what = QString::fromUtf8(name);
            QTest::newRow(qPrintable(what + QStringLiteral(", book on the command line")))
                << true << true << "books" << dialog;
            QTest::newRow(qPrintable(what + QStringLiteral(", no book"))) << false << true << "home/Documents"
                                                                          << dialog;
            QTest::newRow(qPrintable(what + QStringLiteral(", no book, no documents folder")))
                << false << false << "home" << dialog;
        }
    }

    void firstDialogOpensBesideTheBookElseInTheDocuments() {
        QFETCH(bool, bookOnCommandLine);
        QFETCH(bool, documentsFolder);
        QFETCH(QString, opensIn);
        QFETCH(Dialog, dialog);
        // Builds "books" with one book in it, "home", and "home/Documents" only for rows that ask
        // for it.
        TempDir dir;
        QVERIFY(QDir(dir.path).mkpath(QStringLiteral("books")));
        QVERIFY(QDir(dir.path).mkpath(QStringLiteral("home")));
        if (documentsFolder) QVERIFY(QDir(dir.path).mkpath(QStringLiteral("home/Documents")));
        WriteTestBook(dir.Path("books/start.qob"), NumberedBook(1));
        // HOME points at the folder made here, and ScopedVariable puts the old value back even
        // when a check returns early.
        const ScopedVariable home("HOME", QFile::encodeName(dir.Path("home")));
        ScriptedPrompter prompter;
        ReaderWindow window(bookOnCommandLine ? QStringList{dir.Path("books/start.qob")} : QStringList());

        dialog(window);

        // Exactly one file request is made, with no file name filled in, starting in the folder
        // the row expects.
        QCOMPARE(prompter.fileRequests.size(), std::size_t{1});
        QCOMPARE(prompter.fileRequests[0].initialPath, QString());
        QCOMPARE(prompter.fileRequests[0].startFolder, dir.Path(opensIn));
    }

    // "missing.qob" is never written, so opening the first argument fails.
    void unreadableFirstArgumentIsReportedAndShownInThePathBox() {
        TempDir dir;
        WriteTestBook(dir.Path("good.qob"), NumberedBook(1));
        ScriptedPrompter prompter;
        // Only the first argument is tried, even when the second is a book.
        ReaderWindow window({dir.Path("missing.qob"), dir.Path("good.qob")});
        // The failure is reported once, the path box still shows the path that failed, and the
        // list stays empty.
        QCOMPARE(prompter.MessageTexts(), QStringList({QStringLiteral("打开电子书失败,请检查文件是否正常!")}));
        QCOMPARE(PathBox(window)->text(), dir.Path("missing.qob"));
        QCOMPARE(window.TableOfContents()->Count(), 0);
    }
};

// QTEST_MAIN provides main() and the application object; the moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
