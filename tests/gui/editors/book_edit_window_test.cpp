// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "book_edit_window.h"
#include "book_file.h"
#include "book_text.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "reader_window.h"

namespace {

// Tests the whole-book edit window against a live reader. Each test shows a letter book in the
// reader, opens the editor on the reader's book, selects in its list, types into its boxes and
// clicks commands. It then compares the book, the editor's list, the reader's table of contents,
// pane and captions, and the scripted prompts. Caption builds the reader's expected article
// caption for a title. init rebuilds the fixture for each test and cleanup tears it down window
// first; TempDir gives the save test a place to write.
QString Caption(const char* title) { return QStringLiteral("[文章标题]") + QString::fromUtf8(title); }

}  // namespace

class BookEditWindowTest : public QObject {
    Q_OBJECT
private:
    ScriptedPrompter prompts;
    // Scratch directory whose paths serve as scripted answers to the file prompt.
    TempDir files;
    ReaderWindow* reader = nullptr;
    QPointer<BookEditWindow> window;

    QString PaneText() const { return reader->ReadingPane()->toPlainText(); }
    ListBox* Contents() const { return reader->TableOfContents(); }

    // The editor works on the reader's book directly, so modify and the insert commands show up in
    // reader->OpenBook() with no separate save.
    void Open() { window = new BookEditWindow(reader->OpenBook(), *reader); }

private slots:
    void init() {
        reader = new ReaderWindow(QStringList());
        prompts.Forget();
    }
    void cleanup() {
        delete window;
        delete reader;
    }

    void openingListsTheBookAndLeavesTheReaderWhereItWas() {
        ShowInReader(*reader, "ABCDE", 3);

        Open();

        // The editor starts on entry 0 while the reader stays on entry 3 (D), as the following
        // checks confirm.
        QCOMPARE(Titles(List(window)), QStringLiteral("A,B,C,D,E"));
        QCOMPARE(List(window)->Selection(), 0);
        QCOMPARE(TitleBoxText(window), QStringLiteral("A"));
        QCOMPARE(ContentBoxText(window), QStringLiteral("A-text"));
        QCOMPARE(Contents()->Selection(), 3);
        QCOMPARE(PaneText(), QStringLiteral("D-text"));
        QCOMPARE(ArticleCaption(*reader), Caption("D"));
    }

    void restoreUsesTheReadersChapterUntilAChapterIsSelectedHere() {
        ShowInReader(*reader, "ABCDE", 3);
        Open();
        Type(window, QStringLiteral("typed"), QStringLiteral("text"));

        // With no selection made in the editor yet, restore reloads from the reader's selected
        // entry 3 (D), not from the editor's list position 0.
        Button(window, "还原文章")->click();
        QCOMPARE(TitleBoxText(window), QStringLiteral("D"));
        QCOMPARE(ContentBoxText(window), QStringLiteral("D-text"));
        QCOMPARE(List(window)->Selection(), 0);
        QCOMPARE(Contents()->Selection(), 3);

        // Once the user picks entry 1 here, restore follows that choice and gives B.
        UserSelects(List(window), 1);
        Type(window, QStringLiteral("typed"), QStringLiteral("text"));
        Button(window, "还原文章")->click();
        QCOMPARE(TitleBoxText(window), QStringLiteral("B"));
        QCOMPARE(ContentBoxText(window), QStringLiteral("B-text"));
    }

    void selectingAChapterShowsItHereAndInTheReader() {
        ShowInReader(*reader, "ABCDE", 3);
        Open();
        // Unsaved typing is dropped without a prompt when another chapter is selected.
        Type(window, QStringLiteral("unsaved"), QStringLiteral("typing"));

        // Selecting entry 2 in the editor also moves the reader to C, including its pane and
        // caption.
        UserSelects(List(window), 2);

        QCOMPARE(TitleBoxText(window), QStringLiteral("C"));
        QCOMPARE(ContentBoxText(window), QStringLiteral("C-text"));
        QCOMPARE(Contents()->Selection(), 2);
        QCOMPARE(PaneText(), QStringLiteral("C-text"));
        QCOMPARE(ArticleCaption(*reader), Caption("C"));
    }

    void modifyStoresTheBoxesIntoTheSelectedChapter_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("new title") << "X";
        QTest::newRow("empty title") << "";
    }
    void modifyStoresTheBoxesIntoTheSelectedChapter() {
        QFETCH(QString, title);
        ShowInReader(*reader, "ABCDE", 0);
        Open();
        // Entry 2 of ABCDE is C, which the typed title replaces; for the empty row the titles
        // become "A,B,,D,E".
        UserSelects(List(window), 2);
        Type(window, title, QStringLiteral("new text"));

        Button(window, "修改本章")->click();

        const QString titles = QStringLiteral("A,B,%1,D,E").arg(title);
        QCOMPARE(Titles(reader->OpenBook()), titles);
        QCOMPARE(Titles(List(window)), titles);
        QCOMPARE(Titles(Contents()), titles);
        QCOMPARE(ShowText(reader->OpenBook().ArticleAt(2).content), QStringLiteral("new text"));
        QCOMPARE(PaneText(), QStringLiteral("new text"));
        QCOMPARE(ArticleCaption(*reader), QStringLiteral("[文章标题]") + title);
        // Modify leaves both selections on the changed chapter.
        QCOMPARE(List(window)->Selection(), 2);
        QCOMPARE(Contents()->Selection(), 2);
        QCOMPARE(prompts.MessageTexts(), QStringList{QStringLiteral("本文章修改成功!")});
        QCOMPARE(prompts.messages.front().icon, MessageIcon::Information);
    }

    // Both sides change together; the reader's count caption keeps its figure.
    // "=" stands for the reader's pane or caption as it was before.
    void insertAddAndDeleteOnBothSides_data() {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("boxTitle");
        // Insert before puts N at the selected index 1 and selects it; the pane shows N-text while
        // the article caption still names B.
        QTest::newRow("insert before B") << "ABC" << 1 << "向前插入" << "A,N,B,C" << 1 << "N-text" << "B" << "N";
        // Insert after places N at the selected index plus one, so B at 1 gives N at 2.
        QTest::newRow("insert after B") << "ABC" << 1 << "向后插入" << "A,B,N,C" << 2 << "N-text" << "B" << "N";
        QTest::newRow("insert after the last") << "ABC" << 2 << "向后插入" << "A,B,C,N" << 3 << "N-text" << "C"
                                               << "N";
        // Add appends at the end (index 3) whatever is selected.
        QTest::newRow("add with B selected") << "ABC" << 1 << "添加文章" << "A,B,C,N" << 3 << "N-text" << "B"
                                             << "N";
        // On an empty book, add creates entry 0 and selects it, while the caption keeps its
        // earlier value.
        QTest::newRow("add to an empty book") << "" << -1 << "添加文章" << "N" << 0 << "N-text" << "=" << "N";
        // Inserting needs a selected chapter, so on an empty book the lists stay empty and the
        // boxes keep the typed N.
        QTest::newRow("insert before, empty book") << "" << -1 << "向前插入" << "" << -1 << "=" << "=" << "N";
        QTest::newRow("insert after, empty book") << "" << -1 << "向后插入" << "" << -1 << "=" << "=" << "N";
        // Deleting B selects entry 0 (A), not B's successor.
        QTest::newRow("delete B") << "ABC" << 1 << "删除本章" << "A,C" << 0 << "A-text" << "A" << "A";
        QTest::newRow("delete A") << "ABC" << 0 << "删除本章" << "B,C" << 0 << "B-text" << "B" << "B";
        // Deleting C at index 2 leaves index 1, the new last entry.
        QTest::newRow("delete C") << "ABC" << 2 << "删除本章" << "A,B" << 1 << "B-text" << "B" << "B";
        // Deleting the only chapter leaves no selection and empties the boxes and the caption,
        // while the pane keeps A-text.
        QTest::newRow("delete the only chapter") << "A" << 0 << "删除本章" << "" << -1 << "A-text" << "" << "";
        QTest::newRow("delete, empty book") << "" << -1 << "删除本章" << "" << -1 << "=" << "" << "";
    }
    void insertAddAndDeleteOnBothSides() {
        QFETCH(QString, letters);
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QString, titles);
        QFETCH(int, selectedAfter);
        QFETCH(QString, pane);
        QFETCH(QString, caption);
        QFETCH(QString, boxTitle);
        // Every row starts with entry 0 shown; the count caption is read now because no command
        // may change it.
        ShowInReader(*reader, letters, 0);
        const QString countCaption = CountCaption(*reader);
        Open();
        const QString paneBefore = PaneText();
        const QString captionBefore = ArticleCaption(*reader);
        // Rows with -1 skip selecting, which the empty book needs.
        if (selected >= 0) UserSelects(List(window), selected);
        Type(window, QStringLiteral("N"), QStringLiteral("N-text"));

        Button(window, command.toUtf8().constData())->click();

        QVERIFY(prompts.messages.empty());
        QCOMPARE(Titles(reader->OpenBook()), titles);
        QCOMPARE(Titles(List(window)), titles);
        QCOMPARE(Titles(Contents()), titles);
        // Each remaining or new article must still pair its title with "<title>-text", which
        // catches content stored under the wrong title.
        for (const qob::Article& article : reader->OpenBook().Articles())
            QCOMPARE(article.content, article.title + "-text");
        QCOMPARE(List(window)->Selection(), selectedAfter);
        QCOMPARE(Contents()->Selection(), selectedAfter);
        // "=" is compared as a single character against the QString.
        QCOMPARE(PaneText(), pane == u'=' ? paneBefore : pane);
        QCOMPARE(ArticleCaption(*reader), caption == u'=' ? captionBefore : QStringLiteral("[文章标题]") + caption);
        QCOMPARE(TitleBoxText(window), boxTitle);
        QCOMPARE(CountCaption(*reader), countCaption);
    }

    void saveAsWritesTheChangedBook() {
        ShowInReader(*reader, "AB", 0);
        Open();
        Type(window, QStringLiteral("N"), QStringLiteral("N-text"));
        // The added chapter must reach the file, so the saved book holds A, B and N.
        Button(window, "添加文章")->click();
        const QString path = files.Path(QStringLiteral("changed.qob"));
        // The scripted prompter answers the next file prompt with this path.
        prompts.fileAnswers.push_back(path);

        // Clicking 清空本章1 writes the book to the answered path, keeps the window open and leaves
        // its list as it was.
        Button(window, "清空本章1")->click();

        // ReadBook takes the path as a std::string in the local 8-bit encoding that
        // QFile::encodeName gives.
        QCOMPARE(qob::ReadBook(QFile::encodeName(path).toStdString()).articles, LetterBook("ABN"));
        QCOMPARE(prompts.MessageTexts(), QStringList{QStringLiteral("保存成功!")});
        QVERIFY(window);
        QCOMPARE(Titles(List(window)), QStringLiteral("A,B,N"));
    }

    void clearEmptiesOnlyTheBoxes() {
        ShowInReader(*reader, "AB", 1);
        Open();
        // Clear empties the boxes only; the book and the reader's pane keep B.
        Button(window, "清空本章")->click();
        QCOMPARE(TitleBoxText(window), QString());
        QCOMPARE(ContentBoxText(window), QString());
        QCOMPARE(reader->OpenBook().Articles(), LetterBook("AB"));
        QCOMPARE(PaneText(), QStringLiteral("B-text"));
    }

    // No chapter to address: the book, both lists and the reader's pane stay
    // as they were, and no message claims a change.
    void commandsWithoutAChapterChangeNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("modify") << "修改本章";
        QTest::newRow("restore") << "还原文章";
        QTest::newRow("insert before") << "向前插入";
        QTest::newRow("insert after") << "向后插入";
    }
    void commandsWithoutAChapterChangeNothing() {
        QFETCH(QString, command);
        ShowInReader(*reader, "A", 0);
        Open();
        // Deleting the only chapter leaves an empty book, the starting state for each command row.
        Button(window, "删除本章")->click();
        Type(window, QStringLiteral("typed"), QStringLiteral("text"));

        Button(window, command.toUtf8().constData())->click();

        QVERIFY(prompts.messages.empty());
        QVERIFY(reader->OpenBook().Empty());
        QCOMPARE(Contents()->Count(), 0);
        // The pane still shows the deleted chapter's text.
        QCOMPARE(PaneText(), QStringLiteral("A-text"));
        QCOMPARE(TitleBoxText(window), QStringLiteral("typed"));
    }

    void restoreWithoutAReaderSelectionChangesNothing() {
        ShowInReader(*reader, "AB", 1);
        // Select(-1) clears the reader's selection, so restore has neither an editor choice nor a
        // reader entry to load from.
        Contents()->Select(-1);
        Open();
        Type(window, QStringLiteral("typed"), QStringLiteral("text"));
        Button(window, "还原文章")->click();
        QCOMPARE(TitleBoxText(window), QStringLiteral("typed"));
    }

    // After a failed load the reader lists titles of a book it no longer
    // holds: the window opens empty, and no command touches those titles as
    // if they were chapters.
    void staleReaderOpensAnEmptyWindowAndRefusesChapterCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("boxTitle");
        QTest::newRow("modify") << "修改本章" << "typed";
        QTest::newRow("restore") << "还原文章" << "typed";
        QTest::newRow("insert before") << "向前插入" << "typed";
        QTest::newRow("insert after") << "向后插入" << "typed";
        // Delete differs from the other rows: it empties the title box even though nothing is
        // removed.
        QTest::newRow("delete") << "删除本章" << "";
    }
    void staleReaderOpensAnEmptyWindowAndRefusesChapterCommands() {
        QFETCH(QString, command);
        QFETCH(QString, boxTitle);
        MakeStale(*reader, "ABC", 1);
        Open();
        QCOMPARE(List(window)->Count(), 0);
        QCOMPARE(TitleBoxText(window), QString());
        QCOMPARE(ContentBoxText(window), QString());
        Type(window, QStringLiteral("typed"), QStringLiteral("text"));

        Button(window, command.toUtf8().constData())->click();

        QVERIFY(prompts.messages.empty());
        QVERIFY(reader->OpenBook().Empty());
        // The stale titles stay in the reader's list untouched.
        QCOMPARE(Titles(Contents()), QStringLiteral("A,B,C"));
        QCOMPARE(PaneText(), QStringLiteral("B-text"));
        QCOMPARE(TitleBoxText(window), boxTitle);
    }

    // A chapter added to the empty book of a stale reader takes position 0
    // on both sides, so that the reader's first entry names it.
    void addingInTheStaleStateKeepsPositionsAligned() {
        MakeStale(*reader, "ABC", 1);
        Open();
        Type(window, QStringLiteral("N"), QStringLiteral("N-text"));

        Button(window, "添加文章")->click();

        QCOMPARE(Titles(reader->OpenBook()), QStringLiteral("N"));
        // The new entry goes before the stale titles, at index 0 on both sides.
        QCOMPARE(Titles(Contents()), QStringLiteral("N,A,B,C"));
        QCOMPARE(Contents()->Selection(), 0);
        QCOMPARE(List(window)->Selection(), 0);
    }

    void theReaderOpensItModally() {
        ShowInReader(*reader, "ABC", 2);
        QString shownTitle;
        bool modal = false;
        WhenModalOpens([&](QWidget* opened) {
            modal = opened->objectName() == QStringLiteral("BookEditWindow") && opened->isModal();
            shownTitle = TitleBoxText(opened);
            opened->close();
        });

        // The callback closes the modal window so that the call returns, and afterwards no
        // BookEditWindow remains among the reader's children.
        reader->OpenBookEditWindow();

        QVERIFY(modal);
        QCOMPARE(shownTitle, QStringLiteral("A"));
        QCOMPARE(reader->findChild<BookEditWindow*>(), nullptr);
    }
};

QTEST_MAIN(BookEditWindowTest)
#include "book_edit_window_test.moc"
