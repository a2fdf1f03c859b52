// SPDX-License-Identifier: GPL-3.0-or-later
// The reading pane as a reader: its text against the article's bytes, the
// keyboard, the wheel, and titles too long to lay out.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QWheelEvent>

#include "about_window.h"
#include "book_file.h"
#include "book_text.h"
#include "box_text.h"
#include "find_bar.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "pane_look.h"
#include "reader_window.h"

namespace {

// Shows the window and empties the clipboard, so a copy that fails cannot pass on text left from
// an earlier test.
struct Reader {
    ScriptedPrompter prompts;
    ReaderWindow window{QStringList()};
    // Initialized from window, which is declared before it and so already built.
    QPlainTextEdit* pane = window.ReadingPane();

    Reader() {
        window.show();
        QApplication::clipboard()->clear();
    }

    // Each call appends another article and then selects and shows the last row, which is the new
    // article.
    void Show(const qob::Article& article) {
        window.OpenBook().Append(article);
        window.TableOfContents()->Select(window.OpenBook().Count() - 1);
        window.ShowSelectedArticle();
    }
};

// `lines` lines of Chinese and Latin text, every seventh one empty.
qob::Text ManyLines(int lines, const char* lineBreak = "\r\n") {
    qob::Text text;
    for (int line = 0; line < lines; ++line) {
        // Lines with a number that leaves 3 when divided by 7 (3, 10, 17, …) stay empty, but every
        // line gets its break. For example, ManyLines(4) gives three text lines, one empty line
        // and four breaks.
        if (line % 7 != 3) text += StoreText(QStringLiteral("第%1行 line %1 文字").arg(line));
        text += lineBreak;
    }
    return text;
}

// What the editor gives out for a text shown with plain line breaks.
QString AsGivenOut(std::string_view bytes) {
    // Any carriage return left in the shown text becomes a line feed, the only break the editor
    // gives out. This matters for the "lone carriage returns" row.
    QString text = ShowText(bytes);
    text.replace(u'\r', u'\n');
    return text;
}

void WheelWithCtrl(QWidget* viewport) {
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    // An angle delta of -120 is one wheel notch toward the user, aimed at the viewport's centre
    // with Ctrl held.
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Delivered at once, so the checks after the call already see its effect.
    QApplication::sendEvent(viewport, &wheel);
}

}  // namespace

class ReadingPaneTest : public QObject {
    Q_OBJECT

private slots:
    void ShowsTheArticleAndGivesItsBytesBack_data();
    void ShowsTheArticleAndGivesItsBytesBack();
    void ChangedTextIsStoredFromWhatIsShown();
    void FindSelectsTheHitAmongManyLines();
    void KeyboardMovesAndSelectsButDoesNotType();
    void CtrlWheelLeavesTheTextSize();
    void LongTitlesAreCutOnScreenOnly();
    void LargeTextsGoInPieceByPiece();
    void ALargeArticleGoesInAfterItsBookIsGone();
};

void ReadingPaneTest::ShowsTheArticleAndGivesItsBytesBack_data() {
    QTest::addColumn<QByteArray>("content");
    auto add = [](const char* name, const qob::Text& bytes) {
        // Copies with the explicit size, so every byte of the text lands in the row.
        QTest::newRow(name) << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    add("many lines", ManyLines(200));
    add("ends without a break", ManyLines(40) + "end");
    add("lone line feeds", ManyLines(100, "\n"));
    add("lone carriage returns", ManyLines(50, "\r"));
    // Bytes named as not GB18030 sit between valid lines; the pane must still give them back
    // unchanged.
    add("bytes that are not GB18030", ManyLines(60) + "\xFF\x80" + ManyLines(3));
    // Two lines of 9000 characters, an empty line, then a last line with no break.
    add("long lines", qob::Text(9000, 'a') + "\r\n" + qob::Text(9000, 'b') + "\r\n\r\nc");
    add("empty", "");
}

// What is shown is the article's text with its line breaks; select-all and
// copy give it out; the pane gives back the very bytes, also after a change
// of the look.
void ReadingPaneTest::ShowsTheArticleAndGivesItsBytesBack() {
    QFETCH(QByteArray, content);
    const qob::Text bytes(content.constData(), static_cast<std::size_t>(content.size()));
    Reader reader;
    reader.Show({"t", bytes});
    // The shown text is compared with the display form, and PaneText with the exact bytes.
    QCOMPARE(reader.pane->toPlainText(), AsGivenOut(bytes));
    QCOMPARE(reader.window.PaneText(), bytes);
    reader.window.SelectAllText();
    reader.window.CopySelection();
    QCOMPARE(QApplication::clipboard()->text(), AsGivenOut(bytes));
    // Zooming and switching the colour scheme restyle the pane but must not change the bytes it
    // gives back.
    reader.window.ZoomIn();
    reader.window.ApplyColorScheme(3);
    QCOMPARE(reader.window.PaneText(), bytes);
}

void ReadingPaneTest::ChangedTextIsStoredFromWhatIsShown() {
    Reader reader;
    const qob::Text bytes = ManyLines(1000, "\n");
    reader.Show({"t", bytes});
    // A text of many lines is held in far fewer paragraphs.
    QVERIFY(reader.pane->document()->blockCount() <= 1000 / 32);
    QTextCursor cursor(reader.pane->document());
    cursor.movePosition(QTextCursor::End);
    reader.pane->setTextCursor(cursor);
    // Pastes at the very end of the text.
    QApplication::clipboard()->setText(QStringLiteral("尾"));
    reader.window.PasteClipboard();
    // The input used "\n", but the stored text has "\r\n" breaks, as ManyLines(1000) gives by
    // default. The bytes are rebuilt from what is shown, with "尾" stored after them.
    QCOMPARE(reader.window.PaneText(), ManyLines(1000) + StoreText(QStringLiteral("尾")));
}

void ReadingPaneTest::FindSelectsTheHitAmongManyLines() {
    Reader reader;
    // The hit lies after 300 lines, deep inside a block that holds many lines.
    reader.Show({"t", ManyLines(300) + StoreText(QStringLiteral("在这里找到我\n")) + ManyLines(5)});
    FindBar& bar = reader.window.Finder();
    bar.NeedleBox()->setText(QStringLiteral("找到我"));
    bar.GoToNext();
    QCOMPARE(bar.HitCount(), 1);
    QCOMPARE(reader.pane->textCursor().selectedText(), QStringLiteral("找到我"));
    QVERIFY(reader.pane->textCursor().block().text().contains(QStringLiteral("在这里找到我")));
}

void ReadingPaneTest::KeyboardMovesAndSelectsButDoesNotType() {
    Reader reader;
    reader.Show({"t", ManyLines(400)});
    QScrollBar* scroll = reader.pane->verticalScrollBar();
    reader.pane->setFocus();
    // The document counts one closing paragraph separator, so the last cursor position is
    // characterCount() - 1.
    QTest::keyClick(reader.pane, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(reader.pane->textCursor().position(), reader.pane->document()->characterCount() - 1);
    QVERIFY(scroll->value() > 0);
    // The view scrolled far enough to show the cursor.
    QVERIFY(reader.pane->viewport()->rect().contains(reader.pane->cursorRect()));
    QTest::keyClick(reader.pane, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(reader.pane->textCursor().position(), 0);
    QCOMPARE(scroll->value(), 0);
    QTest::keyClick(reader.pane, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(reader.pane, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(reader.pane->textCursor().selectedText(), QStringLiteral("第0"));
    // Typing and Delete must leave the bytes as they were, because the pane is not editable from
    // the keyboard.
    QTest::keyClicks(reader.pane, QStringLiteral("typed"));
    QTest::keyClick(reader.pane, Qt::Key_Delete);
    QCOMPARE(reader.window.PaneText(), ManyLines(400));
    QTest::keyClick(reader.pane, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(reader.pane->textCursor().selection().toPlainText(), reader.pane->toPlainText());
}

// Qt zooms read-only boxes on Ctrl+wheel; here the wheel only scrolls.
void ReadingPaneTest::CtrlWheelLeavesTheTextSize() {
    Reader reader;
    reader.Show({"t", ManyLines(400)});
    // The wheel event must change neither the pane's stored size nor its font; it scrolls the view
    // instead.
    const int size = PaneFontSize(reader.pane);
    WheelWithCtrl(reader.pane->viewport());
    QCOMPARE(PaneFontSize(reader.pane), size);
    QCOMPARE(reader.pane->font().pointSize(), size);
    QVERIFY(reader.pane->verticalScrollBar()->value() > 0);

    AboutWindow about;
    // The same rule holds for the about window's read-only change log, found by its object name.
    auto* changeLog = about.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    const QFont before = changeLog->font();
    WheelWithCtrl(changeLog->viewport());
    QCOMPARE(changeLog->font(), before);
}

void ReadingPaneTest::LongTitlesAreCutOnScreenOnly() {
    Reader reader;
    // A title of 100000 characters.
    const qob::Text title = StoreText(QString(100000, u'长'));
    reader.Show({title, "text"});
    const QString row = reader.window.TableOfContents()->model()->index(0, 0).data().toString();
    // The list row is cut to kShownTitleLength characters and then "…".
    QCOMPARE(row, QString(kShownTitleLength, u'长') + QStringLiteral("…"));
    const QString caption = reader.window.findChild<QGroupBox*>(QStringLiteral("分组框1"))->title();
    QCOMPARE(caption, QStringLiteral("[文章标题]") + row);
    // The title is cut on screen only: the list and the book still hold the full bytes.
    QCOMPARE(reader.window.ListedTitle(0), title);
    QCOMPARE(qob::Text(reader.window.OpenBook().Title(0)), title);
}

// A text of a few megabytes shows its start at once and the rest from the
// event loop; reading it out or a key in the pane completes it first.
void ReadingPaneTest::LargeTextsGoInPieceByPiece() {
    Reader reader;
    // 100000 lines and one trailing 0xFF byte, large enough to load in pieces.
    const qob::Text bytes = ManyLines(100000) + "\xFF";
    // Each pass shows the text again and completes it a different way: by waiting for the event
    // loop, by pressing Ctrl+End, or by reading PaneText.
    for (int way = 0; way < 3; ++way) {
        reader.Show({"t", bytes});
        QVERIFY(BoxTextPending(reader.pane));
        // A busy cursor is set while pieces are still waiting, and it is gone once loading is
        // done.
        QVERIFY(QApplication::overrideCursor());
        QVERIFY(reader.pane->toPlainText().size() < AsGivenOut(bytes).size());
        if (way == 0) QTRY_VERIFY(!BoxTextPending(reader.pane));
        if (way == 1) QTest::keyClick(reader.pane, Qt::Key_End, Qt::ControlModifier);
        if (way == 2) QCOMPARE(reader.window.PaneText(), bytes);
        QVERIFY(!BoxTextPending(reader.pane));
        QCOMPARE(reader.pane->toPlainText(), AsGivenOut(bytes));
        QCOMPARE(reader.window.PaneText(), bytes);
    }
    QVERIFY(!QApplication::overrideCursor());
    // Showing a short article while a large one is still pending drops the rest of the large one,
    // so only "short" remains.
    reader.Show({"t", bytes});
    reader.Show({"t", "short"});
    QVERIFY(!BoxTextPending(reader.pane));
    QCOMPARE(reader.pane->toPlainText(), QStringLiteral("short"));
}

// The pane goes on reading the article from the book's own memory, which
// it keeps, without a copy.
void ReadingPaneTest::ALargeArticleGoesInAfterItsBookIsGone() {
    Reader reader;
    TempDir dir;
    const qob::Text bytes = ManyLines(100000);
    qob::ArticleList book;
    book.Append({"t", bytes});
    const QString path = dir.Path(QStringLiteral("large.qob"));
    // The book goes to disk and is loaded back, so the pane reads from the loaded book.
    QCOMPARE(qob::WriteBook(PathForLibrary(path), book), qob::WriteOutcome::Ok);
    reader.window.LoadBookIntoReader(path);
    QVERIFY(BoxTextPending(reader.pane));
    // The open book is emptied while the pane is still filling; the rest must still arrive intact.
    reader.window.EmptyOpenBook();
    QTRY_VERIFY(!BoxTextPending(reader.pane));
    QCOMPARE(reader.window.PaneText(), bytes);
}

QTEST_MAIN(ReadingPaneTest)
#include "reading_pane_test.moc"
