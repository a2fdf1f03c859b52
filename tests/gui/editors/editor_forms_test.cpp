// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "article_edit_window.h"
#include "book_edit_window.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "reader_window.h"

// What the three editing windows have in common: their frame, Esc, the
// content font, and a form that fits inside the window.
class EditorFormsTest : public QObject {
    Q_OBJECT
private:
    // Built with the test object and not read by any test function here, so it lasts for the whole
    // run.
    ScriptedPrompter prompts;
    // Rebuilt by init before every test function and data row, and reset by cleanup, so each edit
    // window opens on a fresh reader.
    std::unique_ptr<ReaderWindow> reader;
    // A QPointer, so it turns null when the window deletes itself, as escapeCloses expects;
    // cleanup's delete of a null pointer then does nothing.
    QPointer<QWidget> window;

    // Matches the data row's kind against each of the three names; an unknown kind leaves window
    // as it was. The book edit and article edit windows are built on the reader and its open book,
    // so init must have run first.
    void OpenWindow(const QString& kind) {
        if (kind == u"make") window = new MakeWindow;
        if (kind == u"book edit") window = new BookEditWindow(reader->OpenBook(), *reader);
        if (kind == u"article edit") window = new ArticleEditWindow(reader->OpenBook(), *reader);
    }

    // Shared by two _data functions: one row per window with the kind for OpenWindow, the expected
    // object name and title, and the name of its content box, which differs between the make
    // window and the two edit windows.
    static void AddWindowRows() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("roleName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("contentBox");
        QTest::newRow("make") << "make" << "MakeWindow" << "QOB电子书制作" << "内容编辑框";
        QTest::newRow("book edit") << "book edit" << "BookEditWindow" << "QOB 电子书修改" << "正文编辑框";
        QTest::newRow("article edit") << "article edit" << "ArticleEditWindow" << "QOB电子书文章修改"
                                      << "正文编辑框";
    }

private slots:
    // The edit windows then open on the three-article book "ABC" with entry 1, B, selected and
    // shown.
    void init() {
        reader = std::make_unique<ReaderWindow>(QStringList());
        ShowInReader(*reader, "ABC", 1);
    }
    // The window is deleted before the reader it was built from.
    void cleanup() {
        delete window;
        reader.reset();
    }

    void frameTitleAndContentFont_data() { AddWindowRows(); }
    void frameTitleAndContentFont() {
        QFETCH(QString, kind);
        QFETCH(QString, roleName);
        QFETCH(QString, title);
        QFETCH(QString, contentBox);
        OpenWindow(kind);
        window->show();
        // Waiting for exposure settles the placement, so frameGeometry includes the frame before
        // the centring check below.
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->objectName(), roleName);
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->parent(), nullptr);
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The frame's centre minus the centre of the primary screen's free area; a window 30
        // pixels right and 10 down has a Manhattan length of 40 and still passes. On failure the
        // message prints the x,y offset.
        const QPoint offCentre =
            window->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 40, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
        const auto* content = Named<QPlainTextEdit>(window, contentBox.toUtf8().constData());
        QCOMPARE(content->font().family(), QStringLiteral("宋体"));
        // QFont::pixelSize is -1 when a size was set in points, so this also checks that the size
        // was given in pixels.
        QCOMPARE(content->font().pixelSize(), 15);
        QCOMPARE(content->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void everyControlFitsInsideItsParent_data() { AddWindowRows(); }
    // The window is not shown; findChildren searches recursively, so each nested control is
    // checked against its own parent's rectangle.
    void everyControlFitsInsideItsParent() {
        QFETCH(QString, kind);
        OpenWindow(kind);
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            // Unnamed widgets and Qt's own qt_-prefixed children are skipped; only named form
            // controls are checked.
            if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_")) continue;
            QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
        }
    }

    // Esc closes the window whichever of its controls has the focus.
    void escapeCloses_data() {
        // The make window's title and content boxes have their own names; the list is named 列表框 in
        // all three windows.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("focus");
        for (const char* kind : {"make", "book edit", "article edit"}) {
            const bool make = QByteArray(kind) == "make";
            QTest::addRow("%s, title box", kind) << kind << (make ? "标题编辑框" : "主目录编辑框");
            QTest::addRow("%s, content box", kind) << kind << (make ? "内容编辑框" : "正文编辑框");
            QTest::addRow("%s, list", kind) << kind << "列表框";
        }
    }
    void escapeCloses() {
        QFETCH(QString, kind);
        QFETCH(QString, focus);
        OpenWindow(kind);
        window->show();
        window->activateWindow();
        // setFocus only takes effect in the active window, so the test waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* control = Named<QWidget>(window, focus.toUtf8().constData());
        control->setFocus();

        QTest::keyClick(control, Qt::Key_Escape);
        // Flushes deferred deletions, so a window that closed itself with deleteLater is actually
        // destroyed before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A null QPointer shows the window was destroyed, not merely hidden.
        QVERIFY(window.isNull());
    }
};

QTEST_MAIN(EditorFormsTest)
#include "editor_forms_test.moc"
