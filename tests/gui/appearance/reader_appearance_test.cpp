// SPDX-License-Identifier: GPL-3.0-or-later
// The reading menu's look and clipboard commands on a real reader window.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>

#include "book_text.h"
#include "color_picker.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "pane_look.h"
#include "reader_window.h"

namespace {

// Members are built in declaration order: the prompter exists before the window, and `pane` is
// read only after the window is constructed. Destruction runs in reverse, so the prompter outlives
// the window.
struct Reader {
    ScriptedPrompter prompts;
    ReaderWindow window{QStringList()};
    QPlainTextEdit* pane = window.ReadingPane();

    // The window is shown so that focus, key and popup checks behave as they would for a user.
    Reader() { window.show(); }

    // Open appends each article to the open book, selects the first table-of-contents entry and
    // shows it in the pane.
    void Open(const std::vector<qob::Article>& articles) {
        for (const qob::Article& article : articles) window.OpenBook().Append(article);
        window.TableOfContents()->Select(0);
        window.ShowSelectedArticle();
    }

    // The anchor is placed at `from` and the cursor moved to `to`, which selects the characters in
    // [from, to).
    void Select(int from, int to) {
        QTextCursor cursor = pane->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
    }
};

// In "first text", Select(5, 10) covers " text", which the cut and paste tests rely on.
const std::vector<qob::Article> kThreeArticles = {
    {"one", "first text"}, {"two", "second text"}, {"three", "third text"}};

// The face, size, bold, underline and colour are set; italic and strike-out keep FontChoice's
// defaults.
FontChoice RedBoldUnderlined() {
    FontChoice choice;
    choice.face = QStringLiteral("Serif");
    choice.pointSize = 14;
    choice.bold = true;
    choice.underline = true;
    choice.color = QColor(255, 0, 0);
    return choice;
}

// Button returns null when no push button has that name.
QPushButton* Button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromUtf8(name));
}

// Acts on the context menu once it has popped up.
void WhenMenuPopsUp(std::function<void(QMenu*)> action) {
    // A menu shown by the context-menu event has no hook for the test. So a timer owned by qApp
    // polls every 10 ms for the active popup. On the first tick that finds one, it stops,
    // schedules its own deletion, and runs the action once.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        timer->stop();
        timer->deleteLater();
        action(menu);
    });
    timer->start();
}

// Entry returns null when no action has that caption.
QAction* Entry(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions())
        if (action->text() == caption) return action;
    return nullptr;
}

}  // namespace

class ReaderAppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void Zoom_data();
    void Zoom();
    void PagingKeepsTheLook();
    void FirstFontDialogCancelled();
    void FirstFontDialogAcceptedUntouched();
    void FontChosenThenCancelledAfterScheme();
    void Schemes_data();
    void Schemes();
    void BackgroundWindow_data();
    void BackgroundWindow();
    void CopyWithNothingSelected();
    void CopyTakesTheSelectionWithItsBreaks();
    void PasteReplacesTheSelection();
    void PasteWithoutTextDeletesTheSelection();
    void CutMovesTheSelection();
    void SelectAll();
    void SelectAllOnAnEmptyPane();
    void ContextMenu_data();
    void ContextMenu();
    void AboutWindowOpensModalAndEscCloses();
};

// Steps: '+' zooms in, '-' zooms out; sizes: the size after each step.
void ReaderAppearanceTest::Zoom_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("sizes");
    // The pane starts at 11 and each step moves by 10. "---" goes 11 to 1, then 0, and stays at 0,
    // the default height. "++" then climbs from 0 to 10 and 20.
    QTest::newRow("in from the start") << "+" << QList<int>{21};
    QTest::newRow("out to the default and back") << "---++" << QList<int>{1, 0, 0, 10, 20};
    QTest::newRow("no upper limit") << "+++++" << QList<int>{21, 31, 41, 51, 61};
}

void ReaderAppearanceTest::Zoom() {
    QFETCH(QString, steps);
    QFETCH(QList<int>, sizes);
    Reader reader;
    QCOMPARE(PaneFontSize(reader.pane), 11);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i] == u'+') reader.window.ZoomIn();
        else reader.window.ZoomOut();
        QCOMPARE(PaneFontSize(reader.pane), sizes[i]);
    }
}

void ReaderAppearanceTest::PagingKeepsTheLook() {
    Reader reader;
    reader.Open(kThreeArticles);
    reader.window.ZoomIn();
    // Scheme 3 gives (192, 192, 192) text on a (49, 73, 107) background, as the Schemes rows list.
    reader.window.ApplyColorScheme(3);
    SetPaneFontItalic(reader.pane, true);
    // Moving to the next article must keep the zoomed size, the italic style and the scheme
    // colours.
    reader.window.NextArticle();
    QCOMPARE(reader.window.PaneText(), qob::Text("second text"));
    QCOMPARE(PaneFontSize(reader.pane), 21);
    QVERIFY(reader.pane->font().italic());
    QCOMPARE(PaneTextColor(reader.pane), QColor(192, 192, 192));
    QCOMPARE(PaneBackgroundColor(reader.pane), QColor(49, 73, 107));
    auto* caption = reader.window.findChild<QGroupBox*>(QStringLiteral("分组框1"));
    // The group box caption stays at 10 points: zooming changes only the pane.
    QCOMPARE(caption->font().pointSize(), 10);
}

void ReaderAppearanceTest::FirstFontDialogCancelled() {
    Reader reader;
    reader.window.ApplyColorScheme(2);
    SetPaneFontBold(reader.pane, true);
    SetPaneFontStrikeOut(reader.pane, true);
    reader.window.ZoomIn();
    // The queued std::nullopt makes the font dialog answer as cancelled.
    reader.prompts.fontAnswers.push_back(std::nullopt);
    reader.window.ChooseReadingFont();

    // The first request carries an empty face and size 0, the stored values the dialog starts
    // from.
    QCOMPARE(reader.prompts.fontRequests.size(), std::size_t{1});
    QVERIFY(reader.prompts.fontRequests[0].face.isEmpty());
    QCOMPARE(reader.prompts.fontRequests[0].pointSize, 0);
    const QFont font = reader.pane->font();
    // Cancelling the first dialog resets the pane to black text in 宋体 at the default height with
    // no styles, while the scheme-2 background stays.
    QCOMPARE(PaneTextColor(reader.pane), QColor(0, 0, 0));
    QCOMPARE(font.family(), QStringLiteral("宋体"));
    QCOMPARE(PaneFontSize(reader.pane), 0);
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(PaneBackgroundColor(reader.pane), QColor(173, 149, 82));
}

// The real dialog, started from the stored values: accepting it untouched
// gives what cancelling it gives, upright regular Song text of the default
// height.
void ReaderAppearanceTest::FirstFontDialogAcceptedUntouched() {
    ReaderWindow window{QStringList()};
    window.show();
    QPlainTextEdit* pane = window.ReadingPane();
    // accept is queued, so it runs only once the dialog's own event loop is running, not before
    // exec().
    WhenModalOpens([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection); });
    window.ChooseReadingFont();

    const QFont font = pane->font();
    QVERIFY(!font.italic());
    QVERIFY(!font.bold() && !font.underline() && !font.strikeOut());
    QCOMPARE(QFontInfo(font).style(), QFont::StyleNormal);
    QCOMPARE(PaneFontSize(pane), 0);
    // Resolved families are compared, because the requested face may be matched to a substitute on
    // this system.
    QCOMPARE(QFontInfo(font).family(), QFontInfo(QFont(kDefaultFace)).family());
    QCOMPARE(PaneTextColor(pane), QColor(0, 0, 0));
}

void ReaderAppearanceTest::FontChosenThenCancelledAfterScheme() {
    Reader reader;
    // Two answers: the first call picks the font, and the second call is cancelled.
    reader.prompts.fontAnswers = {RedBoldUnderlined(), std::nullopt};
    reader.window.ChooseReadingFont();
    QFont font = reader.pane->font();
    QCOMPARE(PaneTextColor(reader.pane), QColor(255, 0, 0));
    QCOMPARE(font.family(), QStringLiteral("Serif"));
    QCOMPARE(PaneFontSize(reader.pane), 14);
    QVERIFY(font.bold() && font.underline() && !font.italic() && !font.strikeOut());

    reader.window.ApplyColorScheme(2);
    reader.window.ZoomIn();
    // The scheme's white text replaces the colour chosen in the dialog.
    QCOMPARE(PaneTextColor(reader.pane), QColor(255, 255, 255));
    reader.window.ChooseReadingFont();
    // The second request starts from the last chosen face and colour, not from the scheme.
    QCOMPARE(reader.prompts.fontRequests.back().face, QStringLiteral("Serif"));
    QCOMPARE(reader.prompts.fontRequests.back().color, QColor(255, 0, 0));
    QCOMPARE(PaneTextColor(reader.pane), QColor(255, 0, 0));
    // Cancelling brings back the chosen colour and size 14, undoing the zoom and the scheme's text
    // colour. The scheme-2 background remains.
    QCOMPARE(PaneFontSize(reader.pane), 14);
    QCOMPARE(PaneBackgroundColor(reader.pane), QColor(173, 149, 82));
}

void ReaderAppearanceTest::Schemes_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("方案1") << 1 << QColor(214, 166, 107) << QColor(128, 0, 0);
    QTest::newRow("方案2") << 2 << QColor(173, 149, 82) << QColor(255, 255, 255);
    QTest::newRow("方案3") << 3 << QColor(49, 73, 107) << QColor(192, 192, 192);
    QTest::newRow("方案4") << 4 << QColor(205, 192, 176) << QColor(0, 0, 0);
    QTest::newRow("方案5") << 5 << QColor(56, 142, 142) << QColor(255, 255, 255);
    // Scheme numbers outside 1 to 5 give a white background and black text.
    QTest::newRow("no scheme 0") << 0 << QColor(255, 255, 255) << QColor(0, 0, 0);
    QTest::newRow("no scheme 6") << 6 << QColor(255, 255, 255) << QColor(0, 0, 0);
}

void ReaderAppearanceTest::Schemes() {
    QFETCH(int, scheme);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    Reader reader;
    const QFont before = reader.pane->font();
    reader.window.ApplyColorScheme(scheme);
    QCOMPARE(PaneBackgroundColor(reader.pane), background);
    QCOMPARE(PaneTextColor(reader.pane), text);
    // A colour scheme must leave the font untouched.
    QCOMPARE(reader.pane->font(), before);
}

// How the window is left, and the background it gives the pane after 方案3.
void ReaderAppearanceTest::BackgroundWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QColor>("background");
    QTest::newRow("OK untouched") << "ok" << QColor(255, 255, 255);
    QTest::newRow("OK after picking") << "pick" << QColor(0, 128, 0);
    QTest::newRow("cancel") << "cancel" << QColor(49, 73, 107);
    QTest::newRow("Esc") << "esc" << QColor(49, 73, 107);
}

void ReaderAppearanceTest::BackgroundWindow() {
    QFETCH(QString, how);
    QFETCH(QColor, background);
    Reader reader;
    reader.window.ApplyColorScheme(3);
    bool parentless = false;
    // The callback records whether the modal is the background window, opened with no parent and
    // application-modal.
    WhenModalOpens([&](QWidget* modal) {
        parentless = modal->objectName() == QStringLiteral("BackgroundColorWindow") && !modal->parentWidget() &&
                     modal->windowModality() == Qt::ApplicationModal;
        // Returning the void call ends the lambda before the OK click below.
        if (how == QStringLiteral("esc")) return QTest::keyClick(modal, Qt::Key_Escape);
        if (how == QStringLiteral("cancel")) return QTest::mouseClick(Button(modal, "取消按钮"), Qt::LeftButton);
        // "pick" sets a colour and then falls through to the OK click.
        if (how == QStringLiteral("pick"))
            modal->findChild<ColorPicker*>(QStringLiteral("颜色选择器1"))->SetColor(QColor(0, 128, 0));
        QTest::mouseClick(Button(modal, "确定按钮"), Qt::LeftButton);
    });
    reader.window.ChooseBackgroundColor();
    QVERIFY(parentless);
    QCOMPARE(PaneBackgroundColor(reader.pane), background);
    // The scheme's text colour is kept in every case; only the background may change.
    QCOMPARE(PaneTextColor(reader.pane), QColor(192, 192, 192));
}

void ReaderAppearanceTest::CopyWithNothingSelected() {
    Reader reader;
    reader.Open(kThreeArticles);
    // Leftover clipboard text shows that copying with nothing selected empties the clipboard.
    // Focus then goes back to the pane.
    QApplication::clipboard()->setText(QStringLiteral("left over"));
    reader.window.CopySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString());
    QCOMPARE(reader.window.focusWidget(), reader.pane);
}

void ReaderAppearanceTest::CopyTakesTheSelectionWithItsBreaks() {
    Reader reader;
    // The pane holds one break character for "\r\n", so positions 1 to 4 cover "b", the break and
    // "c", and the clipboard receives "\n".
    reader.Open({{"t", "ab\r\ncd"}});
    reader.Select(1, 4);
    reader.window.CopySelection();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b\nc"));
}

void ReaderAppearanceTest::PasteReplacesTheSelection() {
    Reader reader;
    reader.Open(kThreeArticles);
    reader.Select(0, 5);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    reader.window.PasteClipboard();
    QCOMPARE(reader.pane->toPlainText(), QStringLiteral("pasted text"));
    QCOMPARE(reader.window.PaneText(), qob::Text("pasted text"));
    // Pasting changes the pane and PaneText, but the article stored in the book keeps its text.
    QCOMPARE(reader.window.OpenBook().ArticleAt(0).content, qob::Text("first text"));
    // The pane stays read-only, so typing is ignored even after a paste.
    QVERIFY(reader.pane->isReadOnly());
    QTest::keyClicks(reader.pane, QStringLiteral("typed"));
    QCOMPARE(reader.pane->toPlainText(), QStringLiteral("pasted text"));
}

void ReaderAppearanceTest::PasteWithoutTextDeletesTheSelection() {
    Reader reader;
    reader.Open(kThreeArticles);
    reader.Select(5, 10);
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    // The clipboard takes ownership of the mime data. Because it holds only an image and no text,
    // pasting just deletes the selection.
    QApplication::clipboard()->setMimeData(image);
    reader.window.PasteClipboard();
    QCOMPARE(reader.pane->toPlainText(), QStringLiteral("first"));
}

void ReaderAppearanceTest::CutMovesTheSelection() {
    Reader reader;
    reader.Open(kThreeArticles);
    reader.Select(5, 10);
    reader.window.CutSelection();
    // Cutting puts " text" on the clipboard. A second cut with nothing selected empties the
    // clipboard and leaves the text alone.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" text"));
    QCOMPARE(reader.pane->toPlainText(), QStringLiteral("first"));
    reader.window.CutSelection();
    QCOMPARE(QApplication::clipboard()->text(), QString());
    QCOMPARE(reader.pane->toPlainText(), QStringLiteral("first"));
}

void ReaderAppearanceTest::SelectAll() {
    Reader reader;
    reader.Open({{"t", "ab\r\ncd"}});
    reader.window.SelectAllText();
    // The whole article is selected, with its break read back as "\n", and focus moves to the
    // pane.
    QCOMPARE(reader.pane->textCursor().selection().toPlainText(), QStringLiteral("ab\ncd"));
    QCOMPARE(reader.window.focusWidget(), reader.pane);
}

void ReaderAppearanceTest::SelectAllOnAnEmptyPane() {
    Reader reader;
    reader.window.SelectAllText();
    // On an empty pane, select-all leaves no selection.
    QVERIFY(!reader.pane->textCursor().hasSelection());
    QCOMPARE(reader.pane->toPlainText(), QString());
}

void ReaderAppearanceTest::ContextMenu_data() {
    // Each row picks the mouse button used on the menu entry; either button must trigger it.
    QTest::addColumn<Qt::MouseButton>("chooseWith");
    QTest::newRow("left button") << Qt::LeftButton;
    QTest::newRow("right button") << Qt::RightButton;
}

void ReaderAppearanceTest::ContextMenu() {
    QFETCH(Qt::MouseButton, chooseWith);
    Reader reader;
    reader.Open(kThreeArticles);
    // The test waits until the window is exposed, so the press lands on a mapped viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&reader.window));
    const QPoint press(20, 10);
    QMenu* shown = nullptr;
    QPoint shownAt;
    QStringList schemes;
    // The callback records the menu, its position and the scheme submenu's captions, then clicks
    // the 全选 entry.
    WhenMenuPopsUp([&](QMenu* menu) {
        shown = menu;
        shownAt = menu->pos();
        if (QAction* submenu = Entry(menu, QStringLiteral("配色方案")))
            for (QAction* action : submenu->menu()->actions()) schemes << action->text();
        QAction* selectAll = Entry(menu, QStringLiteral("全选"));
        QTest::mouseClick(menu, chooseWith, {}, menu->actionGeometry(selectAll).center());
    });
    QTest::mousePress(reader.pane->viewport(), Qt::RightButton, {}, press);

    QCOMPARE(shown, reader.window.ReadingMenu());
    // The menu must pop up 3 pixels right of and below the press, in global coordinates.
    QCOMPARE(shownAt, reader.pane->viewport()->mapToGlobal(press) + QPoint(3, 3));
    QCOMPARE(schemes, (QStringList{"方案1", "方案2", "方案3", "方案4", "方案5"}));
    // Clicking 全选 in the menu selected the whole first article.
    QCOMPARE(reader.pane->textCursor().selectedText(), QStringLiteral("first text"));
}

void ReaderAppearanceTest::AboutWindowOpensModalAndEscCloses() {
    Reader reader;
    QString opened;
    WhenModalOpens([&](QWidget* modal) {
        // Only a modal with no parent is recorded; Escape is pressed either way so that
        // OpenAboutWindow returns.
        if (!modal->parentWidget()) opened = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    reader.window.OpenAboutWindow();
    QCOMPARE(opened, QStringLiteral("AboutWindow"));
}

QTEST_MAIN(ReaderAppearanceTest)
#include "reader_appearance_test.moc"
