// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a text in the open book: the bar, its hit list, going to a hit
// and the find keys.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "book_text.h"
#include "find_bar.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "reader_test_support.h"
#include "reader_window.h"

namespace {

// Builds an article from text as the reader shows it, converting title and content to the stored
// form through StoreText; the byte-level test further down bypasses this to feed raw bytes.
qob::Article Shown(const QString& title, const QString& content) { return {StoreText(title), StoreText(content)}; }

// Four hits for "alpha": article 0's content, article 1's title, and two in
// article 1's content.
qob::ArticleList AlphaBook() {
    // Article 2 has no hit, so a test can stand the reader there and check that going to a hit
    // really moves it.
    qob::ArticleList book;
    book.Append(Shown(QStringLiteral("序章"), QStringLiteral("开头\n说到Alpha的时候")));
    book.Append(Shown(QStringLiteral("Alpha计划"), QStringLiteral("第一行\n这里有alpha和ALPHA两处\n最后")));
    book.Append(Shown(QStringLiteral("尾声"), QStringLiteral("没有")));
    return book;
}

// One hit as the reader should show it; the selection start counts characters of the pane text, so
// for "说到Alpha" after "开头\n" it is 2 + 1 (the break) + 2 = 5.
struct Expected {
    int article;
    QString selected;   // the text selected in the pane, empty for a title hit
    int selectionStart;
};

// Indexed by hit number, in the order the bar lists them: by article, a title hit before that
// article's content hits. Positions in article 1: "第一行\n这里有" is 7 characters, then "alpha和" takes
// 6 more, so ALPHA starts at 13. The matches differ in case, so the search ignores case.
const Expected kAlphaHits[] = {
    {0, QStringLiteral("Alpha"), 5},
    {1, QString(), 0},
    {1, QStringLiteral("alpha"), 7},
    {1, QStringLiteral("ALPHA"), 13},
};

// F3 alone steps to the next hit and Shift+F3 to the previous one, as Press sends them.
enum class Key { Next, Previous };

}  // namespace

// Registers Key so the data functions can hold QList<Key> columns and QFETCH can read them back.
Q_DECLARE_METATYPE(Key)

class FindBarTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ReaderWindow> window_;

    // Finder and ReadingPane are asked for afresh on each call, so the accessors follow whatever
    // window init built for the current test.
    ReaderWindow& Window() { return *window_; }
    FindBar& Bar() { return window_->Finder(); }
    QPlainTextEdit* Pane() { return window_->ReadingPane(); }

    // Every load writes to the same book.qob, so a second Load within a test replaces the first
    // book on disk before the reader opens it.
    void Load(const qob::ArticleList& book) {
        const QString path = dir_->Path(QStringLiteral("book.qob"));
        WriteTestBook(path, book);
        window_->LoadBookIntoReader(path);
    }

    // Sets the needle and searches directly, without opening the bar or going to any hit.
    void SearchFor(const QString& text) {
        Bar().NeedleBox()->setText(text);
        Bar().Search();
    }

    // Checks all four things going to a hit changes: the table of contents row, the pane text, the
    // group box title (a fixed prefix plus the shown title) and the pane's selection.
    void VerifyShown(const Expected& expected) {
        QCOMPARE(Window().TableOfContents()->Selection(), expected.article);
        const qob::Article article = Window().OpenBook().ArticleAt(static_cast<std::size_t>(expected.article));
        QCOMPARE(Window().PaneText(), article.content);
        QCOMPARE(ArticleGroup(Window())->title(), QStringLiteral("[文章标题]") + ShowText(article.title));
        const QTextCursor cursor = Pane()->textCursor();
        QCOMPARE(cursor.selectedText(), expected.selected);
        QCOMPARE(cursor.selectionStart(), expected.selectionStart);
    }

    void Press(Key key, QWidget* target) {
        QTest::keyClick(target, Qt::Key_F3, key == Key::Next ? Qt::NoModifier : Qt::ShiftModifier);
    }

    // Window shortcuts such as Ctrl+F and F3 only reach a window that is active, so key tests wait
    // for activation first.
    void Activate(QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    // The prompter is created first so that any question asked while the window is built or the
    // book is loaded is answered from its queues rather than by a real dialog.
    void init() {
        prompter_ = std::make_unique<ScriptedPrompter>();
        dir_ = std::make_unique<TempDir>();
        window_ = std::make_unique<ReaderWindow>(QStringList());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        Load(AlphaBook());
    }

    // Tears down in the reverse order of init. The window goes before the directory holding its
    // book, and the prompter goes last, so anything asked during the window's teardown still
    // reaches the script.
    void cleanup() {
        window_.reset();
        dir_.reset();
        prompter_.reset();
    }

    void findEntryEndsTheReadingMenuAndCtrlFOpensTheBarToo_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("menu entry") << false;
        QTest::newRow("Ctrl+F") << true;
    }
    void findEntryEndsTheReadingMenuAndCtrlFOpensTheBarToo() {
        QFETCH(bool, byKey);
        // The find entry is expected to be the reading menu's last action.
        QAction* entry = Window().ReadingMenu()->actions().constLast();
        // The menu shows the keys after the tab; the keys are the window's.
        QCOMPARE(entry->text(), QStringLiteral("查找\tCtrl+F / F3"));
        // An empty shortcut on the action leaves Ctrl+F and F3 to the window alone.
        QVERIFY(entry->shortcut().isEmpty());
        Bar().NeedleBox()->setText(QStringLiteral("old"));
        // Both rows must open the bar as its own window with the earlier needle selected, so
        // typing replaces it.
        if (byKey) {
            Activate(&Window());
            QTest::keyClick(&Window(), Qt::Key_F, Qt::ControlModifier);
        } else {
            entry->trigger();
        }
        QVERIFY(Bar().isVisible());
        QVERIFY(Bar().isWindow());
        QCOMPARE(Bar().NeedleBox()->selectedText(), QStringLiteral("old"));
    }

    void theBarIsAToolWindowThatLeavesTheFormAlone() {
        const QSize paneBefore = Pane()->size();
        Window().FindInBook();
        // Masking with Qt::WindowType_Mask keeps only the window type, ignoring hint flags the bar
        // may also carry.
        QCOMPARE(Bar().windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(Bar().parentWidget(), &Window());
        // A tool window floats above the form, so opening it must not resize the reading pane.
        QCOMPARE(Pane()->size(), paneBefore);
        // Escape in the needle box hides the bar but leaves the reader window open.
        QTest::keyClick(Bar().NeedleBox(), Qt::Key_Escape);
        QVERIFY(!Bar().isVisible());
        QVERIFY(Window().isVisible());
    }

    void hitsAreListedWithTitleAndSnippet() {
        SearchFor(QStringLiteral("alpha"));
        // Each match gets its own entry, so two hits on one line repeat the same snippet, and a
        // title hit shows "(标题)" in place of a snippet.
        QCOMPARE(Bar().HitCount(), 4);
        QCOMPARE(Entries(Bar().HitList()), QStringList({
                                               QStringLiteral("【序章】说到Alpha的时候"),
                                               QStringLiteral("【Alpha计划】(标题)"),
                                               QStringLiteral("【Alpha计划】这里有alpha和ALPHA两处"),
                                               QStringLiteral("【Alpha计划】这里有alpha和ALPHA两处"),
                                           }));
        QCOMPARE(Bar().Status(), QStringLiteral("共找到4处"));
        // Searching alone goes nowhere.
        QCOMPARE(Window().TableOfContents()->Selection(), 0);
        QVERIFY(!Pane()->textCursor().hasSelection());
    }

    // Each side of the match is 30 characters long. The snippet keeps 20 on each side and marks
    // each cut with "…".
    void snippetsCutFromLongLinesSayWhereTheyWereCut() {
        const QString side(30, QChar(u'字'));  // 60 bytes each side
        qob::ArticleList book;
        book.Append(Shown(QStringLiteral("长"), side + QStringLiteral("中间") + side + QStringLiteral("\n") + side +
                                                    QStringLiteral("中间")));
        Load(book);
        SearchFor(QStringLiteral("中间"));
        // The second line ends at the match, so only its front is cut and no trailing "…" is
        // added.
        const QString twenty(20, QChar(u'字'));
        QCOMPARE(Entries(Bar().HitList()), QStringList({
                                               QStringLiteral("【长】…") + twenty + QStringLiteral("中间") + twenty +
                                                   QStringLiteral("…"),
                                               QStringLiteral("【长】…") + twenty + QStringLiteral("中间"),
                                           }));
    }

    void searchesWithoutHitsSaySo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::newRow("absent") << QStringLiteral("zzz") << QStringLiteral("未找到");
        // An empty needle finds nothing and leaves the status empty, unlike a needle with no
        // match.
        QTest::newRow("empty") << QString() << QString();
    }
    void searchesWithoutHitsSaySo() {
        QFETCH(QString, text);
        QFETCH(QString, status);
        SearchFor(text);
        QCOMPARE(Bar().HitCount(), 0);
        QCOMPARE(Bar().HitList()->Count(), 0);
        QCOMPARE(Bar().Status(), status);
    }

    void goingToAHitSelectsShowsAndHighlightsIt_data() {
        QTest::addColumn<int>("hit");
        for (int hit = 0; hit < 4; ++hit) QTest::addRow("hit %d", hit) << hit;
    }
    void goingToAHitSelectsShowsAndHighlightsIt() {
        QFETCH(int, hit);
        SearchFor(QStringLiteral("alpha"));
        // The reader stands on article 2, which has no hit, so every row proves that GoToHit
        // switches articles.
        Window().TableOfContents()->Select(2);
        Window().ShowSelectedArticle();
        Bar().GoToHit(hit);
        VerifyShown(kAlphaHits[hit]);
        QCOMPARE(Bar().HitList()->Selection(), hit);
        // Going to a hit shows no message at all.
        QVERIFY(prompter_->messages.empty());
    }

    void clickingAHitGoesToIt() {
        Window().FindInBook();
        SearchFor(QStringLiteral("alpha"));
        ListBox* list = Bar().HitList();
        // The click lands in the middle of row 2's visual rectangle in the list's viewport, where
        // a user would click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        VerifyShown(kAlphaHits[2]);
    }

    void findKeysStepThroughTheHitsAndWrapAround_data() {
        QTest::addColumn<QList<Key>>("keys");
        QTest::addColumn<QList<int>>("hits");
        // No search has been run in these rows, so the first key both searches the needle and
        // moves. Next starts at hit 0, Previous starts at the last hit (3), and stepping past
        // either end wraps around.
        QTest::newRow("next from the start") << QList<Key>{Key::Next, Key::Next} << QList<int>{0, 1};
        QTest::newRow("next wraps to the first")
            << QList<Key>{Key::Next, Key::Next, Key::Next, Key::Next, Key::Next} << QList<int>{0, 1, 2, 3, 0};
        QTest::newRow("previous from the start is the last") << QList<Key>{Key::Previous, Key::Previous}
                                                             << QList<int>{3, 2};
        QTest::newRow("previous wraps to the last") << QList<Key>{Key::Next, Key::Previous, Key::Next}
                                                    << QList<int>{0, 3, 0};
    }
    void findKeysStepThroughTheHitsAndWrapAround() {
        QFETCH(QList<Key>, keys);
        QFETCH(QList<int>, hits);
        Bar().NeedleBox()->setText(QStringLiteral("alpha"));
        // Keys go to the main window here; the next test sends them to the bar.
        Activate(&Window());
        for (qsizetype n = 0; n < keys.size(); ++n) {
            Press(keys[n], &Window());
            VerifyShown(kAlphaHits[hits[n]]);
        }
    }

    void findKeysWorkWhileTheBarIsActive() {
        Window().FindInBook();
        Bar().NeedleBox()->setText(QStringLiteral("alpha"));
        // Focus is in the needle box, so F3 must still step through the hits with the bar active.
        Activate(&Bar());
        Press(Key::Next, Bar().NeedleBox());
        Press(Key::Next, Bar().NeedleBox());
        VerifyShown(kAlphaHits[1]);
        Press(Key::Previous, Bar().NeedleBox());
        VerifyShown(kAlphaHits[0]);
    }

    void buttonsStepLikeTheKeys() {
        Window().FindInBook();
        Bar().NeedleBox()->setText(QStringLiteral("alpha"));
        auto* next = Bar().findChild<QPushButton*>(QStringLiteral("下一个按钮"));
        auto* previous = Bar().findChild<QPushButton*>(QStringLiteral("上一个按钮"));
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        VerifyShown(kAlphaHits[1]);
        // The first Previous goes from hit 1 back to 0, and the second wraps to hit 3.
        QTest::mouseClick(previous, Qt::LeftButton);
        QTest::mouseClick(previous, Qt::LeftButton);
        VerifyShown(kAlphaHits[3]);
    }

    // Return runs a fresh search only when the needle differs from the last one searched, and
    // otherwise steps to the next hit.
    void enterSearchesAChangedTextAndStepsThroughAnUnchangedOne() {
        Window().FindInBook();
        QLineEdit* box = Bar().NeedleBox();
        box->setText(QStringLiteral("alpha"));
        QTest::keyClick(box, Qt::Key_Return);
        VerifyShown(kAlphaHits[0]);
        QTest::keyClick(box, Qt::Key_Return);
        VerifyShown(kAlphaHits[1]);
        // "最后" comes after "这里有alpha和ALPHA两处\n", so in article 1 it starts at 21: 4 + 16 + 1.
        box->setText(QStringLiteral("最后"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(Bar().HitCount(), 1);
        VerifyShown({1, QStringLiteral("最后"), 21});
    }

    void findNextWithNothingToFindOpensTheBar() {
        QVERIFY(!Bar().isVisible());
        // With nothing searched yet, FindNext opens the bar instead of moving the reader.
        Window().FindNext();
        QVERIFY(Bar().isVisible());
        QCOMPARE(Window().TableOfContents()->Selection(), 0);
    }

    // The pane counts positions of the shown text; every kind of break and
    // character before the match must land the selection on it.
    void highlightLandsOnTheMatchWhateverComesBefore_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("\\r\\n breaks") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone \\n") << QByteArray("a\nb\n");
        QTest::newRow("lone \\r") << QByteArray("a\rb\r");
        QTest::newRow("\\r\\r\\n") << QByteArray("a\r\r\nb");
        QTest::newRow("four-byte character beyond the BMP") << QByteArray("\x95\x32\x82\x36");  // U+20000
        QTest::newRow("bytes that are not text") << QByteArray("\x80\xFF" "a");
        QTest::newRow("Chinese") << QByteArray("\xD6\xD0\xCE\xC4");
        QTest::newRow("nothing") << QByteArray();
    }
    void highlightLandsOnTheMatchWhateverComesBefore() {
        QFETCH(QByteArray, before);
        qob::ArticleList book;
        // The raw bytes go straight into the stored content, followed by "XY" and a CRLF line, so
        // the pane's count of shown characters must agree with the stored bytes for every prefix.
        book.Append({"t", before.toStdString() + "XY" + "\r\nrest"});
        Load(book);
        // A lower-case needle still finds "XY", since the search ignores case.
        SearchFor(QStringLiteral("xy"));
        QCOMPARE(Bar().HitCount(), 1);
        Bar().GoToHit(0);
        QCOMPARE(Pane()->textCursor().selectedText(), QStringLiteral("XY"));
    }

    void hitsOfAChangedBookAreSearchedAgain() {
        SearchFor(QStringLiteral("alpha"));
        qob::ArticleList other;
        other.Append(Shown(QStringLiteral("新书"), QStringLiteral("只有一个alpha")));
        Load(other);
        // Hit 2 belongs to the old book. Going to it makes the bar search the new book again
        // rather than follow the old index, and the status says so.
        Bar().GoToHit(2);
        QCOMPARE(Bar().HitCount(), 1);
        QVERIFY(Bar().Status().startsWith(QStringLiteral("书已改动,已重新查找:")));
        QCOMPARE(Entries(Bar().HitList()), QStringList({QStringLiteral("【新书】只有一个alpha")}));
        Bar().GoToHit(0);
        // "只有一个" is four characters, so the single match starts at 4.
        VerifyShown({0, QStringLiteral("alpha"), 4});
    }

    void hitsOfAClosedBookGoNowhere() {
        SearchFor(QStringLiteral("alpha"));
        // Closing the book drops the hits. The later GoToHit clears the list, leaves the contents
        // with no selection (-1) and shows no message.
        Window().CloseBook();
        Bar().GoToHit(0);
        QCOMPARE(Bar().HitCount(), 0);
        QCOMPARE(Window().TableOfContents()->Selection(), -1);
        QVERIFY(prompter_->messages.empty());
    }

    // However narrow the list, an entry keeps its heading and its match in
    // view; only the line before the match gives way.
    void hitEntriesKeepTheirMatchInView() {
        const QString side(60, QChar(u'字'));
        qob::ArticleList book;
        book.Append(Shown(QStringLiteral("长标题"), side + QStringLiteral("中间") + side));
        Load(book);
        SearchFor(QStringLiteral("中间"));
        const QFontMetrics metrics(Bar().HitList()->font());
        // The width fits the heading, two ellipses and 8 characters, far less than the 60
        // characters before the match plus the match itself.
        const int narrow = metrics.horizontalAdvance(QStringLiteral("【长标题】……") + QString(8, QChar(u'字')));

        const QString shown = Bar().ShownHitText(0, metrics, narrow);

        QVERIFY2(shown.startsWith(QStringLiteral("【长标题】…字")), qPrintable(shown));
        // indexOf returns -1 when the match is missing, which makes matchEnd 1, so the next check
        // fails for a shown text without it.
        const qsizetype matchEnd = shown.indexOf(QStringLiteral("中间")) + 2;
        QVERIFY2(matchEnd >= 2, qPrintable(shown));
        QVERIFY(metrics.horizontalAdvance(shown.left(matchEnd)) <= narrow);
        // With ample width nothing is cut, and the shown text equals the list's full entry.
        QCOMPARE(Bar().ShownHitText(0, metrics, 100 * narrow), Entries(Bar().HitList()).constFirst());
    }

    // The window's first place on a 1366 x 768 screen: no room beside the
    // centred reader, room on the right of a reader at the left edge.
    void theBarDoesNotCoverTheMatchItShows_data() {
        QTest::addColumn<bool>("readerAtLeftEdge");
        QTest::newRow("no room beside the reader") << false;
        QTest::newRow("room beside the reader") << true;
    }
    void theBarDoesNotCoverTheMatchItShows() {
        QFETCH(bool, readerAtLeftEdge);
        // Moving the window to the left edge leaves room on its right for the bar to stand beside
        // it.
        if (readerAtLeftEdge) Window().move(0, Window().y());
        // The match sits right of the middle of a line, in the middle of
        // the pane, under where the bar used to open.
        QString content;
        // Sixty lines above and below put the match in the middle of the pane, and the 60 x's push
        // it right of the line's middle.
        for (int line = 0; line < 60; ++line) content += QStringLiteral("line\n");
        content += QString(60, u'x') + QStringLiteral("needle\n");
        for (int line = 0; line < 60; ++line) content += QStringLiteral("line\n");
        qob::ArticleList book;
        book.Append(Shown(QStringLiteral("t"), content));
        Load(book);

        Window().FindInBook();
        SearchFor(QStringLiteral("needle"));
        Bar().GoToHit(0);

        const QTextCursor selection = Pane()->textCursor();
        QCOMPARE(selection.selectedText(), QStringLiteral("needle"));
        QTextCursor start = selection;
        start.setPosition(selection.selectionStart());
        // The match's rectangle joins the cursor rectangles at its start and end, mapped from the
        // viewport to global coordinates to compare with frame geometries.
        const QRect inPane = Pane()->cursorRect(start).united(Pane()->cursorRect(selection));
        const QRect match(Pane()->viewport()->mapToGlobal(inPane.topLeft()), inPane.size());
        QVERIFY(Window().frameGeometry().contains(match));
        QVERIFY(!Bar().frameGeometry().intersects(match));
        // Whichever side the bar moves to, it must stay inside the screen's available area.
        QVERIFY(Bar().screen()->availableGeometry().contains(Bar().frameGeometry()));
        if (readerAtLeftEdge) QVERIFY(!Bar().frameGeometry().intersects(Window().frameGeometry()));
    }

    void aLongHitListIsCappedAndSaysSo() {
        qob::ArticleList book;
        // 10001 one-letter matches are one more than the list holds, so only the first 10000 are
        // kept, and the status says so.
        book.Append({"many", std::string(10001, 'a')});
        Load(book);
        SearchFor(QStringLiteral("a"));
        QCOMPARE(Bar().HitCount(), 10000);
        QCOMPARE(Bar().Status(), QStringLiteral("超过10000处,只列出前10000处"));
    }
};

QTEST_MAIN(FindBarTest)
#include "find_bar_test.moc"
