// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "article_edit_window.h"
#include "book_text.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "reader_window.h"

// Drives the single-article edit window against a live reader window. Each test shows a letter
// book in the reader with one entry selected, opens the editor on the reader's open book, clicks
// its buttons, and then checks four things: the book, the reader's list, pane and caption, and the
// prompts recorded by the scripted prompter. init builds a fresh reader and forgets earlier
// prompts, and cleanup deletes the window before the reader it edits. The window is held in a
// QPointer, so a window that closed and was deleted reads as null rather than dangling.
class ArticleEditWindowTest : public QObject {
    Q_OBJECT
private:
    ScriptedPrompter prompts;
    ReaderWindow* reader = nullptr;
    QPointer<ArticleEditWindow> window;

    QString PaneText() const { return reader->ReadingPane()->toPlainText(); }
    ListBox* Contents() const { return reader->TableOfContents(); }
    // The editor is built over the reader's own book and the reader itself, and it fills its
    // content box from what the reader's pane currently shows, as the paste tests rely on.
    void Open() { window = new ArticleEditWindow(reader->OpenBook(), *reader); }
    // What the reader's paste command does to its pane.
    void PasteIntoPane(const QString& text) {
        // Moving to the end first makes the inserted text append, so "B-text" becomes "B-text
        // pasted" wherever the cursor was before.
        reader->ReadingPane()->moveCursor(QTextCursor::End);
        reader->ReadingPane()->insertPlainText(text);
    }
    bool Closed() {
        // Pending deferred deletes are flushed first, so a window that closed and scheduled its
        // own deletion only then shows as null through the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

private slots:
    void init() {
        reader = new ReaderWindow(QStringList());
        prompts.Forget();
    }
    void cleanup() {
        // Deleting a null QPointer does nothing, so tests whose window already closed still clean
        // up; the window goes before the reader it refers to.
        delete window;
        delete reader;
    }

    void doubleClickOpensTheSelectedArticleModally() {
        // Entry 2 of "ABCD" is C, so the opened editor must list and fill only C.
        ShowInReader(*reader, "ABCD", 2);
        QString listed, title, content;
        bool modal = false;
        // The modal dialog blocks inside EditSelectedArticle, so the checks are captured in this
        // callback and the dialog is closed here to let the call return.
        WhenModalOpens([&](QWidget* opened) {
            modal = opened->objectName() == QStringLiteral("ArticleEditWindow") && opened->isModal();
            listed = Titles(List(opened));
            title = TitleBoxText(opened);
            content = ContentBoxText(opened);
            opened->close();
        });

        reader->EditSelectedArticle();

        QVERIFY(modal);
        QCOMPARE(listed, QStringLiteral("C"));
        QCOMPARE(title, QStringLiteral("C"));
        QCOMPARE(content, QStringLiteral("C-text"));
        // Closing without a command leaves the book equal to the untouched letter book.
        QCOMPARE(reader->OpenBook().Articles(), LetterBook("ABCD"));
    }

    void pastedPaneTextArrivesAndRestoreBringsBackTheStoredOne() {
        ShowInReader(*reader, "ABC", 1);
        PasteIntoPane(QStringLiteral(" pasted"));

        Open();
        // The content box shows the pane's edited text, not the stored "B-text".
        QCOMPARE(ContentBoxText(window), QStringLiteral("B-text pasted"));

        // Restore reloads title and content from the book's entry, discarding the pasted tail.
        Button(window, "还原文章")->click();
        QCOMPARE(TitleBoxText(window), QStringLiteral("B"));
        QCOMPARE(ContentBoxText(window), QStringLiteral("B-text"));
    }

    void modifyStoresThePastedText() {
        ShowInReader(*reader, "ABC", 1);
        PasteIntoPane(QStringLiteral(" pasted"));
        Open();

        Button(window, "修改本文章")->click();

        // Modify writes the box content, which came from the pane, into entry 1 of the book.
        QCOMPARE(ShowText(reader->OpenBook().ArticleAt(1).content), QStringLiteral("B-text pasted"));
    }

    void modifyRenamesTheEntryInPlaceAndCloses_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("new title") << "X";
        // An empty title must be accepted and stored as it is.
        QTest::newRow("empty title") << "";
    }
    void modifyRenamesTheEntryInPlaceAndCloses() {
        QFETCH(QString, title);
        ShowInReader(*reader, "ABC", 1);
        Open();
        Type(window, title, QStringLiteral("new text"));

        Button(window, "修改本文章")->click();

        // For the empty row this gives "A,,C".
        const QString titles = QStringLiteral("A,%1,C").arg(title);
        QCOMPARE(Titles(Contents()), titles);
        QCOMPARE(Titles(reader->OpenBook()), titles);
        QCOMPARE(ShowText(reader->OpenBook().ArticleAt(1).content), QStringLiteral("new text"));
        // The renamed entry keeps its position and its selection instead of moving.
        QCOMPARE(Contents()->Selection(), 1);
        QCOMPARE(PaneText(), QStringLiteral("new text"));
        QCOMPARE(ArticleCaption(*reader), QStringLiteral("[文章标题]") + title);
        QCOMPARE(prompts.MessageTexts(), QStringList{QStringLiteral("本文章修改成功!")});
        QCOMPARE(prompts.messages.front().icon, MessageIcon::Information);
        // A successful modify closes the window, so the QPointer is null once deferred deletes
        // have run.
        QVERIFY(Closed());
    }

    void clearThenCloseLeavesTheArticle() {
        ShowInReader(*reader, "ABC", 1);
        Open();
        Button(window, "清空文章")->click();
        QCOMPARE(TitleBoxText(window), QString());
        QCOMPARE(ContentBoxText(window), QString());

        // 按钮1 closes the window without storing the cleared boxes.
        Button(window, "按钮1")->click();

        QVERIFY(Closed());
        QCOMPARE(reader->OpenBook().Articles(), LetterBook("ABC"));
        QCOMPARE(Titles(Contents()), QStringLiteral("A,B,C"));
        QCOMPARE(PaneText(), QStringLiteral("B-text"));
    }

    // Nothing of the book is selected (an empty book) or the reader lists
    // titles of a book it no longer holds: fill shows what the reader shows,
    // and modify and restore leave the book, the reader and the boxes alone.
    void withoutAnArticleModifyAndRestoreChangeNothing_data() {
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("filledTitle");
        QTest::newRow("empty book, modify") << false << "修改本文章" << "";
        QTest::newRow("empty book, restore") << false << "还原文章" << "";
        QTest::newRow("stale list, modify") << true << "修改本文章" << "B";
        QTest::newRow("stale list, restore") << true << "还原文章" << "B";
    }
    void withoutAnArticleModifyAndRestoreChangeNothing() {
        QFETCH(bool, stale);
        QFETCH(QString, command);
        QFETCH(QString, filledTitle);
        if (stale) {
            // Entry 1 of the stale list is B, which the editor shows as its title.
            MakeStale(*reader, "ABC", 1);
        } else {
            // Showing a one-letter book and then an empty one reaches the empty-book state after a
            // book had already been shown.
            ShowInReader(*reader, "A", 0);
            ShowInReader(*reader, "", 0);
        }
        // These are taken before opening, to prove afterwards that the command left the reader
        // untouched.
        const QString pane = PaneText();
        const QString caption = ArticleCaption(*reader);
        const QString listed = Titles(Contents());
        Open();
        QCOMPARE(TitleBoxText(window), filledTitle);
        QCOMPARE(ContentBoxText(window), pane);
        Type(window, QStringLiteral("typed"), QStringLiteral("text"));

        Button(window, command.toUtf8().constData())->click();

        QVERIFY(prompts.messages.empty());
        QVERIFY(reader->OpenBook().Empty());
        QCOMPARE(Titles(Contents()), listed);
        QCOMPARE(PaneText(), pane);
        QCOMPARE(ArticleCaption(*reader), caption);
        // The typed title survives, so restore refilled nothing.
        QCOMPARE(TitleBoxText(window), QStringLiteral("typed"));
        // Nothing was stored, so the window stays open.
        QVERIFY(!Closed());
    }
};

QTEST_MAIN(ArticleEditWindowTest)
#include "article_edit_window_test.moc"
