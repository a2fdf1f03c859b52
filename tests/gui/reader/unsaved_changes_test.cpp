// SPDX-License-Identifier: GPL-3.0-or-later
// A changed book is not thrown away by closing the reader or by closing or
// replacing the book: the reader asks whether to save it first.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "gui_test_support.h"
#include "list_box.h"
#include "reader_test_support.h"
#include "reader_window.h"

namespace {

// The texts are compared word for word with what the prompter records: the question asked before a
// changed book is dropped, the message after a save, and the message after a failed write.
const QString kQuestion = QStringLiteral("电子书已修改,是否保存?");
const QString kSaved = QStringLiteral("保存成功!");
const QString kCannotWrite = QStringLiteral("文件写入失败,请检查文件是否正常");

// What the user does to the open book.
enum class Way { CloseBox, Escape, ExitEntry, CloseEntry, OpenDialog, Drop, CommandLine };

// How the question is answered; Unchanged: the book did not change, so
// nothing may be asked.
enum class Answer { Unchanged, Save, SaveDialogCancelled, SaveFails, DontSave, Cancel };

struct WayName {
    Way way;
    const char* name;
};

// Gives each way the name used in the data rows; with the six answers it makes 42 rows.
constexpr WayName kWays[] = {
    {Way::CloseBox, "close box"},
    {Way::Escape, "Esc"},
    {Way::ExitEntry, "退出"},
    {Way::CloseEntry, "关闭"},
    {Way::OpenDialog, "打开"},
    {Way::Drop, "drop"},
    {Way::CommandLine, "command line"},
};

// goesOn: the action finishes (the window closes, or the book is closed or replaced); written:
// "saved.qob" exists afterwards.
struct AnswerCase {
    Answer answer;
    const char* name;
    bool goesOn;
    bool written;
};

// Only Save writes. A save whose dialog is cancelled or whose write fails stops the action just as
// Cancel does, while Unchanged and DontSave go on without writing.
constexpr AnswerCase kAnswers[] = {
    {Answer::Unchanged, "unchanged", true, false},
    {Answer::Save, "保存", true, true},
    {Answer::SaveDialogCancelled, "保存, dialog cancelled", false, false},
    {Answer::SaveFails, "保存, write fails", false, false},
    {Answer::DontSave, "不保存", true, false},
    {Answer::Cancel, "取消", false, false},
};

}  // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Answer)

class UnsavedChangesTest : public QObject {
    Q_OBJECT

private:
    // These are unique_ptrs so that init() makes fresh objects for every row and cleanup()
    // destroys them in a set order.
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ReaderWindow> window_;
    QString bookPath_;
    QString otherPath_;

    // Valid only between init() and cleanup().
    ReaderWindow& Window() { return *window_; }
    // The file that a Save answer picks; whether it exists is the "written" check.
    QString SavePath() const { return dir_->Path(QStringLiteral("saved.qob")); }

    // Looks for a menu titled "  文件", leading spaces included, and an entry with exactly this
    // caption; callers trigger the result without checking it, so a missing entry gives nullptr
    // and crashes the test.
    QAction* FileMenuEntry(const QString& caption) {
        for (const QMenu* menu : window_->findChildren<QMenu*>()) {
            if (menu->title() != QStringLiteral("  文件")) continue;
            for (QAction* action : menu->actions()) {
                if (action->text() == caption) return action;
            }
        }
        return nullptr;
    }

    // The other book takes the book's place, or the book's window closed.
    bool WentOn(Way way) {
        // The three close ways count as done when the window is hidden, CloseEntry when the book
        // and the list are both empty, and the three replacing ways when the list holds only
        // "Other".
        switch (way) {
            case Way::CloseBox:
            case Way::Escape:
            case Way::ExitEntry:
                return !Window().isVisible();
            case Way::CloseEntry:
                return Window().OpenBook().Empty() && ListedTitles(Window()).isEmpty();
            case Way::OpenDialog:
            case Way::Drop:
            case Way::CommandLine:
                return ListedTitles(Window()) == QStringList{QStringLiteral("Other")};
        }
        // Not reached for any Way that kWays lists; it gives the function a return on every path.
        return false;
    }

    // Performs one user action on the loaded book.
    void Do(Way way) {
        switch (way) {
            case Way::CloseBox:
                Window().close();
                break;
            case Way::Escape:
                QTest::keyClick(Window().TableOfContents(), Qt::Key_Escape);
                break;
            case Way::ExitEntry:
                FileMenuEntry(QStringLiteral("退出"))->trigger();
                break;
            case Way::CloseEntry:
                FileMenuEntry(QStringLiteral("关闭"))->trigger();
                break;
            case Way::OpenDialog:
                // QueueAnswer has already queued any save path, so with the Save answer the save
                // dialog takes SavePath() and the open dialog then takes otherPath_.
                prompter_->fileAnswers.push_back(otherPath_);
                FileMenuEntry(QStringLiteral("打开"))->trigger();
                break;
            // The braces give the MIME data a scope of its own; a failing QVERIFY returns from Do
            // only.
            case Way::Drop: {
                const std::unique_ptr<QMimeData> data = DraggedFiles({otherPath_});
                QVERIFY(Drop(&Window(), data.get()));
                QCoreApplication::processEvents();  // the book opens once the drop is over
                break;
            }
            case Way::CommandLine:
                // Opens again the command-line book set in init(), which is otherPath_.
                Window().OpenBookFromCommandLine();
                break;
        }
    }

    // The save question takes its answer from saveAnswers and each file dialog from fileAnswers,
    // in order.
    void QueueAnswer(Answer answer) {
        switch (answer) {
            case Answer::Unchanged:
                return;
            case Answer::Save:
                prompter_->saveAnswers.push_back(SaveAnswer::Save);
                prompter_->fileAnswers.push_back(SavePath());
                return;
            case Answer::SaveDialogCancelled:
                prompter_->saveAnswers.push_back(SaveAnswer::Save);
                // nullopt answers the save dialog as cancelled.
                prompter_->fileAnswers.push_back(std::nullopt);
                return;
            case Answer::SaveFails:
                prompter_->saveAnswers.push_back(SaveAnswer::Save);
                // The folder is never created, so the write fails.
                prompter_->fileAnswers.push_back(dir_->Path(QStringLiteral("missing-folder/saved.qob")));
                return;
            case Answer::DontSave:
                prompter_->saveAnswers.push_back(SaveAnswer::DontSave);
                return;
            case Answer::Cancel:
                prompter_->saveAnswers.push_back(SaveAnswer::Cancel);
                return;
        }
    }

private slots:
    // init() runs before every row. The window first opens "other.qob" from its command line, is
    // shown so that closing it changes isVisible(), and then loads "book.qob" in its place.
    void init() {
        prompter_ = std::make_unique<ScriptedPrompter>();
        dir_ = std::make_unique<TempDir>();
        bookPath_ = dir_->Path(QStringLiteral("book.qob"));
        otherPath_ = dir_->Path(QStringLiteral("other.qob"));
        WriteTestBook(bookPath_, MakeBook({{"A", "a"}, {"B", "b"}}));
        WriteTestBook(otherPath_, MakeBook({{"Other", "o"}}));
        // The command line names the other book, which a later call of
        // OpenBookFromCommandLine opens again in place of the book.
        window_ = std::make_unique<ReaderWindow>(QStringList{otherPath_});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->LoadBookIntoReader(bookPath_);
    }

    // The window goes first, then the folder with its files and the prompter it was built with.
    void cleanup() {
        window_.reset();
        dir_.reset();
        prompter_.reset();
    }

    // Every way is paired with every answer, 42 rows in all.
    void closingOrReplacingAChangedBookAsksFirst_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("written");
        for (const WayName& way : kWays) {
            for (const AnswerCase& answer : kAnswers) {
                QTest::addRow("%s, %s", way.name, answer.name)
                    << way.way << answer.answer << answer.goesOn << answer.written;
            }
        }
    }
    void closingOrReplacingAChangedBookAsksFirst() {
        QFETCH(Way, way);
        QFETCH(Answer, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, written);
        // Only rows other than Unchanged retitle article 0, which marks the book as modified.
        const bool changed = answer != Answer::Unchanged;
        if (changed) Window().OpenBook().SetTitle(0, "Changed");
        QueueAnswer(answer);

        Do(way);

        // A changed book is asked about exactly once; an unchanged one is never asked.
        QCOMPARE(prompter_->saveQuestions, changed ? QStringList{kQuestion} : QStringList());
        QCOMPARE(WentOn(way), goesOn);
        QCOMPARE(QFile::exists(SavePath()), written);
        // The saved file holds the retitled first article and the untouched second one, and the
        // success text is the only message.
        if (written) {
            QCOMPARE(ReadBackBook(SavePath()), MakeBook({{"Changed", "a"}, {"B", "b"}}));
            QCOMPARE(prompter_->MessageTexts(), QStringList{kSaved});
        }
        if (answer == Answer::SaveFails) QCOMPARE(prompter_->MessageTexts(), QStringList{kCannotWrite});
        // When the action stops, the window stays open and the changed book is still listed and
        // still modified, so nothing is lost.
        if (!goesOn) {
            QVERIFY(Window().isVisible());
            QCOMPARE(ListedTitles(Window()), QStringList({"Changed", "B"}));
            QVERIFY(Window().OpenBook().Modified());
        }
    }

    // Only the book counts, as the last load, save or close left it.
    void savingLoadingAndClosingForgetTheChanges_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("保存") << "保存";
        QTest::newRow("另存") << "另存";
        QTest::newRow("打开") << "打开";
        QTest::newRow("关闭, not saved") << "关闭";
    }
    // The book is changed, then the command runs with answers queued for it: "打开" reloads
    // bookPath_ after a DontSave answer, and the other commands get SavePath().
    void savingLoadingAndClosingForgetTheChanges() {
        QFETCH(QString, command);
        Window().OpenBook().SetTitle(0, "Changed");
        prompter_->saveAnswers.push_back(SaveAnswer::DontSave);
        prompter_->fileAnswers.push_back(command == QStringLiteral("打开") ? bookPath_ : SavePath());
        FileMenuEntry(command)->trigger();
        // Forget clears what the prompter has recorded, so only the close that follows is checked.
        prompter_->Forget();

        Window().close();

        // Closing asks nothing, because the command left the book unchanged.
        QVERIFY(prompter_->saveQuestions.isEmpty());
        QVERIFY(!Window().isVisible());
    }

    // The editing windows change the book, unless they store what it holds;
    // the reading pane's clipboard commands change only the pane, which is
    // never saved.
    void whatCountsAsAChange_data() {
        // An empty typedTitle leaves the title box as the window filled it, so storing it keeps
        // the book's texts as they were.
        QTest::addColumn<QString>("window");  // "article", "book" or "pane"
        QTest::addColumn<QString>("typedTitle");  // empty: the title box as filled
        QTest::addColumn<QString>("command");     // a button, or "粘贴"/"剪切" in the pane
        QTest::addColumn<bool>("asks");
        QTest::newRow("article edit, new title stored") << "article" << "Changed" << "修改本文章" << true;
        QTest::newRow("article edit, same texts stored") << "article" << "" << "修改本文章" << false;
        QTest::newRow("article edit, closed unstored") << "article" << "Changed" << "按钮1" << false;
        QTest::newRow("book edit, chapter added") << "book" << "" << "添加文章" << true;
        QTest::newRow("book edit, new title stored") << "book" << "Changed" << "修改本章" << true;
        QTest::newRow("book edit, same texts stored") << "book" << "" << "修改本章" << false;
        QTest::newRow("paste into the pane") << "pane" << "" << "粘贴" << false;
        QTest::newRow("cut from the pane") << "pane" << "" << "剪切" << false;
    }
    // The pane rows put text on the clipboard, select the whole pane and paste or cut. The other
    // rows open an editing window.
    void whatCountsAsAChange() {
        QFETCH(QString, window);
        QFETCH(QString, typedTitle);
        QFETCH(QString, command);
        QFETCH(bool, asks);
        if (window == QStringLiteral("pane")) {
            QApplication::clipboard()->setText(QStringLiteral("pasted"));
            Window().SelectAllText();
            command == QStringLiteral("粘贴") ? Window().PasteClipboard() : Window().CutSelection();
        } else {
            // The editing window is modal, so this callback is registered before the window opens.
            // It types the title, clicks the button found by its object name, and closes the
            // window if the click left it open.
            WhenModalOpens([typedTitle, command](QWidget* opened) {
                if (!typedTitle.isEmpty()) opened->findChild<QLineEdit*>(QStringLiteral("主目录编辑框"))->setText(typedTitle);
                opened->findChild<QPushButton*>(command)->click();
                if (opened->isVisible()) opened->close();
            });
            window == QStringLiteral("article") ? Window().EditSelectedArticle() : Window().OpenBookEditWindow();
        }
        // DontSave is queued so that a question, if asked, lets the close go on; the count then
        // shows whether it was asked.
        prompter_->saveAnswers.push_back(SaveAnswer::DontSave);

        Window().close();

        QCOMPARE(prompter_->saveQuestions.size(), asks ? 1 : 0);
        // The window closes in every row, whether or not a question was asked.
        QVERIFY(!Window().isVisible());
    }
};

// QTEST_MAIN provides main(), and the moc include builds the meta-object code for the Q_OBJECT
// class in this file.
QTEST_MAIN(UnsavedChangesTest)
#include "unsaved_changes_test.moc"
