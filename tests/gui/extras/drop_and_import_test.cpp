// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the reader window, and plain-text files imported into
// the make window.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "book_text.h"
#include "codec.h"
#include "common_dialog.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "reader_test_support.h"
#include "reader_window.h"

namespace {

const QString kNotABook = QStringLiteral("此电子书格式不能识别,请选择后缀为qob的电子书格式文件!");
const QString kCannotOpenText = QStringLiteral("打开文本文件失败,请检查文件是否正常!");
const QString kNotText = QStringLiteral("此文件不是UTF-8或GB18030编码的文本文件,无法导入!");
const QString kNothingToImport = QStringLiteral("文本文件中没有内容,没有可导入的文章!");

const QByteArray kNovel = QStringLiteral("作者的话\n第一章 风起\n　　天色渐晚。\n\n第二章 云涌\n　　远方。\n").toUtf8();

QStringList Titles(const qob::ArticleList& book) {
    QStringList titles;
    for (const qob::Article& article : book) titles << ShowText(article.title);
    return titles;
}

QStringList Contents(const qob::ArticleList& book) {
    QStringList contents;
    for (const qob::Article& article : book) contents << ShowText(article.content);
    return contents;
}

}  // namespace

// Each test function gets a fresh prompter, temporary folder and shown reader window from init,
// and cleanup tears them down, so recorded messages, file requests and queued file answers never
// carry over between functions or data rows.
class DropAndImportTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ReaderWindow> window_;

    // Valid only between init and cleanup, which create and reset window_.
    ReaderWindow& Window() { return *window_; }

    // Writes the book under name in the test's folder and gives the full path, which tests both
    // drop and compare with the path box.
    QString BookFile(const QString& name, const qob::ArticleList& book) {
        const QString path = dir_->Path(name);
        WriteTestBook(path, book);
        return path;
    }

    // The bytes are written as they are, with no encoding step, so each data row controls exactly
    // what the importer reads.
    QString RawFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir_->Path(name);
        WriteRawFile(path, bytes);
        return path;
    }

    // Maps a data row's name to the widget that receives the drop; the pane and the table of
    // contents take it on their viewports, where scroll areas receive drag and drop events, and
    // any other name, "window" included, falls back to the window itself.
    QWidget* DropTarget(const QString& name) {
        if (name == "pane") return Window().ReadingPane()->viewport();
        if (name == "table of contents") return Window().TableOfContents()->viewport();
        if (name == "path box") return PathBox(Window());
        return &Window();
    }

    // Looks for the menu captioned "  文件", with its two leading spaces, and inside it the entry
    // "导入文本"; if either caption changes this gives nullptr and every import test that triggers it
    // breaks.
    QAction* ImportEntry() {
        for (QAction* menu : Window().menuBar()->actions()) {
            if (menu->text() != QStringLiteral("  文件")) continue;
            for (QAction* entry : menu->menu()->actions()) {
                if (entry->text() == QStringLiteral("导入文本")) return entry;
            }
        }
        return nullptr;
    }


    // The shared helper answers the file dialog with path through the prompter, triggers the entry
    // and reports what the make window showed: whether it opened, whether modal, its list entries
    // and the composed articles.
    MadeWindow ImportThroughTheMenu(const QString& path) { return ImportThroughMenu(*prompter_, ImportEntry(), path); }

private slots:
    // The window is shown and waited on until exposed before any drop reaches it; a failed QVERIFY
    // here fails the test function before it runs.
    void init() {
        prompter_ = std::make_unique<ScriptedPrompter>();
        dir_ = std::make_unique<TempDir>();
        window_ = std::make_unique<ReaderWindow>(QStringList());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The reader window goes first, then any make window a test left open
    // (importIntoAnOpenMakeWindowKeepsWhatItHolds leaves one), then the folder and prompter;
    // deleting a null Instance() when no make window exists does nothing.
    void cleanup() {
        window_.reset();
        delete MakeWindow::Instance();
        dir_.reset();
        prompter_.reset();
    }

    // One row per drop target: the same book must open whichever widget the drop lands on.
    void droppedBookOpensWhereverItLands_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("window") << "window";
        QTest::newRow("pane") << "pane";
        QTest::newRow("table of contents") << "table of contents";
        QTest::newRow("path box") << "path box";
    }
    // QTRY_COMPARE retries until its timeout, so the book may finish opening after Drop returns;
    // the pane must show the first article's content and no message may appear.
    void droppedBookOpensWhereverItLands() {
        QFETCH(QString, target);
        const QString path = BookFile(QStringLiteral("dropped.qob"), MakeBook({{"One", "first"}, {"Two", "second"}}));
        const std::unique_ptr<QMimeData> data = DraggedFiles({path});
        QVERIFY(Drop(DropTarget(target), data.get()));
        QTRY_COMPARE(ListedTitles(Window()), QStringList({"One", "Two"}));
        QCOMPARE(PathBox(Window())->text(), path);
        QCOMPARE(Window().ReadingPane()->toPlainText(), QStringLiteral("first"));
        QVERIFY(prompter_->messages.empty());
    }

    // A file that is not a book still puts its path in the path box and keeps the earlier book's
    // titles listed, while OpenBook() becomes empty; the message must carry the Stop icon.
    void droppedFileThatIsNotABookGivesTheMessage() {
        Window().LoadBookIntoReader(BookFile(QStringLiteral("shown.qob"), MakeBook({{"Kept", "text"}})));
        const QString path = RawFile(QStringLiteral("notes.txt"), "just some notes");
        const std::unique_ptr<QMimeData> data = DraggedFiles({path});
        QVERIFY(Drop(&Window(), data.get()));
        QTRY_COMPARE(prompter_->MessageTexts(), QStringList({kNotABook}));
        QCOMPARE(prompter_->messages[0].icon, MessageIcon::Stop);
        QCOMPARE(PathBox(Window())->text(), path);
        QCOMPARE(ListedTitles(Window()), QStringList({"Kept"}));
        QVERIFY(Window().OpenBook().Empty());
    }

    // The second row puts a web address before the local books to show it is skipped rather than
    // tried first.
    void severalDroppedFilesOpenTheFirstLocalOne_data() {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two books") << QStringList{"a.qob", "b.qob"};
        QTest::newRow("a web address first") << QStringList{"https://example.org/c.qob", "a.qob", "b.qob"};
    }
    void severalDroppedFilesOpenTheFirstLocalOne() {
        QFETCH(QStringList, names);
        QStringList paths;
        for (const QString& name : names) {
            // Names holding ':' are passed on as web addresses and never written; the rest become
            // one-article books titled "A" for a.qob and "B" otherwise, so the listed title tells
            // which file opened.
            if (name.contains(u':')) {
                paths << name;
                continue;
            }
            paths << BookFile(name, MakeBook({{name == "a.qob" ? "A" : "B", "x"}}));
        }
        const std::unique_ptr<QMimeData> data = DraggedFiles(paths);
        QVERIFY(Drop(&Window(), data.get()));
        QTRY_COMPARE(ListedTitles(Window()), QStringList({"A"}));
    }

    // Text that merely names a path, and a drag of only a web address, must both be refused by
    // Drop.
    void dragsWithoutAFileAreRefused() {
        QMimeData text;
        text.setText(QStringLiteral("/tmp/some.qob"));
        QVERIFY(!Drop(&Window(), &text));
        const std::unique_ptr<QMimeData> web = DraggedFiles({QStringLiteral("https://example.org/c.qob")});
        QVERIFY(!Drop(&Window(), web.get()));
        // Flushes any queued handling before checking that no message appeared and the path box
        // stayed empty.
        QCoreApplication::processEvents();
        QVERIFY(prompter_->messages.empty());
        QVERIFY(PathBox(Window())->text().isEmpty());
    }

    // Three encodings of the same text, all expected to give identical articles; the GB18030 row
    // is made with the program's own converter from the UTF-8 bytes.
    void importedTextFillsTheMakeWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << kNovel;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + kNovel;
        QTest::newRow("GB18030") << QByteArray::fromStdString(qob::Utf8ToGb18030(kNovel.toStdString()));
    }
    // Text before the first heading becomes an article titled "前言", and the blank line ending the
    // first chapter must not stay in its content.
    void importedTextFillsTheMakeWindow() {
        QFETCH(QByteArray, bytes);
        const MadeWindow seen = ImportThroughTheMenu(RawFile(QStringLiteral("novel.txt"), bytes));
        QVERIFY(seen.opened);
        QVERIFY(seen.modal);
        const QStringList titles{"前言", "第一章 风起", "第二章 云涌"};
        QCOMPARE(seen.entries, titles);
        QCOMPARE(Titles(seen.composed), titles);
        QCOMPARE(Contents(seen.composed), QStringList({"作者的话", "　　天色渐晚。", "　　远方。"}));
        // StoreText checks the stored form of the content, not only what ShowText displays.
        QCOMPARE(seen.composed.At(1).content, StoreText(QStringLiteral("　　天色渐晚。")));
        QVERIFY(prompter_->messages.empty());
        QCOMPARE(prompter_->fileRequests.at(0).filter, QStringLiteral("文本文件或EPUB(*.txt;*.epub)|*.txt;*.epub"));
        QVERIFY(!prompter_->fileRequests.at(0).save);
        // The open book is left alone, and the window's articles go with it.
        QVERIFY(Window().OpenBook().Empty());
        QVERIFY(!MakeWindow::Instance());
    }

    // With no heading line the whole text is one article named after the file minus only its last
    // extension: "散文.集.txt" gives "散文.集".
    void aTextWithoutHeadingsIsNamedAfterItsFile() {
        const MadeWindow seen = ImportThroughTheMenu(RawFile(QStringLiteral("散文.集.txt"), "一段文字。\n"));
        QCOMPARE(seen.entries, QStringList({"散文.集"}));
    }

    // The second import's dialog starts at the file chosen the first time, while the reader's own
    // dialog keeps an empty last path, so the two remember separately.
    void theImportDialogStartsFromTheLastFileChosen() {
        const QString path = RawFile(QStringLiteral("novel.txt"), kNovel);
        ImportThroughTheMenu(path);
        ImportThroughTheMenu(path);
        QCOMPARE(prompter_->fileRequests.size(), 2u);
        QCOMPARE(prompter_->fileRequests[0].initialPath, QString());
        QCOMPARE(prompter_->fileRequests[1].initialPath, path);
        // The reader's own dialog does not take the text file's name.
        QCOMPARE(Window().Dialog().LastPath(), QString());
    }

    // Each row gives the name answered to the dialog, the bytes to write and the single expected
    // message, empty when none; "." means the test folder itself and names starting with '/' are
    // used as they are.
    void importsThatGiveNoArticlesSayWhy_data() {
        QTest::addColumn<QString>("file");   // "" cancels the dialog
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << QString() << QByteArray() << QString();
        QTest::newRow("missing file") << "missing.txt" << QByteArray() << kCannotOpenText;
        QTest::newRow("a directory") << "." << QByteArray() << kCannotOpenText;
        // Neither would ever finish reading.
        QTest::newRow("a FIFO") << "fifo.txt" << QByteArray() << kCannotOpenText;
        QTest::newRow("a device") << "/dev/zero" << QByteArray() << kCannotOpenText;
        QTest::newRow("empty file") << "empty.txt" << QByteArray("") << kNothingToImport;
        QTest::newRow("blank lines only") << "blank.txt" << QByteArray("\n \n　\n") << kNothingToImport;
        // The explicit length keeps the embedded NUL bytes; without it the QByteArray constructor
        // would stop at the first NUL.
        QTest::newRow("binary") << "image.txt" << QByteArray("PNG\0\0\x01", 6) << kNotText;
        QTest::newRow("UTF-16") << "wide.txt" << QByteArray("\xFF\xFE\x2D\x4E", 4) << kNotText;
    }
    void importsThatGiveNoArticlesSayWhy() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QString path;
        if (file == ".") {
            path = dir_->path;
        } else if (file.startsWith(u'/')) {
            path = file;
        } else if (file == "fifo.txt") {
            path = dir_->Path(file);
            // mkfifo returns 0 on success; if it fails the row stops here, before the import runs.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (!file.isEmpty()) {
            path = dir_->Path(file);
            // missing.txt is deliberately never written.
            if (file != "missing.txt") WriteRawFile(path, bytes);
        }
        // std::nullopt makes the scripted dialog behave as cancelled.
        prompter_->fileAnswers.push_back(file.isEmpty() ? std::nullopt : std::optional<QString>(path));
        ImportEntry()->trigger();
        QCOMPARE(prompter_->MessageTexts(), message.isEmpty() ? QStringList() : QStringList({message}));
        if (!message.isEmpty()) QCOMPARE(prompter_->messages[0].icon, MessageIcon::Stop);
        QVERIFY(!MakeWindow::Instance());
    }

    // A make window opened modeless already holds one article added by hand; importing must append
    // the three text articles after it in the same instance, keep the list box matching the
    // composed titles and leave the window modeless.
    void importIntoAnOpenMakeWindowKeepsWhatItHolds() {
        Window().OpenMakeWindowModeless();
        MakeWindow* window = MakeWindow::Instance();
        QVERIFY(window);
        window->findChild<QLineEdit*>(QStringLiteral("标题编辑框"))->setText(QStringLiteral("我的文章"));
        window->Add();
        prompter_->fileAnswers.push_back(RawFile(QStringLiteral("novel.txt"), kNovel));
        ImportEntry()->trigger();
        QCOMPARE(MakeWindow::Instance(), window);
        QCOMPARE(Titles(window->ComposedBook().Articles()), QStringList({"我的文章", "前言", "第一章 风起", "第二章 云涌"}));
        QCOMPARE(Entries(window->findChild<ListBox*>(QStringLiteral("列表框"))), Titles(window->ComposedBook().Articles()));
        QVERIFY(!window->isModal());
    }
};

QTEST_MAIN(DropAndImportTest)
#include "drop_and_import_test.moc"
