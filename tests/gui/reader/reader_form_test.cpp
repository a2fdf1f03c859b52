// SPDX-License-Identifier: GPL-3.0-or-later
// The reader window's form, menus, toolbar, greeting, layout and keys.
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "common_dialog.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "reader_test_support.h"
#include "reader_window.h"

namespace {

// An entry's caption, without the keys a menu shows after a tab.
QString Caption(const QAction* action) { return action->text().section(u'\t', 0, 0); }

// Turns each action into its caption, with "-" for a separator, so a whole menu or toolbar can be
// compared against one string list.
QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions) captions << (action->isSeparator() ? QStringLiteral("-") : Caption(action));
    return captions;
}

// Searches all of the window's descendants by object name and returns null if none matches; the
// names are UTF-8 literals, hence fromUtf8.
QWidget* Control(const ReaderWindow& window, const char* name) {
    return window.findChild<QWidget*>(QString::fromUtf8(name));
}

// What the menu and toolbar commands can change in the reader, as a user sees it.
struct ReaderState {
    // Index selected in the table of contents, -1 when nothing is selected.
    int article;
    QString pane;
    QString paneSelection;
    QString clipboard;
    // The pixel size resolved by QFontInfo, so any change in font size shows up as a pixel change.
    int paneFontPixels;
    // QColor::name gives the "#rrggbb" form used in the effect strings, e.g. "#d6a66b".
    QString paneBackground;
    QString path;
    bool shown;
    // False both when no FindBar child exists and when one exists but is hidden.
    bool finding;

    static ReaderState Of(ReaderWindow& window) {
        const QPlainTextEdit* pane = window.ReadingPane();
        const auto* findBar = window.findChild<QWidget*>(QStringLiteral("FindBar"));
        return {window.TableOfContents()->Selection(),
                pane->toPlainText(),
                pane->textCursor().selectedText(),
                QApplication::clipboard()->text(),
                QFontInfo(pane->font()).pixelSize(),
                pane->palette().color(QPalette::Base).name(),
                PathBox(window)->text(),
                window.isVisible(),
                findBar && findBar->isVisible()};
    }

    // The changes from `before`, in words; the pane's text and selection
    // only when the same article is still shown.
    QStringList ChangesFrom(const ReaderState& before) const {
        QStringList changes;
        // An article change reports the new index, e.g. 1 to 2 gives "article 2"; pane and
        // selection changes are reported only when the article stays the same, since switching
        // article replaces them anyway.
        if (article != before.article) changes << QStringLiteral("article %1").arg(article);
        if (article == before.article && pane != before.pane) changes << QStringLiteral("pane ") + pane;
        if (article == before.article && paneSelection != before.paneSelection)
            changes << QStringLiteral("selected ") + paneSelection;
        // The order of these checks fixes the order of the words, which the effect strings rely
        // on, e.g. "pane c; selected ; clipboard 1".
        if (clipboard != before.clipboard) changes << QStringLiteral("clipboard ") + clipboard;
        // Only the direction of a font size change is reported, not the amount.
        if (paneFontPixels > before.paneFontPixels) changes << QStringLiteral("larger text");
        if (paneFontPixels < before.paneFontPixels) changes << QStringLiteral("smaller text");
        if (paneBackground != before.paneBackground) changes << QStringLiteral("background ") + paneBackground;
        if (path != before.path) changes << QStringLiteral("path ") + path;
        // Only a change from shown to hidden is reported, and only the start of finding below.
        if (!shown && before.shown) changes << QStringLiteral("closed");
        if (finding && !before.finding) changes << QStringLiteral("finding");
        return changes;
    }
};

}  // namespace

class ReaderFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<ReaderWindow> window_;

    ReaderWindow& Window() { return *window_; }

    // A toolbar button's action (`menu` empty) or the entry of the menu
    // with this title.
    QAction* EntryOrButton(const QString& menu, const QString& caption) {
        // The toolbar lookup runs even for menu rows, so the toolbar must exist; a menu title,
        // when given, replaces its action list.
        QList<QAction*> actions = Window().findChild<QToolBar*>(QStringLiteral("工具条1"))->actions();
        if (!menu.isEmpty()) {
            for (const QMenu* each : Window().findChildren<QMenu*>()) {
                if (each->title() == menu) actions = each->actions();
            }
        }
        for (QAction* action : actions) {
            // Matching on Caption ignores any shortcut text a menu entry shows after a tab.
            if (Caption(action) == caption) return action;
        }
        return nullptr;
    }

    void ResizeOuter(int width, int height) {
        // The frame size is the decoration around the client area; resize sets only the client
        // size, so it is subtracted to reach the wanted outer size.
        const QSize frame = window_->frameGeometry().size() - window_->size();
        window_->resize(width - frame.width(), height - frame.height());
        // QTRY waits, because the window system may apply the new size after resize returns.
        QTRY_COMPARE(window_->frameGeometry().size(), QSize(width, height));
    }

private slots:
    void init() {
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<ReaderWindow>(QStringList());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        window_.reset();
        prompter_.reset();
    }

    void startsEmptyWithTitleAndNames() {
        QCOMPARE(Window().objectName(), QStringLiteral("ReaderWindow"));
        QCOMPARE(Window().windowTitle(), QStringLiteral("QOB电子书编辑器V1.27"));
        // The designed outer size, frame included.
        QCOMPARE(Window().frameGeometry().size(), QSize(884, 650));
        QVERIFY(!Window().windowIcon().isNull());
        QVERIFY(Window().windowIcon().availableSizes().contains(QSize(256, 256)));  // the launcher's PNGs
        QVERIFY(!Window().windowIcon().pixmap(48).isNull());
        QCOMPARE(PathBox(Window())->text(), QString());
        QVERIFY(PathBox(Window())->isReadOnly());
        QCOMPARE(Window().TableOfContents()->Count(), 0);
        QCOMPARE(Window().TableOfContents()->Selection(), -1);
        QCOMPARE(Window().TableOfContents()->objectName(), QStringLiteral("目录列表框"));
        QCOMPARE(Window().ReadingPane()->objectName(), QStringLiteral("阅读编辑框"));
        QCOMPARE(Window().ReadingPane()->toPlainText(), QString());
        QCOMPARE(ContentsGroup(Window())->title(), QString());
        QCOMPARE(ArticleGroup(Window())->title(), QString());
        QCOMPARE(Window().Dialog().objectName(), QStringLiteral("阅读通用对话框"));
        QVERIFY(Window().OpenBook().Empty());
        QVERIFY(Window().CommandLineArgs().isEmpty());
        QVERIFY(prompter_->messages.empty());
    }

    void readingPaneIsReadOnlyWrappedElevenPoints() {
        const QPlainTextEdit* pane = Window().ReadingPane();
        QVERIFY(pane->isReadOnly());
        QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane->font().pointSize(), 11);
        QCOMPARE(pane->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(pane->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void fixedControlsKeepTheirDesignedPlaces_data() {
        QTest::addColumn<QString>("name");
        // A -1 in any field means that value is not checked, because the layout changes it with
        // the window size; x and y are relative to each control's parent.
        QTest::addColumn<QRect>("geometry");  // left, top, and the size the layout leaves alone
        QTest::addColumn<bool>("visible");
        QTest::newRow("toolbar") << "工具条1" << QRect(8, 2, -1, 40) << true;
        QTest::newRow("path box") << "打开文件编辑框" << QRect(8, 48, -1, 24) << true;
        QTest::newRow("browse button") << "打开按钮" << QRect(-1, 48, 96, 24) << true;
        QTest::newRow("contents group") << "目录分组框" << QRect(8, 74, 192, -1) << true;
        QTest::newRow("contents list") << "目录列表框" << QRect(8, 16, 176, -1) << true;
        QTest::newRow("article group") << "分组框1" << QRect(206, 74, -1, -1) << true;
        QTest::newRow("reading pane") << "阅读编辑框" << QRect(8, 16, -1, -1) << true;
        // Hidden, but it keeps its fixed place like the visible controls.
        QTest::newRow("picture box") << "图片框1" << QRect(784, 8, 16, 24) << false;
    }

    void fixedControlsKeepTheirDesignedPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, visible);
        // Checking at two very different outer sizes proves the fixed values do not follow the
        // window size.
        for (const QSize& outer : {QSize(884, 650), QSize(1200, 300)}) {
            ResizeOuter(outer.width(), outer.height());
            const QWidget* control = Window().findChild<QWidget*>(name);
            QVERIFY(control);
            if (geometry.left() >= 0) QCOMPARE(control->x(), geometry.left());
            QCOMPARE(control->y(), geometry.top());
            if (geometry.width() >= 0) QCOMPARE(control->width(), geometry.width());
            if (geometry.height() >= 0) QCOMPARE(control->height(), geometry.height());
            QCOMPARE(control->isVisible(), visible);
        }
        QCOMPARE(Control(Window(), "打开按钮")->property("text").toString(), QStringLiteral("浏览"));
    }

    void menuBarCaptions() {
        const QList<QAction*> bar = Window().menuBar()->actions();
        QCOMPARE(Captions(bar), QStringList({"  文件", "  阅读", "  编辑", "  说明"}));
        const QList<QStringList> entries = {
            {"新建", "打开", "保存", "另存", "-", "存为RUX", "存为自定义", "存为EPUB", "存为TXT", "导入文本", "-", "关闭", "退出"},
            {"上一章", "下一章", "-", "全选", "复制", "粘贴", "剪切", "-", "阅览字体", "背景颜色", "文字放大", "文字缩小",
             "配色方案", "查找"},
            {"制作", "修改"},
            {"关于"},
        };
        for (int i = 0; i < bar.size(); ++i) {
            // Each menu must list exactly the expected entries, with "-" for separators.
            QCOMPARE(Captions(bar[i]->menu()->actions()), entries[i]);
            for (const QAction* entry : bar[i]->menu()->actions()) {
                // No entry has a shortcut or a check state, and every entry starts enabled.
                QVERIFY(entry->shortcut().isEmpty());
                QVERIFY(!entry->isCheckable());
                QVERIFY(entry->isEnabled());
            }
        }
        QCOMPARE(Window().ReadingMenu(), bar[1]->menu());
        const QList<QAction*> reading = Window().ReadingMenu()->actions();
        // The second-to-last reading entry, "配色方案", carries the colour scheme submenu.
        QMenu* schemes = reading.at(reading.size() - 2)->menu();
        QVERIFY(schemes);
        QCOMPARE(Captions(schemes->actions()), QStringList({"方案1", "方案2", "方案3", "方案4", "方案5"}));
    }

    void toolbarButtons() {
        auto* bar = Window().findChild<QToolBar*>(QStringLiteral("工具条1"));
        QVERIFY(bar);
        // The toolbar is a child of the central widget, not docked in a main-window toolbar area.
        QCOMPARE(bar->parentWidget(), Window().centralWidget());
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(bar->iconSize(), QSize(16, 16));
        struct Button {
            const char* caption;
            const char* toolTip;
            bool shown;
        };
        // Only "关闭" and "关于" are hidden; separators count as shown.
        const Button expected[] = {
            {"打开", "打开新电子书文件", true}, {"关闭", "关闭文件", false}, {"上一章", "上一章", true},
            {"下一章", "下一章", true},        {"-", "", true},                {"保存", "保存当前电子书", true},
            {"另存", "另存", true},            {"制作", "制作新电子书", true}, {"修改", "", true},
            {"-", "", true},                   {"存为RUX", "", true},          {"存为自定义", "", true},
            {"关于", "关于作者", false},
        };
        const QList<QAction*> actions = bar->actions();
        QCOMPARE(actions.size(), int(std::size(expected)));
        for (int i = 0; i < actions.size(); ++i) {
            const QString caption = QString::fromUtf8(expected[i].caption);
            QCOMPARE(Captions({actions[i]}).constFirst(), caption);
            QCOMPARE(actions[i]->isVisible(), expected[i].shown);
            // Qt reports a hidden action as disabled.
            QCOMPARE(actions[i]->isEnabled(), expected[i].shown);
            // Separators have no icon and no button, so the remaining checks skip them.
            if (actions[i]->isSeparator()) continue;
            QVERIFY(!actions[i]->icon().isNull());
            const QWidget* button = bar->widgetForAction(actions[i]);
            QVERIFY(button);
            QCOMPARE(button->toolTip(), QString::fromUtf8(expected[i].toolTip));
            QCOMPARE(button->isVisible(), expected[i].shown);
        }
    }

    // Each entry of the menus and each toolbar button runs its own command;
    // the toolbar's "制作" opens the make window beside the reader, the
    // menus' modally, and the hidden "关闭" button does nothing.
    void everyEntryRunsItsCommand_data() {
        QTest::addColumn<QString>("menu");  // empty: the toolbar
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("effect");
        const QString file = QStringLiteral("  文件");
        const QString reading = QStringLiteral("  阅读");
        const QString schemes = QStringLiteral("配色方案");
        const QString edit = QStringLiteral("  编辑");
        const QString about = QStringLiteral("  说明");
        // The effect words for a file request are "open" or "save" followed by the filter the
        // request carried.
        const QString openBook = QStringLiteral("open qob电子书(*.qob)|*.qob");
        const QString saveBook = QStringLiteral("save qob电子书(*.qob)|*.qob");
        const QString saveRux = QStringLiteral("save rux电子书(*.rux)|*.rux");
        const QString saveCustom = QStringLiteral("save 自定义电子书(*.*)|*.*");
        // With article 1 ("c1") shown and its "1" selected, and "xy" on the clipboard: paste gives
        // "cxy" with an empty selection, cut leaves "c" and puts "1" on the clipboard, and close
        // reports "article -1; path " because the pane change hides behind the article change.
        const struct {
            QString menu;
            const char* caption;
            QString effect;
        } rows[] = {
            {file, "新建", "modal MakeWindow"},
            {file, "打开", openBook},
            {file, "保存", saveBook},
            {file, "另存", saveBook},
            {file, "存为RUX", saveRux},
            {file, "存为自定义", saveCustom},
            {file, "存为EPUB", "save EPUB电子书(*.epub)|*.epub"},
            {file, "存为TXT", "save 文本文件(*.txt)|*.txt"},
            {file, "导入文本", "open 文本文件或EPUB(*.txt;*.epub)|*.txt;*.epub"},
            {file, "关闭", "article -1; path "},
            {file, "退出", "closed"},
            {reading, "上一章", "article 0"},
            {reading, "下一章", "article 2"},
            {reading, "全选", "selected c1"},
            {reading, "复制", "clipboard 1"},
            {reading, "粘贴", "pane cxy; selected "},
            {reading, "剪切", "pane c; selected ; clipboard 1"},
            // A cancelled font dialog applies the stored default size.
            {reading, "阅览字体", "font; smaller text"},
            {reading, "背景颜色", "modal BackgroundColorWindow"},
            {reading, "文字放大", "larger text"},
            {reading, "文字缩小", "smaller text"},
            {schemes, "方案1", "background #d6a66b"},
            {schemes, "方案2", "background #ad9552"},
            {schemes, "方案3", "background #31496b"},
            {schemes, "方案4", "background #cdc0b0"},
            {schemes, "方案5", "background #388e8e"},
            {reading, "查找", "finding"},
            {edit, "制作", "modal MakeWindow"},
            {edit, "修改", "modal BookEditWindow"},
            {about, "关于", "modal AboutWindow"},
            {"", "打开", openBook},
            {"", "关闭", ""},
            {"", "上一章", "article 0"},
            {"", "下一章", "article 2"},
            {"", "保存", saveBook},
            {"", "另存", saveBook},
            {"", "制作", "modeless MakeWindow"},
            {"", "修改", "modal BookEditWindow"},
            {"", "存为RUX", saveRux},
            {"", "存为自定义", saveCustom},
            {"", "关于", "modal AboutWindow"},
        };
        for (const auto& row : rows) {
            // Row names such as "文件 打开" or "toolbar 打开"; trimmed drops the menu title's leading
            // spaces.
            QTest::addRow("%s %s", row.menu.isEmpty() ? "toolbar" : qPrintable(row.menu.trimmed()), row.caption)
                << row.menu << QString::fromUtf8(row.caption) << row.effect;
        }
    }

    void everyEntryRunsItsCommand() {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QString, effect);
        // A fresh directory per row; with four articles and article 1 selected, previous and next
        // land on 0 and 2.
        TempDir dir;
        const QString path = dir.Path(QStringLiteral("book.qob"));
        WriteTestBook(path, NumberedBook(4));
        Window().LoadBookIntoReader(path);
        Window().TableOfContents()->Select(1);
        // Puts "c1" in the pane before the text selection is made.
        Window().ShowSelectedArticle();
        QTextCursor cursor = Window().ReadingPane()->textCursor();
        cursor.setPosition(1);
        // Selects the single character from position 1 to 2, the "1" in "c1".
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        Window().ReadingPane()->setTextCursor(cursor);
        // "xy" differs from anything the pane can copy, so copy, cut and paste each show up as a
        // distinct change.
        QApplication::clipboard()->setText(QStringLiteral("xy"));
        const ReaderState before = ReaderState::Of(Window());
        // Clears earlier records, so only requests made by this trigger are counted.
        prompter_->Forget();
        QAction* action = EntryOrButton(menu, caption);
        QVERIFY(action);

        // watch.opened collects the names of modal windows seen while the watch lives; each is
        // reported as "modal <name>".
        const ModalWatch watch;
        action->trigger();
        QStringList seen;
        for (const QString& name : watch.opened) seen << QStringLiteral("modal ") + name;
        for (const FileRequest& request : prompter_->fileRequests)
            seen << QStringLiteral("%1 %2").arg(request.save ? "save" : "open", request.filter);
        if (!prompter_->fontRequests.empty()) seen << QStringLiteral("font");
        // A live MakeWindow instance means the make window was opened modelessly; it is closed so
        // the next row starts without it.
        if (MakeWindow* beside = MakeWindow::Instance()) {
            seen << QStringLiteral("modeless ") + beside->objectName();
            beside->close();
        }
        // Processes pending deferred deletions, so windows closed above are destroyed before the
        // state is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seen << ReaderState::Of(Window()).ChangesFrom(before);
        // The words come in a fixed order: modal windows, file requests, the font dialog, the
        // modeless window, then state changes, joined with "; ".
        QCOMPARE(seen.join(u"; "), effect);
    }

    void greetingPane() {
        auto* statusBar = Window().findChild<QStatusBar*>(QStringLiteral("状态条1"));
        QVERIFY(statusBar);
        QCOMPARE(Window().statusBar(), statusBar);
        const QList<QLabel*> panes = statusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(panes.size(), 1);
        const QDate today = QDate::currentDate();
        // arg(int) gives no zero padding, so month 3 prints as "3", not "03".
        QCOMPARE(panes[0]->text(), QStringLiteral("欢迎使用,%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
        QCOMPARE(panes[0]->width(), 200);
        QCOMPARE(panes[0]->frameShape(), QFrame::NoFrame);
    }

    void layoutFollowsTheOuterSize_data() {
        QTest::addColumn<QSize>("outer");
        QTest::newRow("designed") << QSize(884, 650);
        QTest::newRow("widened by 100") << QSize(984, 650);
        QTest::newRow("taller") << QSize(884, 900);
        QTest::newRow("narrower than the list column") << QSize(200, 400);
        QTest::newRow("smaller than the margins") << QSize(10, 10);
    }

    void layoutFollowsTheOuterSize() {
        QFETCH(QSize, outer);
        ResizeOuter(outer.width(), outer.height());
        const int w = outer.width();
        const int h = outer.height();
        const auto atLeast0 = [](int value) { return std::max(value, 0); };
        const int statusHeight = Window().statusBar()->height();
        // The group height is the outer height minus 24, the status bar and 110, never negative;
        // at 650 with a 20-pixel status bar this gives 650-24-20-110 = 496.
        const int groupHeight = atLeast0(h - 24 - statusHeight - 110);
        QCOMPARE(Control(Window(), "工具条1")->width(), atLeast0(w - 16));
        QCOMPARE(Control(Window(), "分组框1")->size(), QSize(atLeast0(w - 222), groupHeight));
        QCOMPARE(Control(Window(), "目录分组框")->size(), QSize(192, groupHeight));
        QCOMPARE(Control(Window(), "阅读编辑框")->size(),
                 QSize(atLeast0(atLeast0(w - 222) - 16), atLeast0(groupHeight - 24)));
        QCOMPARE(Control(Window(), "目录列表框")->size(), QSize(176, atLeast0(groupHeight - 24)));
        QCOMPARE(Control(Window(), "打开文件编辑框")->width(), atLeast0(w - 96 - 32));
        // The browse button's x is not clamped, so at 10 wide it is 10-112 = -102.
        QCOMPARE(Control(Window(), "打开按钮")->x(), w - 96 - 16);
    }

    void layoutAtTheDesignedSize() {
        ResizeOuter(884, 650);
        // Every value below follows from the formulas in layoutFollowsTheOuterSize with w = 884
        // and a 20-pixel status bar.
        QCOMPARE(Window().statusBar()->height(), 20);
        QCOMPARE(Control(Window(), "工具条1")->width(), 868);
        QCOMPARE(Control(Window(), "分组框1")->size(), QSize(662, 496));
        QCOMPARE(Control(Window(), "阅读编辑框")->size(), QSize(646, 472));
        QCOMPARE(Control(Window(), "目录分组框")->height(), 496);
        QCOMPARE(Control(Window(), "目录列表框")->height(), 472);
        QCOMPARE(Control(Window(), "打开文件编辑框")->width(), 756);
        QCOMPARE(Control(Window(), "打开按钮")->x(), 772);
    }

    void restoringAfterATinySizeGivesTheSameLayout() {
        ResizeOuter(884, 650);
        QList<QRect> before;
        for (const QWidget* control : Window().centralWidget()->findChildren<QWidget*>()) before << control->geometry();
        // Shrinking to 5 by 5 and back must restore every geometry exactly, so the layout can
        // depend only on the current size, not on earlier ones.
        ResizeOuter(5, 5);
        ResizeOuter(884, 650);
        QList<QRect> after;
        for (const QWidget* control : Window().centralWidget()->findChildren<QWidget*>()) after << control->geometry();
        QCOMPARE(after, before);
    }

    // The arrow keys move through the titles from the start.
    void keyboardStartsInTheTableOfContents() {
        // Focus only lands in a window once it is active, so the check waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QCOMPARE(QApplication::focusWidget(), Window().TableOfContents());
    }

    void escapeClosesTheWindow_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("table of contents") << "目录列表框";
        QTest::newRow("reading pane") << "阅读编辑框";
        QTest::newRow("path box") << "打开文件编辑框";
    }

    void escapeClosesTheWindow() {
        QFETCH(QString, focus);
        QWidget* control = Window().findChild<QWidget*>(focus);
        QVERIFY(control);
        // Escape hides the window whichever of these controls has focus.
        QTest::keyClick(control, Qt::Key_Escape);
        QVERIFY(!Window().isVisible());
    }

    void exitProgramClosesTheWindow() {
        Window().ExitProgram();
        QVERIFY(!Window().isVisible());
    }

    void rightButtonOverThePanePopsUpTheReadingMenu() {
        QMenu* popped = nullptr;
        QTimer closer;
        closer.setInterval(10);
        // The timer keeps firing every 10 ms while the popup is up, capturing and closing it
        // whether or not showing the menu blocks.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                popped = menu;
                menu->close();
            }
        });
        closer.start();
        QWidget* viewport = Window().ReadingPane()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(20, 30));
        // QTRY_VERIFY waits until the timer has captured the popup.
        QTRY_VERIFY(popped);
        // The popup must be the very QMenu object returned by ReadingMenu, not a copy or the
        // pane's default context menu.
        QCOMPARE(popped, Window().ReadingMenu());
    }
};

QTEST_MAIN(ReaderFormTest)
#include "reader_form_test.moc"
