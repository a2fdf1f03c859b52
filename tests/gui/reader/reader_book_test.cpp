// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, showing, paging, closing and saving books in the reader window.
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "book_text.h"
#include "common_dialog.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "reader_test_support.h"
#include "reader_window.h"

namespace {

// Message texts are compared whole against what the scripted prompter records; the failed-load
// rows expect kCannotOpen when no file exists and kNotABook when the file's bytes are rejected.
const QString kCannotOpen = QStringLiteral("打开电子书失败,请检查文件是否正常!");
const QString kNotABook = QStringLiteral("此电子书格式不能识别,请选择后缀为qob的电子书格式文件!");
// kFirstChapter and kLastChapter are the Information messages that paging shows at the ends of the
// table of contents.
const QString kFirstChapter = QStringLiteral("已经到了第一章了,不能再后退了");
const QString kLastChapter = QStringLiteral("已经到底了,无法再往下");
// Expected with a Stop icon when the chosen save target cannot be written.
const QString kCannotWrite = QStringLiteral("文件写入失败,请检查文件是否正常");

// Selects which paging command a row of the data-driven paging test runs.
enum class Paging { Previous, Next };

}  // namespace

// Lets QTest::addColumn<Paging> and QFETCH store the enum in the test data table.
Q_DECLARE_METATYPE(Paging)

class ReaderBookTest : public QObject {
    Q_OBJECT

private:
    // Tests queue answers in fileAnswers and inspect the messages and fileRequests it records
    // while window commands run; it is created before the window and destroyed after it.
    std::unique_ptr<ScriptedPrompter> prompter_;
    // Per-test temporary directory that holds every book and target file a test writes.
    std::unique_ptr<TempDir> dir_;
    // Reset first in cleanup, so the window is gone before the directory and prompter it may have
    // used.
    std::unique_ptr<ReaderWindow> window_;

    ReaderWindow& Window() { return *window_; }
    ListBox* List() { return window_->TableOfContents(); }
    // The pane's displayed text, which can differ from the stored bytes that PaneText returns.
    QString Pane() { return window_->ReadingPane()->toPlainText(); }

    // Writes the book into the temporary directory and returns the path, so a test can both load
    // it and compare the path box against it.
    QString BookFile(const QString& name, const qob::ArticleList& book) {
        const QString path = dir_->Path(name);
        WriteTestBook(path, book);
        return path;
    }

    void Load(const QString& path) {
        window_->LoadBookIntoReader(path);
    }

    // The toolbar's action (`menu` empty) or the menu entry with this caption.
    QAction* FindAction(const QString& menu, const QString& caption) {
        QList<QAction*> actions;
        if (menu.isEmpty()) {
            actions = window_->findChild<QToolBar*>(QStringLiteral("工具条1"))->actions();
        } else {
            for (const QMenu* each : window_->findChildren<QMenu*>()) {
                // If several menus share the title, the last one found supplies the actions.
                if (each->title() == menu) actions = each->actions();
            }
        }
        for (QAction* action : actions) {
            if (action->text() == caption) return action;
        }
        // A caption that is not found gives nullptr, which the caller's QVERIFY reports.
        return nullptr;
    }

    // A user's click on entry `row` of the table of contents.
    void ClickEntry(int row) {
        ListBox* list = List();
        // visualRect gives the entry's rectangle in viewport coordinates, so the click at its
        // centre goes through the list's own mouse handling instead of calling Select directly.
        const QRect entry = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    }

private slots:
    // Runs before every test function and every data row, so each starts with a fresh prompter, an
    // empty directory and a newly shown window.
    void init() {
        prompter_ = std::make_unique<ScriptedPrompter>();
        dir_ = std::make_unique<TempDir>();
        window_ = std::make_unique<ReaderWindow>(QStringList());
        window_->show();
        // Mouse clicks and geometry-dependent checks need the window actually exposed on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        // Teardown runs in reverse order of creation, so nothing the window holds outlives the
        // directory or prompter.
        window_.reset();
        dir_.reset();
        prompter_.reset();
    }

    void loadingShowsTitlesFirstArticleAndCaptions() {
        const QString path = BookFile("three.qob", MakeBook({{"One", "first"}, {"Two", "second"}, {"Three", "third"}}));
        Load(path);
        // Titles are listed in file order, the first entry is selected, and its content is shown.
        QCOMPARE(ListedTitles(Window()), QStringList({"One", "Two", "Three"}));
        QCOMPARE(List()->Selection(), 0);
        QCOMPARE(Pane(), QStringLiteral("first"));
        QCOMPARE(ArticleGroup(Window())->title(), QStringLiteral("[文章标题]One"));
        // The article caption uses 10 points and the reading pane 11 points.
        QCOMPARE(ArticleGroup(Window())->font().pointSize(), 10);
        QCOMPARE(Window().ReadingPane()->font().pointSize(), 11);
        // The contents caption carries the article count, here 3.
        QCOMPARE(ContentsGroup(Window())->title(), QStringLiteral("[文章目录列表] 3 篇"));
        QCOMPARE(PathBox(Window())->text(), path);
        QCOMPARE(Window().OpenBook().Count(), 3u);
        QVERIFY(prompter_->messages.empty());
    }

    void loadingTwiceDoesNotDoubleTheBook() {
        const QString path = BookFile("three.qob", NumberedBook(3));
        Load(path);
        Load(path);
        // The second load replaces the first instead of appending, so both the list and the open
        // book stay at 3, not 6.
        QCOMPARE(List()->Count(), 3);
        QCOMPARE(Window().OpenBook().Count(), 3u);
    }

    void captionShowsTitleTextLiterally() {
        Load(BookFile("amp.qob", MakeBook({{"Tom & Jerry", "x"}})));
        // Group box titles treat "&" as a mnemonic marker, so the title must hold "&&"; collapsing
        // "&&" back to "&" must give the literal title, and the next check makes sure the doubling
        // is really there.
        QCOMPARE(ArticleGroup(Window())->title().replace(QStringLiteral("&&"), QStringLiteral("&")),
                 QStringLiteral("[文章标题]Tom & Jerry"));
        QVERIFY(ArticleGroup(Window())->title().contains(QStringLiteral("&&")));
    }

    void unchangedPaneGivesBackTheStoredBytes() {
        // Lone "\n" breaks and bytes that are not valid text survive a look.
        const qob::Text content = "line\nnext \xff\xfe end";
        qob::ArticleList book;
        book.Append({"odd", content});
        Load(BookFile("odd.qob", book));
        // Both sides are qob::Text, so the comparison is on bytes rather than on decoded
        // characters.
        QCOMPARE(Window().PaneText(), content);
    }

    void emptyBookAfterABookKeepsPaneAndArticleCaption() {
        Load(BookFile("two.qob", MakeBook({{"First", "shown text"}, {"Second", "other"}})));
        // An empty book clears the list and the open book but leaves the previous pane text and
        // article caption; only the contents caption drops to 0.
        Load(BookFile("empty.qob", qob::ArticleList()));
        QCOMPARE(List()->Count(), 0);
        QCOMPARE(List()->Selection(), -1);
        QCOMPARE(Pane(), QStringLiteral("shown text"));
        QCOMPARE(ArticleGroup(Window())->title(), QStringLiteral("[文章标题]First"));
        QCOMPARE(ContentsGroup(Window())->title(), QStringLiteral("[文章目录列表] 0 篇"));
        QVERIFY(Window().OpenBook().Empty());
        QVERIFY(prompter_->messages.empty());
    }

    void failedLoadAfterABookLeavesStaleTitles_data() {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << kCannotOpen;
        QTest::newRow("upper-case magic") << QByteArray("QOB\0\0\0\0\0\0\0\0", 11) << kNotABook;
        // A file of only two bytes gets the same kNotABook rejection as the wrong magic.
        QTest::newRow("two bytes") << QByteArray("qo") << kNotABook;
    }

    void failedLoadAfterABookLeavesStaleTitles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Load(BookFile("good.qob", MakeBook({{"A", "a"}, {"B", "b"}, {"C", "c"}})));
        const QString rejected = dir_->Path("rejected.qob");
        // An empty byte row writes no file, so the load fails to open and expects kCannotOpen.
        if (!bytes.isEmpty()) WriteRawFile(rejected, bytes);

        Load(rejected);
        // Exactly one message is shown, and it carries the Stop icon.
        QCOMPARE(prompter_->MessageTexts(), QStringList({message}));
        QCOMPARE(prompter_->messages.front().icon, MessageIcon::Stop);
        // The path box shows the rejected path even though the load failed.
        QCOMPARE(PathBox(Window())->text(), rejected);
        // The list, selection, pane and both captions still show good.qob, while the open book
        // behind them is empty.
        QCOMPARE(ListedTitles(Window()), QStringList({"A", "B", "C"}));
        QCOMPARE(List()->Selection(), 0);
        QCOMPARE(Pane(), QStringLiteral("a"));
        QCOMPARE(ArticleGroup(Window())->title(), QStringLiteral("[文章标题]A"));
        QCOMPARE(ContentsGroup(Window())->title(), QStringLiteral("[文章目录列表] 3 篇"));
        QVERIFY(Window().OpenBook().Empty());

        // Clicking a stale title moves the selection and shows nothing.
        ClickEntry(2);
        // The click moves the selection to 2, but the open book has no article there, so the pane
        // and caption stay on A.
        QCOMPARE(List()->Selection(), 2);
        QCOMPARE(Pane(), QStringLiteral("a"));
        QCOMPARE(ArticleGroup(Window())->title(), QStringLiteral("[文章标题]A"));

        // Saving writes the empty open book, not the titles on show.
        const QString saved = dir_->Path("stale-save.qob");
        prompter_->fileAnswers.push_back(saved);
        Window().SaveBook();
        // Eleven bytes is the size of a saved book with no articles, matching the empty open book
        // rather than the three titles on show.
        QCOMPARE(ReadRawFile(saved).size(), 11);
        QVERIFY(ReadBackBook(saved).Empty());
    }

    void staleStatePagingMovesSelectionOnly() {
        Load(BookFile("good.qob", NumberedBook(3)));
        Load(dir_->Path("missing.qob"));
        // Clears the failed-load message, so only paging messages are compared below.
        prompter_->Forget();
        Window().NextArticle();
        Window().NextArticle();
        QCOMPARE(List()->Selection(), 2);
        // The selection moves 0 to 1 to 2 over the stale titles, the pane keeps "c0" from the
        // earlier load, and only the step onto the last index reports kLastChapter.
        QCOMPARE(Pane(), QStringLiteral("c0"));
        QCOMPARE(prompter_->MessageTexts(), QStringList({kLastChapter}));
    }

    void failedLoadWithEmptyListStaysEmpty() {
        Load(dir_->Path("missing.qob"));
        QCOMPARE(List()->Count(), 0);
        // With no book ever loaded, the captions stay empty strings, not a "0 篇" count.
        QCOMPARE(ContentsGroup(Window())->title(), QString());
        QCOMPARE(ArticleGroup(Window())->title(), QString());
    }

    void userSelectionShowsThatPositionsArticle() {
        Load(BookFile("same.qob", MakeBook({{"Same", "first"}, {"Same", "second"}, {"Other", "third"}})));
        // Two entries share the title "Same", so the row index, not the title, picks the article:
        // row 1 shows "second".
        ClickEntry(1);
        QCOMPARE(Pane(), QStringLiteral("second"));
        QCOMPARE(ArticleGroup(Window())->title(), QStringLiteral("[文章标题]Same"));
        ClickEntry(0);
        QCOMPARE(Pane(), QStringLiteral("first"));
    }

    void paging_data() {
        QTest::addColumn<int>("articles");
        QTest::addColumn<int>("start");
        QTest::addColumn<Paging>("command");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("message");
        const Paging next = Paging::Next;
        const Paging previous = Paging::Previous;
        // Next adds one to the selection (from -1 it goes to 0) and shows that article;
        // kLastChapter appears whenever the selection ends on the last index or the list is empty,
        // e.g. start 1 of 3 goes to 2, shows "c2" and warns.
        QTest::newRow("next from the first") << 3 << 0 << next << 1 << "c1" << "";
        QTest::newRow("next onto the last") << 3 << 1 << next << 2 << "c2" << kLastChapter;
        // On the last entry the selection stays at 2, but "c2" is shown again over "untouched".
        QTest::newRow("next on the last shows it again") << 3 << 2 << next << 2 << "c2" << kLastChapter;
        QTest::newRow("next without selection") << 3 << -1 << next << 0 << "c0" << "";
        QTest::newRow("next in a one-article book") << 1 << 0 << next << 0 << "c0" << kLastChapter;
        // With an empty list nothing is selected or shown, yet kLastChapter is still reported.
        QTest::newRow("next with an empty list") << 0 << -1 << next << -1 << "untouched" << kLastChapter;
        QTest::newRow("previous from the last") << 3 << 2 << previous << 1 << "c1" << "";
        // Previous at index 0 keeps the selection, leaves the pane alone and reports
        // kFirstChapter; with no selection it does nothing and says nothing.
        QTest::newRow("previous on the first") << 3 << 0 << previous << 0 << "untouched" << kFirstChapter;
        QTest::newRow("previous without selection") << 3 << -1 << previous << -1 << "untouched" << "";
        QTest::newRow("previous with an empty list") << 0 << -1 << previous << -1 << "untouched" << "";
    }

    void paging() {
        QFETCH(int, articles);
        QFETCH(int, start);
        QFETCH(Paging, command);
        QFETCH(int, selection);
        QFETCH(QString, pane);
        QFETCH(QString, message);
        Load(BookFile("book.qob", NumberedBook(articles)));
        // A start of -1 leaves nothing selected.
        List()->Select(start);
        // "untouched" still in the pane afterwards means the command showed no article.
        Window().SetPaneText("untouched");
        // Drops anything recorded during loading, so only the command's own messages are compared.
        prompter_->Forget();

        if (command == Paging::Next) {
            Window().NextArticle();
        } else {
            Window().PreviousArticle();
        }
        QCOMPARE(List()->Selection(), selection);
        QCOMPARE(Pane(), pane);
        QCOMPARE(prompter_->MessageTexts(), message.isEmpty() ? QStringList() : QStringList({message}));
        // Paging messages use the Information icon, unlike load and write failures, which use
        // Stop.
        if (!message.isEmpty()) QCOMPARE(prompter_->messages.front().icon, MessageIcon::Information);
    }

    void closeEmptiesBookButKeepsCaptions() {
        Load(BookFile("book.qob", NumberedBook(2)));
        // Closing clears the path, pane, list and open book, but the captions keep the last book's
        // values: T0 and 2 articles.
        Window().CloseBook();
        QCOMPARE(PathBox(Window())->text(), QString());
        QCOMPARE(Pane(), QString());
        QCOMPARE(List()->Count(), 0);
        QCOMPARE(List()->Selection(), -1);
        QVERIFY(Window().OpenBook().Empty());
        QCOMPARE(ArticleGroup(Window())->title(), QStringLiteral("[文章标题]T0"));
        QCOMPARE(ContentsGroup(Window())->title(), QStringLiteral("[文章目录列表] 2 篇"));
        QVERIFY(prompter_->messages.empty());
    }

    void damagedBookLoadsWhatCouldBeReadAndSaysSo() {
        const QString path = BookFile("damaged.qob", NumberedBook(2));
        QByteArray bytes = ReadRawFile(path);
        // The book still holds only two articles, so the header's count no longer matches the
        // file's contents.
        bytes[3] = 5;  // the header now announces five articles
        WriteRawFile(path, bytes);

        Load(path);
        QCOMPARE(ListedTitles(Window()), QStringList({"T0", "T1"}));
        QCOMPARE(Pane(), QStringLiteral("c0"));
        QCOMPARE(ContentsGroup(Window())->title(), QStringLiteral("[文章目录列表] 2 篇"));
        // The loader keeps the two articles it could read and names both counts, read and
        // recorded, in one Stop message.
        QCOMPARE(prompter_->MessageTexts(),
                 QStringList({QStringLiteral("电子书文件已损坏,只读出了2篇文章(文件记载共5篇)!")}));
        QCOMPARE(prompter_->messages.front().icon, MessageIcon::Stop);
    }

    void openDialogAsksForABookAndRemembersThePath() {
        const QString path = BookFile("chosen.qob", NumberedBook(2));
        // The open dialog returns this queued answer.
        prompter_->fileAnswers.push_back(path);
        Window().OpenBookFromDialog();
        QCOMPARE(List()->Count(), 2);
        QCOMPARE(prompter_->fileRequests.size(), 1u);
        QVERIFY(!prompter_->fileRequests[0].save);
        QCOMPARE(prompter_->fileRequests[0].filter, QStringLiteral("qob电子书(*.qob)|*.qob"));
        // The first request starts with no initial path.
        QCOMPARE(prompter_->fileRequests[0].initialPath, QString());

        Window().OpenBookFromDialog();  // cancelled: nothing changes
        // The second request starts at the file chosen before, so the dialog remembers the last
        // path; with no answer queued, the request counts as cancelled.
        QCOMPARE(prompter_->fileRequests[1].initialPath, path);
        QCOMPARE(List()->Count(), 2);
        QCOMPARE(PathBox(Window())->text(), path);
        QVERIFY(prompter_->messages.empty());
    }

    void saveRoundTrip_data() {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<QString>("message");
        QTest::newRow("save") << false << QStringLiteral("保存成功!");
        QTest::newRow("save as") << true << QStringLiteral("另存成功!");
    }

    void saveRoundTrip() {
        QFETCH(bool, saveAs);
        QFETCH(QString, message);
        // The book holds a CRLF inside content, an empty content and an empty title, all of which
        // must come back unchanged after saving.
        const qob::ArticleList book = MakeBook({{"One", "a\r\nb"}, {"Two", ""}, {"", "third"}});
        const QString opened = BookFile("opened.qob", book);
        Load(opened);
        // Article 1 is selected so the test can check that saving leaves the selection alone.
        List()->Select(1);
        const QString target = dir_->Path("saved.qob");
        prompter_->fileAnswers.push_back(target);

        // Both commands ask for a target through a save request; the rows differ only in the
        // success message.
        saveAs ? Window().SaveBookAs() : Window().SaveBook();
        QCOMPARE(prompter_->fileRequests.size(), 1u);
        QVERIFY(prompter_->fileRequests[0].save);
        QCOMPARE(prompter_->fileRequests[0].filter, QStringLiteral("qob电子书(*.qob)|*.qob"));
        QCOMPARE(prompter_->MessageTexts(), QStringList({message}));
        QCOMPARE(prompter_->messages.front().icon, MessageIcon::Information);
        QVERIFY(ReadBackBook(target) == book);
        // Saving changes nothing in the window.
        QCOMPARE(PathBox(Window())->text(), opened);
        QCOMPARE(List()->Selection(), 1);
        // The dialog's LastPath moves to the target, while the path box keeps the opened file.
        QCOMPARE(Window().Dialog().LastPath(), target);
    }

    void saveDrawsAFreshKeyEachTime() {
        Load(BookFile("book.qob", NumberedBook(2)));
        prompter_->fileAnswers = {dir_->Path("first.qob"), dir_->Path("second.qob")};
        Window().SaveBook();
        Window().SaveBook();
        const QByteArray first = ReadRawFile(dir_->Path("first.qob"));
        const QByteArray second = ReadRawFile(dir_->Path("second.qob"));
        // Two saves of the same book match in their first seven bytes but differ after that, yet
        // both read back equal, so the bytes past the seventh change from one save to the next.
        QCOMPARE(first.left(7), second.left(7));
        QVERIFY(first.mid(7) != second.mid(7));
        QVERIFY(ReadBackBook(dir_->Path("first.qob")) == ReadBackBook(dir_->Path("second.qob")));
    }

    void saveWithNothingLoadedWritesAnEmptyBook() {
        const QString target = dir_->Path("empty.qob");
        prompter_->fileAnswers.push_back(target);
        Window().SaveBook();
        // A book with no articles is 11 bytes on disk, and saving it still reports success.
        QCOMPARE(ReadRawFile(target).size(), 11);
        QCOMPARE(prompter_->MessageTexts(), QStringList({QStringLiteral("保存成功!")}));
    }

    void saveNameWithoutExtensionGetsQob() {
        // A target without an extension is saved as "plain.qob", and no bare "plain" is created.
        prompter_->fileAnswers.push_back(dir_->Path("plain"));
        Window().SaveBook();
        QVERIFY(QFile::exists(dir_->Path("plain.qob")));
        QVERIFY(!QFile::exists(dir_->Path("plain")));
    }

    void cancelledSaveWritesNothing() {
        // No answer is queued, so the save request counts as cancelled.
        Window().SaveBook();
        QCOMPARE(prompter_->fileRequests.size(), 1u);
        QVERIFY(prompter_->messages.empty());
        // The directory stays empty: no file was written and no book was loaded in this test.
        QVERIFY(QDir(dir_->path).isEmpty());
    }

    void saveThatCannotWrite_data() {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("file without write bits") << true;
        QTest::newRow("directory that is a file") << false;
    }

    void saveThatCannotWrite() {
        QFETCH(bool, readOnlyFile);
        Load(BookFile("book.qob", NumberedBook(2)));
        const QString blocker = dir_->Path("blocker.qob");
        // The file has known contents, so the test can prove the failed save never touched it.
        WriteRawFile(blocker, "keep me");
        QString target = blocker;
        if (readOnlyFile) {
            // Removing every write bit makes opening the file for writing fail.
            QVERIFY(QFile::setPermissions(blocker, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else {
            // A path beneath a regular file cannot be created, so the write fails.
            target = blocker + QStringLiteral("/inside.qob");
        }
        prompter_->fileAnswers.push_back(target);
        Window().SaveBook();
        QCOMPARE(prompter_->MessageTexts(), QStringList({kCannotWrite}));
        QCOMPARE(prompter_->messages.front().icon, MessageIcon::Stop);
        QCOMPARE(ReadRawFile(blocker), QByteArray("keep me"));
        // Restores owner write permission before the directory is torn down.
        QFile::setPermissions(blocker, QFile::ReadOwner | QFile::WriteOwner);
    }

    void savedFileIgnoresTextPastedIntoThePane() {
        const qob::ArticleList book = MakeBook({{"One", "stored"}});
        Load(BookFile("book.qob", book));
        // setPlainText bypasses the pane's read-only setting; the save must still write the open
        // book, not the pane text.
        Window().ReadingPane()->setPlainText(QStringLiteral("pasted"));
        prompter_->fileAnswers.push_back(dir_->Path("saved.qob"));
        Window().SaveBook();
        QVERIFY(ReadBackBook(dir_->Path("saved.qob")) == book);
    }

    void commandsRunFromMenuToolbarAndButton_data() {
        QTest::addColumn<QString>("menu");  // empty: the toolbar
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("fileRequests");
        // Expected selection and request counts start from article 1 of 3: next gives 2, previous
        // gives 0, and close gives -1.
        QTest::newRow("toolbar next") << "" << "下一章" << 2 << 0;
        QTest::newRow("toolbar previous") << "" << "上一章" << 0 << 0;
        // Open and save with no queued answer record one request, count as cancelled, and leave
        // the selection at 1.
        QTest::newRow("toolbar open") << "" << "打开" << 1 << 1;
        QTest::newRow("toolbar save") << "" << "保存" << 1 << 1;
        QTest::newRow("toolbar save as") << "" << "另存" << 1 << 1;
        // Menu titles carry two leading spaces, exactly as they appear in the menu bar.
        QTest::newRow("menu next") << "  阅读" << "下一章" << 2 << 0;
        QTest::newRow("menu previous") << "  阅读" << "上一章" << 0 << 0;
        QTest::newRow("menu open") << "  文件" << "打开" << 1 << 1;
        QTest::newRow("menu save") << "  文件" << "保存" << 1 << 1;
        QTest::newRow("menu save as") << "  文件" << "另存" << 1 << 1;
        QTest::newRow("menu close") << "  文件" << "关闭" << -1 << 0;
    }

    void commandsRunFromMenuToolbarAndButton() {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(int, selection);
        QFETCH(int, fileRequests);
        Load(BookFile("book.qob", NumberedBook(3)));
        List()->Select(1);
        QAction* action = FindAction(menu, caption);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(List()->Selection(), selection);
        QCOMPARE(int(prompter_->fileRequests.size()), fileRequests);
    }

    void browseButtonOpensTheDialog() {
        // The browse button is found by its object name, and a click must raise an open request,
        // not a save request.
        auto* button = Window().findChild<QPushButton*>(QStringLiteral("打开按钮"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(prompter_->fileRequests.size(), 1u);
        QVERIFY(!prompter_->fileRequests[0].save);
    }
};

QTEST_MAIN(ReaderBookTest)
#include "reader_book_test.moc"
