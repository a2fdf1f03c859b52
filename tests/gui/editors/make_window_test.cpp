// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "book_file.h"
#include "book_text.h"
#include "common_dialog.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "reader_window.h"

namespace {

// The make window's boxes have names of their own; the edit windows' boxes are reached through the
// shared helpers.
QLineEdit* TitleBox(const MakeWindow* window) { return Named<QLineEdit>(window, "标题编辑框"); }
QPlainTextEdit* ContentBox(const MakeWindow* window) { return Named<QPlainTextEdit>(window, "内容编辑框"); }

// What the user types into the two boxes.
void Type(MakeWindow* window, const QString& title, const QString& content) {
    TitleBox(window)->setText(title);
    ContentBox(window)->setPlainText(content);
}

// A window holding `letters`, composed with the add button, and `selected`
// chosen by the user (-1: the selection cleared afterwards).
void Compose(MakeWindow* window, const QString& letters, int selected) {
    // Each letter is typed and stored with the add button, so the list and ComposedBook are built
    // by the window itself: ("AB", 1) adds A, then B, then selects B as a user would.
    for (QChar letter : letters) {
        const qob::Article article = Letter(letter.toLatin1());
        Type(window, ShowText(article.title), ShowText(article.content));
        Button(window, "添加按钮")->click();
    }
    if (selected >= 0) {
        UserSelects(List(window), selected);
    } else {
        // The program clears the selection, because the user cannot.
        List(window)->Select(-1);
    }
}

// QFile::encodeName gives the path in the local file system's encoding before it is passed to
// qob::ReadBook; only the articles are returned.
qob::ArticleList Read(const QString& path) { return qob::ReadBook(QFile::encodeName(path).toStdString()).articles; }

QString ContentAt(const MakeWindow* window, int position) {
    if (!window->ComposedBook().Contains(position)) return QStringLiteral("<none>");
    return ShowText(window->ComposedBook().ArticleAt(static_cast<std::size_t>(position)).content);
}

}  // namespace

class MakeWindowTest : public QObject {
    Q_OBJECT
private:
    // Supplies queued answers to file dialogs and save questions, and records the messages, file
    // requests and questions the window raises.
    ScriptedPrompter prompts;
    TempDir files;
    QPointer<MakeWindow> window;

private slots:
    void init() {
        // Queued answers are cleared too, since a row may leave one unused: "nothing composed"
        // queues a Cancel that is never asked for.
        prompts.Forget();
        prompts.fileAnswers.clear();
        prompts.saveAnswers.clear();
        window = new MakeWindow;
    }
    void cleanup() { delete window; }

    void emptyTitleIsRefusedByEveryStoringCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("add") << "添加按钮";
        QTest::newRow("insert before") << "向前插入";
        QTest::newRow("insert after") << "向后插入";
        QTest::newRow("modify") << "修改按钮";
    }
    void emptyTitleIsRefusedByEveryStoringCommand() {
        QFETCH(QString, command);
        Compose(window, "AB", 1);
        Type(window, QString(), QStringLiteral("content without a title"));

        // Button takes a char*, so the command name is passed as UTF-8.
        Button(window, command.toUtf8().constData())->click();

        QCOMPARE(prompts.MessageTexts(), QStringList{QStringLiteral("请输入电子书主目录标题")});
        QCOMPARE(prompts.messages.front().icon, MessageIcon::Stop);
        // Neither the list nor the book nor the selection may change when the title is refused.
        QCOMPARE(Titles(List(window)), QStringLiteral("A,B"));
        QCOMPARE(Titles(window->ComposedBook().Articles()), QStringLiteral("A,B"));
        QCOMPARE(ContentAt(window, 1), QStringLiteral("B-text"));
        QCOMPARE(List(window)->Selection(), 1);
    }

    void titleOfOneSpaceAndEmptyContentAreAccepted() {
        // A single space is not an empty title, so it is stored without a message, and empty
        // content is stored as it is.
        Type(window, QStringLiteral(" "), QString());
        Button(window, "添加按钮")->click();
        QVERIFY(prompts.messages.empty());
        QCOMPARE(Titles(window->ComposedBook().Articles()), QStringLiteral(" "));
        QCOMPARE(ContentAt(window, 0), QString());
    }

    // The list and ComposedBook change together; the new entry is selected.
    void insertAddAndDelete_data() {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<bool>("boxesEmptied");
        // Worked example: with ABC and B at 1, insert before puts N at 1 and selects it, giving
        // A,N,B,C. Edge rows: insert before with nothing selected stores nothing and selects 0;
        // insert after with nothing selected puts N first; delete with nothing selected removes
        // nothing but selects 0; deleting the last entry, C, selects the one before it.
        QTest::newRow("insert before B") << "ABC" << 1 << "向前插入" << "A,N,B,C" << 1 << false;
        QTest::newRow("insert after B") << "ABC" << 1 << "向后插入" << "A,B,N,C" << 2 << false;
        QTest::newRow("insert after the last") << "ABC" << 2 << "向后插入" << "A,B,C,N" << 3 << false;
        QTest::newRow("insert before the first") << "ABC" << 0 << "向前插入" << "N,A,B,C" << 0 << false;
        QTest::newRow("add with B selected") << "ABC" << 1 << "添加按钮" << "A,B,C,N" << 3 << false;
        QTest::newRow("insert before, empty list") << "" << -1 << "向前插入" << "" << -1 << false;
        QTest::newRow("insert before, none selected") << "ABC" << -1 << "向前插入" << "A,B,C" << 0 << false;
        QTest::newRow("insert after, empty list") << "" << -1 << "向后插入" << "N" << 0 << false;
        QTest::newRow("insert after, none selected") << "ABC" << -1 << "向后插入" << "N,A,B,C" << 0 << false;
        QTest::newRow("add, empty list") << "" << -1 << "添加按钮" << "N" << 0 << false;
        QTest::newRow("delete B") << "ABC" << 1 << "删除按钮" << "A,C" << 0 << true;
        QTest::newRow("delete A") << "ABC" << 0 << "删除按钮" << "B,C" << 0 << true;
        QTest::newRow("delete C") << "ABC" << 2 << "删除按钮" << "A,B" << 1 << true;
        QTest::newRow("delete the only entry") << "A" << 0 << "删除按钮" << "" << -1 << true;
        QTest::newRow("delete, none selected") << "ABC" << -1 << "删除按钮" << "A,B,C" << 0 << true;
        QTest::newRow("delete, empty list") << "" << -1 << "删除按钮" << "" << -1 << true;
    }
    void insertAddAndDelete() {
        QFETCH(QString, letters);
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QString, titles);
        QFETCH(int, selectedAfter);
        QFETCH(bool, boxesEmptied);
        Compose(window, letters, selected);
        Type(window, QStringLiteral("N"), QStringLiteral("N-text"));

        Button(window, command.toUtf8().constData())->click();

        QVERIFY(prompts.messages.empty());
        QCOMPARE(Titles(List(window)), titles);
        QCOMPARE(Titles(window->ComposedBook().Articles()), titles);
        QCOMPARE(List(window)->Selection(), selectedAfter);
        // The isEmpty test matters because splitting "" gives one empty title, which would compare
        // position 0 of an empty book.
        for (int i = 0; i < static_cast<int>(titles.split(u',').size()) && !titles.isEmpty(); ++i)
            QCOMPARE(ContentAt(window, i), titles.split(u',')[i] + QStringLiteral("-text"));
        QCOMPARE(TitleBox(window)->text(), boxesEmptied ? QString() : QStringLiteral("N"));
        QCOMPARE(ContentBox(window)->toPlainText(), boxesEmptied ? QString() : QStringLiteral("N-text"));
    }

    // Equal titles are kept as separate entries; content "2" at position 2 shows the third add
    // appended rather than replacing an entry.
    void addingTheSameTitleThriceGivesThreeEntries() {
        for (int i = 0; i < 3; ++i) {
            Type(window, QStringLiteral("same"), QString::number(i));
            Button(window, "添加按钮")->click();
        }
        QCOMPARE(Titles(List(window)), QStringLiteral("same,same,same"));
        QCOMPARE(ContentAt(window, 2), QStringLiteral("2"));
    }

    void modifyChangesTheSelectedEntryInPlace() {
        Compose(window, "ABC", 1);
        Type(window, QStringLiteral("X"), QStringLiteral("X-text"));

        Button(window, "修改按钮")->click();

        QCOMPARE(Titles(List(window)), QStringLiteral("A,X,C"));
        QCOMPARE(Titles(window->ComposedBook().Articles()), QStringLiteral("A,X,C"));
        QCOMPARE(ContentAt(window, 1), QStringLiteral("X-text"));
        QCOMPARE(List(window)->Selection(), 1);
        QCOMPARE(prompts.MessageTexts(), QStringList{QStringLiteral("文章修改成功!")});
        // A successful modify is the only storing command in these tests that shows a message, an
        // Information one.
        QCOMPARE(prompts.messages.front().icon, MessageIcon::Information);
    }

    // Only an empty list, or one whose selection the user cleared, has no
    // entry to modify: nothing is stored and no success is claimed.
    void modifyWithoutSelectionChangesNothing_data() {
        QTest::addColumn<QString>("letters");
        QTest::newRow("empty list") << "";
        QTest::newRow("selection cleared") << "AB";
    }
    void modifyWithoutSelectionChangesNothing() {
        QFETCH(QString, letters);
        Compose(window, letters, -1);
        Type(window, QStringLiteral("X"), QStringLiteral("X-text"));

        Button(window, "修改按钮")->click();

        // No message is shown: a modify without a target neither warns nor claims success.
        QVERIFY(prompts.messages.empty());
        // Comparing with LetterBook(letters) lets one check serve both the empty row and the "AB"
        // row.
        QCOMPARE(Titles(window->ComposedBook().Articles()), Titles(LetterBook(letters)));
        QCOMPARE(Titles(List(window)), Titles(LetterBook(letters)));
    }

    // The user goes on typing the next title after every list change.
    void commandsLeaveTheFocusInTheTitleBox_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("add") << "添加按钮";
        QTest::newRow("insert before") << "向前插入";
        QTest::newRow("insert after") << "向后插入";
        QTest::newRow("modify") << "修改按钮";
        QTest::newRow("delete") << "删除按钮";
        QTest::newRow("clear") << "清空按钮";
    }
    void commandsLeaveTheFocusInTheTitleBox() {
        QFETCH(QString, command);
        Compose(window, "AB", 1);
        Type(window, QStringLiteral("N"), QStringLiteral("N-text"));
        // Focus changes only take effect in the active window; the focus is put in the content box
        // first, so the check shows the command moved it.
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        ContentBox(window)->setFocus();

        Button(window, command.toUtf8().constData())->click();

        QCOMPARE(QApplication::focusWidget(), TitleBox(window));
    }

    void selectingAnEntryReplacesTheBoxes() {
        Compose(window, "ABC", 0);
        Type(window, QStringLiteral("unsaved"), QStringLiteral("typing"));

        // The typed but unsaved text is replaced without a question.
        UserSelects(List(window), 2);

        QCOMPARE(TitleBox(window)->text(), QStringLiteral("C"));
        QCOMPARE(ContentBox(window)->toPlainText(), QStringLiteral("C-text"));
    }

    void clearEmptiesOnlyTheBoxes() {
        Compose(window, "AB", 1);
        // Clear touches only the two boxes; the book, the list and the selection stay.
        Button(window, "清空按钮")->click();
        QCOMPARE(TitleBox(window)->text(), QString());
        QCOMPARE(ContentBox(window)->toPlainText(), QString());
        QCOMPARE(Titles(window->ComposedBook().Articles()), QStringLiteral("A,B"));
        QCOMPARE(List(window)->Selection(), 1);
    }

    void generateWritesTheComposedArticlesAndEmptiesTheWindow() {
        Compose(window, "AB", 0);
        // Text typed but not added is not written; only stored articles go into the book.
        Type(window, QStringLiteral("not added"), QStringLiteral("not added either"));
        const QString path = files.Path(QStringLiteral("made.qob"));
        // The next file dialog returns this path.
        prompts.fileAnswers.push_back(path);

        Button(window, "生成电子书按钮")->click();

        // Exactly one save dialog with the qob filter is requested; after success the list, the
        // book, the selection and both boxes are all emptied.
        QCOMPARE(prompts.fileRequests.size(), std::size_t{1});
        QVERIFY(prompts.fileRequests[0].save);
        QCOMPARE(prompts.fileRequests[0].filter, QStringLiteral("qob电子书(*.qob)|*.qob"));
        QCOMPARE(Read(path), LetterBook("AB"));
        QCOMPARE(prompts.MessageTexts(), QStringList{QStringLiteral("电子书制作完成!")});
        QCOMPARE(prompts.messages.front().icon, MessageIcon::Information);
        QCOMPARE(List(window)->Count(), 0);
        QCOMPARE(List(window)->Selection(), -1);
        QVERIFY(window->ComposedBook().Empty());
        QCOMPARE(TitleBox(window)->text(), QString());
        QCOMPARE(ContentBox(window)->toPlainText(), QString());
    }

    // The dialog starts from the path chosen last; an empty list is written
    // as an empty book, not refused.
    void secondGenerateStartsFromTheLastPathAndWritesAnEmptyBook() {
        Compose(window, "A", 0);
        const QString first = files.Path(QStringLiteral("first.qob"));
        const QString second = files.Path(QStringLiteral("second.qob"));
        // Two answers, one for each generate. The first generate empties the window, so the second
        // writes a book with no articles.
        prompts.fileAnswers = {first, second};

        Button(window, "生成电子书按钮")->click();
        Button(window, "生成电子书按钮")->click();

        QCOMPARE(prompts.fileRequests[0].initialPath, QString());
        QCOMPARE(prompts.fileRequests[1].initialPath, first);
        QCOMPARE(QFileInfo(second).size(), 11);
        QVERIFY(Read(second).Empty());
        QCOMPARE(prompts.MessageTexts().count(QStringLiteral("电子书制作完成!")), 2);
    }

    // The remembered path belongs to a window: a window built after the old one was deleted starts
    // its dialog with no path.
    void aNewWindowsDialogStartsWithNoPath() {
        prompts.fileAnswers.push_back(files.Path(QStringLiteral("kept.qob")));
        Button(window, "生成电子书按钮")->click();
        delete window;
        window = new MakeWindow;

        Button(window, "生成电子书按钮")->click();

        QCOMPARE(prompts.fileRequests.back().initialPath, QString());
    }

    void failedOrCancelledGenerateLeavesEverything_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancelled") << true << QStringList();
        // A cancelled dialog shows nothing; a failed write shows one Stop message. In both rows
        // nothing is written and the window keeps all its state.
        QTest::newRow("unwritable path") << false << QStringList{QStringLiteral("文件写入失败,请检查文件是否正常")};
    }
    void failedOrCancelledGenerateLeavesEverything() {
        QFETCH(bool, cancel);
        QFETCH(QStringList, messages);
        Compose(window, "AB", 1);
        Type(window, QStringLiteral("typed"), QStringLiteral("text"));
        // The path lies inside a folder named missing-folder, and the row expects writing there to
        // fail.
        const QString path = files.Path(QStringLiteral("missing-folder/book.qob"));
        prompts.fileAnswers.push_back(cancel ? std::nullopt : std::optional<QString>(path));

        Button(window, "生成电子书按钮")->click();

        QCOMPARE(prompts.MessageTexts(), messages);
        if (!messages.isEmpty()) QCOMPARE(prompts.messages.front().icon, MessageIcon::Stop);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(Titles(List(window)), QStringLiteral("A,B"));
        QCOMPARE(Titles(window->ComposedBook().Articles()), QStringLiteral("A,B"));
        QCOMPARE(List(window)->Selection(), 1);
        QCOMPARE(TitleBox(window)->text(), QStringLiteral("typed"));
        QCOMPARE(ContentBox(window)->toPlainText(), QStringLiteral("text"));
    }

    // Enter in the content box generates first and then still starts a new
    // line, also in a box that the generate has just emptied.
    void enterInTheContentBoxGenerates_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("contentAfter");
        QTest::addColumn<QString>("titlesAfter");
        // The key is stored as an int and cast back to Qt::Key. Cancelled: the list keeps A and
        // the new line follows "typed". Completed: generate empties the box first, so only the new
        // line is left.
        QTest::newRow("cancelled") << int(Qt::Key_Return) << false << "typed\n" << "A";
        QTest::newRow("completed") << int(Qt::Key_Return) << true << "\n" << "";
        QTest::newRow("keypad Enter, completed") << int(Qt::Key_Enter) << true << "\n" << "";
    }
    void enterInTheContentBoxGenerates() {
        QFETCH(int, key);
        QFETCH(bool, complete);
        QFETCH(QString, contentAfter);
        QFETCH(QString, titlesAfter);
        Compose(window, "A", 0);
        Type(window, QStringLiteral("A"), QStringLiteral("typed"));
        // With the cursor at the end, the new line lands after "typed".
        ContentBox(window)->moveCursor(QTextCursor::End);
        const QString path = files.Path(QStringLiteral("entered.qob"));
        prompts.fileAnswers.push_back(complete ? std::optional<QString>(path) : std::nullopt);

        QTest::keyClick(ContentBox(window), Qt::Key(key));

        // One Enter asks for exactly one file dialog.
        QCOMPARE(prompts.fileRequests.size(), std::size_t{1});
        QCOMPARE(ContentBox(window)->toPlainText(), contentAfter);
        QCOMPARE(Titles(List(window)), titlesAfter);
        QCOMPARE(QFile::exists(path), complete);
    }

    void otherKeysAndEnterElsewhereDoNotGenerate() {
        // A letter and Tab in the content box, and Return in the title box or the list, must not
        // open the file dialog.
        QTest::keyClick(ContentBox(window), Qt::Key_A);
        QTest::keyClick(ContentBox(window), Qt::Key_Tab);
        QTest::keyClick(TitleBox(window), Qt::Key_Return);
        QTest::keyClick(List(window), Qt::Key_Return);
        QVERIFY(prompts.fileRequests.empty());
    }

    void closingDiscardsTheComposedBook() {
        delete window;  // one make window at a time
        // The window is reached through MakeWindow::Instance, which holds the one open make
        // window.
        MakeWindow::OpenModeless();
        QPointer<MakeWindow> open = MakeWindow::Instance();
        Compose(open, "AB", 0);
        // AB has not been generated, so closing asks the save question; this answer drops the
        // articles.
        prompts.saveAnswers.push_back(SaveAnswer::DontSave);

        Button(open, "按钮1")->click();
        // Flushes deferred deletions, so the closed window is destroyed before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(open.isNull());
        // With the instance gone, the next OpenModeless builds a new window, which starts empty.
        QCOMPARE(MakeWindow::Instance(), nullptr);
        MakeWindow::OpenModeless();
        QCOMPARE(List(MakeWindow::Instance())->Count(), 0);
        QVERIFY(MakeWindow::Instance()->ComposedBook().Empty());
        delete MakeWindow::Instance();
    }

    // Composed articles not yet generated are not lost to a stray close:
    // 保存 generates them (and the window closes only once they are
    // written), 不保存 drops them, 取消 keeps the window.
    void closingWithUngeneratedArticlesAsks_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("answer");     // a SaveAnswer
        QTest::addColumn<QString>("saveTo");  // the generate dialog's answer; "" cancels it
        QTest::addColumn<bool>("closes");
        struct Case {
            const char* name;
            const char* letters;
            SaveAnswer answer;
            const char* saveTo;
            bool closes;
        };
        // Each case runs three ways: 按钮1, closing the window, and Esc on the list. With nothing
        // composed no question is asked, so the queued Cancel goes unused and the window closes.
        const Case cases[] = {
            {"nothing composed", "", SaveAnswer::Cancel, "", true},
            {"保存", "AB", SaveAnswer::Save, "made.qob", true},
            {"保存, dialog cancelled", "AB", SaveAnswer::Save, "", false},
            {"保存, write fails", "AB", SaveAnswer::Save, "missing-folder/made.qob", false},
            {"不保存", "AB", SaveAnswer::DontSave, "", true},
            {"取消", "AB", SaveAnswer::Cancel, "", false},
        };
        for (const char* way : {"按钮1", "close box", "Esc"}) {
            for (const Case& c : cases) {
                QTest::addRow("%s, %s", way, c.name)
                    << way << c.letters << int(c.answer) << c.saveTo << c.closes;
            }
        }
    }
    void closingWithUngeneratedArticlesAsks() {
        QFETCH(QString, way);
        QFETCH(QString, letters);
        QFETCH(int, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, closes);
        Compose(window, letters, -1);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        prompts.saveAnswers.push_back(SaveAnswer(answer));
        // An empty saveTo gives an empty path and a nullopt answer, which cancels the generate
        // dialog.
        const QString path = saveTo.isEmpty() ? QString() : files.Path(saveTo);
        prompts.fileAnswers.push_back(path.isEmpty() ? std::nullopt : std::optional<QString>(path));

        if (way == QStringLiteral("按钮1")) {
            Button(window, "按钮1")->click();
        } else if (way == QStringLiteral("Esc")) {
            QTest::keyClick(List(window), Qt::Key_Escape);
        } else {
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The question is asked only when there are articles to lose.
        QCOMPARE(prompts.saveQuestions.size(), letters.isEmpty() ? 0 : 1);
        if (!letters.isEmpty()) QCOMPARE(prompts.saveQuestions.front(), QStringLiteral("电子书已修改,是否保存?"));
        QCOMPARE(window.isNull(), closes);
        // A file may exist only when the window closed and a path was given; in the write-fails
        // row the path is given but the window stays, so no file may exist.
        const bool generated = closes && !path.isEmpty();
        QCOMPARE(QFile::exists(path), generated);
        if (generated) QCOMPARE(Read(path), LetterBook(letters));
        // A window left open still holds both articles.
        if (!closes) QCOMPARE(Titles(window->ComposedBook()), QStringLiteral("A,B"));
    }

    void aGeneratedBookClosesWithoutAQuestion() {
        Compose(window, "AB", 0);
        prompts.fileAnswers.push_back(files.Path(QStringLiteral("made.qob")));
        // After a successful generate the book is empty, so the close that follows asks nothing.
        Button(window, "生成电子书按钮")->click();

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(prompts.saveQuestions.isEmpty());
        QVERIFY(window.isNull());
    }

    void openingAgainBringsTheSameWindowBackWithItsContents() {
        delete window;  // one make window at a time
        MakeWindow::OpenModeless();
        QPointer<MakeWindow> first = MakeWindow::Instance();
        Compose(first, "AB", 1);
        Type(first, QStringLiteral("typed"), QStringLiteral("text"));
        // Minimized, so the check below shows that opening again restores it.
        first->showMinimized();

        // Modal opening of an open window returns at once: nothing blocks.
        MakeWindow::OpenModal();
        MakeWindow::OpenModeless();

        // Both openings return the same instance: it is visible, no longer minimized, still
        // non-modal after OpenModal, and keeps its book, its selection and the typed title.
        QCOMPARE(MakeWindow::Instance(), first.data());
        QVERIFY(!first->isMinimized());
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowModality(), Qt::NonModal);
        QCOMPARE(Titles(first->ComposedBook()), QStringLiteral("A,B"));
        QCOMPARE(List(first)->Selection(), 1);
        QCOMPARE(TitleBox(first)->text(), QStringLiteral("typed"));
        delete first;
    }

    void modalOpeningBlocksUntilTheWindowCloses() {
        delete window;  // one make window at a time
        bool sawModal = false;
        Qt::WindowModality modalityAfterReopen = Qt::NonModal;
        // The callback runs while OpenModal is blocked. It records whether the modal window is the
        // make window, calls OpenModeless during the modal run, records its modality and then
        // closes it, which lets OpenModal return.
        WhenModalOpens([&](QWidget* modal) {
            sawModal = modal == MakeWindow::Instance() && modal->objectName() == QStringLiteral("MakeWindow");
            MakeWindow::OpenModeless();
            modalityAfterReopen = modal->windowModality();
            modal->close();
        });

        MakeWindow::OpenModal();

        QVERIFY(sawModal);
        // Opening modeless again does not lower the open window's modality.
        QCOMPARE(modalityAfterReopen, Qt::ApplicationModal);
        // After the modal window has closed, no instance is left.
        QCOMPARE(MakeWindow::Instance(), nullptr);
    }

    // Runs in the application's own loop, which ends when the last window
    // has closed: closing the reader must not end it, closing the make
    // window then must.
    void aModelessWindowOutlivesTheReader() {
        delete window;  // one make window at a time
        auto* reader = new ReaderWindow(QStringList());
        reader->show();
        reader->OpenMakeWindowModeless();
        QPointer<MakeWindow> made = MakeWindow::Instance();
        QVERIFY(made);
        // With no parent, the make window is not destroyed along with the reader.
        QCOMPARE(made->parent(), nullptr);
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
        bool outlived = false;
        // Runs once the loop starts: closes and deletes the reader, lets its events settle, checks
        // that the make window is still visible and lastWindowClosed has not fired, then closes
        // the make window.
        QTimer::singleShot(0, qApp, [&] {
            reader->close();
            delete reader;
            QCoreApplication::processEvents();
            outlived = made && made->isVisible() && lastWindowClosed.isEmpty();
            made->close();
        });
        // Ends the loop after 10 seconds if lastWindowClosed never ends it; still being active
        // afterwards shows the loop ended without it.
        QTimer safetyNet;
        safetyNet.setSingleShot(true);
        connect(&safetyNet, &QTimer::timeout, qApp, &QCoreApplication::quit);
        safetyNet.start(10000);

        QApplication::exec();

        QVERIFY(safetyNet.isActive());
        QVERIFY(outlived);
        // Emitted exactly once, for the make window.
        QCOMPARE(lastWindowClosed.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The make window's deferred deletion has run once the posted events are flushed.
        QVERIFY(made.isNull());
    }
};

QTEST_MAIN(MakeWindowTest)
#include "make_window_test.moc"
