// SPDX-License-Identifier: GPL-3.0-or-later
// A list with entries keeps an entry selected whatever the user does: the
// gestures that would clear a list view's selection, on each window's list.
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

#include "book_edit_window.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "list_box.h"
#include "make_window.h"
#include "reader_window.h"

namespace {

using Gesture = std::function<void(ListBox*)>;

// The centre of an entry's visual rectangle, in viewport coordinates, which is what mouse clicks
// on the viewport take.
QPoint EntryCentre(const ListBox* box, int row) { return box->visualRect(box->model()->index(row, 0)).center(); }

void CtrlClickSelected(ListBox* box) {
    // Clicks whichever entry Selection() reports, so the gesture always hits the entry currently
    // selected.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, EntryCentre(box, box->Selection()));
}

void ClickBelowEntries(ListBox* box) {
    // The point is 20 pixels below the last entry, at the same x as the entries' centres.
    const int lastRow = box->Count() - 1;
    const QPoint below(EntryCentre(box, lastRow).x(), box->visualRect(box->model()->index(lastRow, 0)).bottom() + 20);
    // A click outside the viewport would prove nothing. A failing QVERIFY here returns only from
    // this helper, but the test is still marked failed.
    QVERIFY(below.y() < box->viewport()->height());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, below);
}

// In a Qt item view, Ctrl+Space toggles the selection of the current entry.
void CtrlSpace(ListBox* box) { QTest::keyClick(box, Qt::Key_Space, Qt::ControlModifier); }

// Reads the view's selection model rather than ListBox::Selection, so a list whose stored
// selection and visible highlight disagree fails: exactly one selected index, on the given row.
bool ViewShowsSelected(const ListBox* box, int row) {
    const QModelIndexList selected = box->selectionModel()->selectedIndexes();
    return selected.size() == 1 && selected.constFirst().row() == row;
}

}  // namespace

// Registers the std::function type, so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Gesture)

class ListSelectionTest : public QObject {
    Q_OBJECT
private:
    ScriptedPrompter prompts;
    std::unique_ptr<ReaderWindow> reader;
    // Stays null for the reader rows, where only the reader is shown.
    QPointer<QWidget> editor;

    // The list of `window` ("reader", "make", "book edit") holding A, B, C
    // with B selected by the user, on screen.
    ListBox* ListWithBSelected(const QString& window) {
        reader = std::make_unique<ReaderWindow>(QStringList());
        ListBox* box = nullptr;
        // The reader is the window shown by default; the make and book edit rows switch this to
        // the editor.
        QWidget* shown = reader.get();
        if (window == QLatin1String("reader")) {
            ShowInReader(*reader, QStringLiteral("ABC"), 0);
            box = reader->TableOfContents();
        } else if (window == QLatin1String("make")) {
            // Each title is typed and stored with Add, so the list is built by the window's own
            // command; the contents stay empty.
            auto* make = new MakeWindow;
            for (const char* title : {"A", "B", "C"}) {
                Named<QLineEdit>(make, "标题编辑框")->setText(QString::fromUtf8(title));
                make->Add();
            }
            editor = shown = make;
            box = List(make);
        } else {
            ShowInReader(*reader, QStringLiteral("ABC"), 0);
            editor = shown = new BookEditWindow(reader->OpenBook(), *reader);
            box = List(editor);
        }
        shown->show();
        // Returning null lets the caller's QVERIFY(box) fail cleanly instead of clicking on a
        // window that never appeared.
        if (!QTest::qWaitForWindowExposed(shown)) return nullptr;
        // A real mouse click on row 1 makes B the user's own selection, as the gestures assume.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, EntryCentre(box, 1));
        return box;
    }

private slots:
    void cleanup() {
        delete editor;
        reader.reset();
        prompts.Forget();
    }

    void userCannotClearTheSelection_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Gesture>("gesture");
        for (const char* window : {"reader", "make", "book edit"}) {
            const QString name = QString::fromUtf8(window);
            QTest::newRow(qPrintable(name + QStringLiteral(": Ctrl+click on the selected entry")))
                << name << Gesture(CtrlClickSelected);
            QTest::newRow(qPrintable(name + QStringLiteral(": click below the entries")))
                << name << Gesture(ClickBelowEntries);
            QTest::newRow(qPrintable(name + QStringLiteral(": Ctrl+Space"))) << name << Gesture(CtrlSpace);
        }
    }

    void userCannotClearTheSelection() {
        QFETCH(QString, window);
        QFETCH(Gesture, gesture);
        ListBox* box = ListWithBSelected(window);
        QVERIFY(box);
        QCOMPARE(box->Selection(), 1);
        // The spy is made after the setup click, so only signals the gesture causes are counted;
        // zero means the gesture reported no user selection.
        QSignalSpy userSelected(box, &ListBox::UserSelected);

        gesture(box);

        QCOMPARE(box->Selection(), 1);
        QVERIFY(ViewShowsSelected(box, 1));
        QCOMPARE(userSelected.count(), 0);
    }

    // The commands that rely on the selection then work on the entry the
    // user sees selected.
    void nextArticleAfterAClickBelowTheEntriesGoesOnFromTheSelected() {
        ListBox* box = ListWithBSelected(QStringLiteral("reader"));
        QVERIFY(box);
        ClickBelowEntries(box);
        // With B still selected, the next article is C at row 2.
        reader->NextArticle();
        QCOMPARE(box->Selection(), 2);
    }

    // Only the program clears a selection.
    void programStillClearsIt() {
        ListBox* box = ListWithBSelected(QStringLiteral("reader"));
        QVERIFY(box);
        // Select(-1) is the program's route: afterwards both the list's own value and the view's
        // selection model are empty.
        box->Select(-1);
        QCOMPARE(box->Selection(), -1);
        QVERIFY(box->selectionModel()->selectedIndexes().isEmpty());
    }
};

QTEST_MAIN(ListSelectionTest)
#include "list_selection_test.moc"
