// SPDX-License-Identifier: GPL-3.0-or-later
// Every change of a BookDocument, the signals it gives, and what a list box
// showing its titles does with its selection meanwhile.
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "book_document.h"
#include "book_text.h"
#include "list_box.h"
#include "text_models.h"

namespace {

// "ABC": three articles titled "A", "B", "C" with the contents "a", "b", "c".
qob::ArticleList Letters(const char* letters) {
    // Each content is its title's letter plus 32, which turns an upper-case ASCII letter into
    // lower case: 'A' (65) gives 'a' (97).
    qob::ArticleList book;
    for (const char* c = letters; *c; ++c) book.Append({qob::Text(1, *c), qob::Text(1, static_cast<char>(*c + 32))});
    return book;
}

// The titles are joined with no separator, so "ABC" means three rows titled A, B and C.
QString Titles(const ListBox& box) {
    QStringList titles;
    for (int row = 0; row < box.Count(); ++row) titles << ShowText(box.Text(row));
    return titles.join(QString());
}

QString Contents(const BookDocument& book) {
    QString contents;
    for (int i = 0; i < book.Count(); ++i) contents += ShowText(book.Content(i));
    return contents;
}

using Change = std::function<bool(BookDocument&)>;

// The signals a change gave, in order, as "name(position)" joined by spaces.
class SignalLog : public QObject {
public:
    // Each signal that carries a position is logged as "name(position)". The two reset signals
    // carry none and are logged by name only.
    explicit SignalLog(BookDocument& book) {
        Log(book, &BookDocument::ArticleAboutToBeInserted, "about-insert");
        Log(book, &BookDocument::ArticleInserted, "inserted");
        Log(book, &BookDocument::ArticleAboutToBeRemoved, "about-remove");
        Log(book, &BookDocument::ArticleRemoved, "removed");
        Log(book, &BookDocument::TitleChanged, "title");
        Log(book, &BookDocument::ContentChanged, "content");
        connect(&book, &BookDocument::AboutToBeReset, this, [this] { entries << QStringLiteral("about-reset"); });
        connect(&book, &BookDocument::WasReset, this, [this] { entries << QStringLiteral("reset"); });
    }
    QStringList entries;

private:
    void Log(BookDocument& book, void (BookDocument::*signal)(int), const char* name) {
        connect(&book, signal, this,
                [this, name](int position) { entries << QStringLiteral("%1(%2)").arg(name).arg(position); });
    }
};

}  // namespace

class BookDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // From the book "ABC" with entry `selected` selected in a list box
    // showing its titles.
    void changesGiveTheirSignalsAndKeepTheSelectionOnItsEntry_data() {
        // A row gives a change, the row selected before it, whether the change must succeed, the
        // titles and contents after it, the logged signals, and the selection afterwards.
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("selectedAfter");
        // Takes long long, so positions such as -1 reach Insert as they are.
        const auto insert = [](long long at) {
            return Change([at](BookDocument& b) { return b.Insert(at, {"N", "n"}); });
        };
        const auto remove = [](long long at) { return Change([at](BookDocument& b) { return b.Remove(at); }); };
        // The selection stays on its entry. Inserting at or before the selected row 1 moves it to
        // 2, and inserting after it leaves it at 1.
        QTest::newRow("insert before the selection") << insert(0) << 1 << true << "NABC" << "nabc"
                                                     << "about-insert(0) inserted(0)" << 2;
        QTest::newRow("insert at the selection") << insert(1) << 1 << true << "ANBC" << "anbc"
                                                 << "about-insert(1) inserted(1)" << 2;
        QTest::newRow("insert after the selection") << insert(2) << 1 << true << "ABNC" << "abnc"
                                                    << "about-insert(2) inserted(2)" << 1;
        // An insert at the count appends, while positions 4 and -1 are refused with no signal.
        QTest::newRow("insert at the count appends") << insert(3) << 1 << true << "ABCN" << "abcn"
                                                     << "about-insert(3) inserted(3)" << 1;
        QTest::newRow("insert past the count") << insert(4) << 1 << false << "ABC" << "abc" << "" << 1;
        QTest::newRow("insert at -1") << insert(-1) << 1 << false << "ABC" << "abc" << "" << 1;
        QTest::newRow("insert with no selection") << insert(0) << -1 << true << "NABC" << "nabc"
                                                  << "about-insert(0) inserted(0)" << -1;
        QTest::newRow("append") << Change([](BookDocument& b) { b.Append({"N", "n"}); return true; }) << 2 << true
                                << "ABCN" << "abcn" << "about-insert(3) inserted(3)" << 2;
        // Removing a row before the selection shifts it down (2 to 1); removing the selected row
        // clears it to -1.
        QTest::newRow("remove before the selection") << remove(0) << 2 << true << "BC" << "bc"
                                                     << "about-remove(0) removed(0)" << 1;
        QTest::newRow("remove the selection") << remove(1) << 1 << true << "AC" << "ac"
                                              << "about-remove(1) removed(1)" << -1;
        QTest::newRow("remove after the selection") << remove(2) << 1 << true << "AB" << "ab"
                                                    << "about-remove(2) removed(2)" << 1;
        QTest::newRow("remove past the end") << remove(3) << 1 << false << "ABC" << "abc" << "" << 1;
        QTest::newRow("remove at -1") << remove(-1) << 1 << false << "ABC" << "abc" << "" << 1;
        // A replace gives the title and content signals, with no insert or remove, so the
        // selection stays at 1.
        QTest::newRow("replace") << Change([](BookDocument& b) { return b.Replace(1, {"N", "n"}); }) << 1 << true
                                 << "ANC" << "anc" << "title(1) content(1)" << 1;
        QTest::newRow("replace outside") << Change([](BookDocument& b) { return b.Replace(3, {"N", "n"}); }) << 1
                                         << false << "ABC" << "abc" << "" << 1;
        QTest::newRow("set a title") << Change([](BookDocument& b) { return b.SetTitle(0, "N"); }) << 0 << true
                                     << "NBC" << "abc" << "title(0)" << 0;
        QTest::newRow("set a title outside") << Change([](BookDocument& b) { return b.SetTitle(-1, "N"); }) << 0
                                             << false << "ABC" << "abc" << "" << 0;
        QTest::newRow("set a content") << Change([](BookDocument& b) { return b.SetContent(2, "n"); }) << 0 << true
                                       << "ABC" << "abn" << "content(2)" << 0;
        QTest::newRow("set a content outside") << Change([](BookDocument& b) { return b.SetContent(3, "n"); }) << 0
                                               << false << "ABC" << "abc" << "" << 0;
        // Reset and clear give the two reset signals and leave no selection.
        QTest::newRow("reset") << Change([](BookDocument& b) { b.Reset(Letters("XY")); return true; }) << 1 << true
                               << "XY" << "xy" << "about-reset reset" << -1;
        QTest::newRow("clear") << Change([](BookDocument& b) { b.Clear(); return true; }) << 1 << true << ""
                               << "" << "about-reset reset" << -1;
    }
    void changesGiveTheirSignalsAndKeepTheSelectionOnItsEntry() {
        QFETCH(Change, change);
        QFETCH(int, selected);
        QFETCH(bool, done);
        QFETCH(QString, titles);
        QFETCH(QString, contents);
        QFETCH(QString, given);
        QFETCH(int, selectedAfter);
        BookDocument book;
        book.Reset(Letters("ABC"));
        ListBox box;
        box.setModel(new TitleModel(book, &box));
        box.Select(selected);
        // The spy and the log start after the first Select, so only the change itself is counted.
        QSignalSpy userSelected(&box, &ListBox::UserSelected);
        SignalLog log(book);

        QCOMPARE(change(book), done);

        QCOMPARE(log.entries.join(u' '), given);
        QCOMPARE(Titles(box), titles);
        QCOMPARE(Contents(book), contents);
        QCOMPARE(box.Selection(), selectedAfter);
        const QModelIndexList shown = box.selectionModel()->selectedIndexes();
        // The selection model must show the same row as Selection(), or nothing when it is -1.
        QCOMPARE(shown.isEmpty() ? -1 : shown.constFirst().row(), selectedAfter);
        // Program-made changes never count as a user selection.
        QCOMPARE(userSelected.count(), 0);
    }

    // From a book just loaded: only a change that leaves other texts or
    // other articles marks it changed.
    void changesThatMarkTheBookModified_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("modified");
        const auto row = [](const char* name, Change change, bool modified) {
            QTest::newRow(name) << change << modified;
        };
        // Only a change that leaves different texts or articles marks the book. A replace or set
        // with equal texts, or a refused position, leaves it unmarked, while emptying a content
        // marks it.
        row("insert", [](BookDocument& b) { return b.Insert(1, {"N", "n"}); }, true);
        row("insert outside", [](BookDocument& b) { return b.Insert(4, {"N", "n"}); }, false);
        row("remove", [](BookDocument& b) { return b.Remove(2); }, true);
        row("remove outside", [](BookDocument& b) { return b.Remove(-1); }, false);
        row("replace by other texts", [](BookDocument& b) { return b.Replace(0, {"A", "x"}); }, true);
        row("replace by the same texts", [](BookDocument& b) { return b.Replace(0, {"A", "a"}); }, false);
        row("replace outside", [](BookDocument& b) { return b.Replace(3, {"N", "n"}); }, false);
        row("another title", [](BookDocument& b) { return b.SetTitle(1, "X"); }, true);
        row("the same title", [](BookDocument& b) { return b.SetTitle(1, "B"); }, false);
        row("another content", [](BookDocument& b) { return b.SetContent(1, "x"); }, true);
        row("the same content", [](BookDocument& b) { return b.SetContent(1, "b"); }, false);
        row("an emptied content", [](BookDocument& b) { return b.SetContent(1, ""); }, true);
    }
    void changesThatMarkTheBookModified() {
        QFETCH(Change, change);
        QFETCH(bool, modified);
        BookDocument book;
        book.Reset(Letters("ABC"));
        QVERIFY(!book.Modified());
        change(book);
        QCOMPARE(book.Modified(), modified);
    }

    void loadingClearingAndSavingForgetTheChanges_data() {
        QTest::addColumn<Change>("forget");
        QTest::newRow("reset") << Change([](BookDocument& b) { b.Reset(Letters("XY")); return true; });
        QTest::newRow("clear") << Change([](BookDocument& b) { b.Clear(); return true; });
        QTest::newRow("saved") << Change([](BookDocument& b) { b.MarkSaved(); return true; });
    }
    void loadingClearingAndSavingForgetTheChanges() {
        QFETCH(Change, forget);
        BookDocument book;
        // Appending an article marks the book modified.
        book.Append({"A", "a"});
        QVERIFY(book.Modified());
        forget(book);
        QVERIFY(!book.Modified());
        book.SetTitle(0, "changed again");
        // After a clear, there is no article 0, so the SetTitle fails and the book stays
        // unmodified. After a reset or a save, it succeeds and marks the book.
        QCOMPARE(book.Modified(), !book.Empty());
    }

    void readingOutsideTheBookGivesEmptyTexts() {
        BookDocument book;
        book.Reset(Letters("A"));
        // These positions lie before the start, exactly at the count, and beyond the range of int.
        for (long long position : {-1LL, 1LL, 1LL << 40}) {
            QVERIFY(!book.Contains(position));
            QVERIFY(book.Title(position).empty());
            QVERIFY(book.Content(position).empty());
            QCOMPARE(book.ArticleAt(position), qob::Article());
        }
        QCOMPARE(book.ArticleAt(0), (qob::Article{"A", "a"}));
    }

    // Setting the selection from the program: past the end selects the last,
    // -1 and below clear it, an empty list has none, and the user's handler
    // never runs.
    void settingTheSelectionFollowsTheListRules_data() {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<qlonglong>("position");
        QTest::addColumn<int>("selection");
        QTest::newRow("first") << "ABC" << 0LL << 0;
        QTest::newRow("last") << "ABC" << 2LL << 2;
        QTest::newRow("past the end") << "ABC" << 3LL << 2;
        QTest::newRow("far past the end") << "ABC" << (1LL << 40) << 2;
        QTest::newRow("-1") << "ABC" << -1LL << -1;
        QTest::newRow("-2") << "ABC" << -2LL << -1;
        QTest::newRow("empty list") << "" << 0LL << -1;
    }
    void settingTheSelectionFollowsTheListRules() {
        QFETCH(QString, letters);
        QFETCH(qlonglong, position);
        QFETCH(int, selection);
        BookDocument book;
        book.Reset(Letters(letters.toLatin1().constData()));
        ListBox box;
        box.setModel(new TitleModel(book, &box));
        QSignalSpy userSelected(&box, &ListBox::UserSelected);
        // Row 1 is selected first, so the -1 and -2 rows show that an existing selection is
        // cleared. In the empty list, this first call already selects nothing.
        box.Select(1);
        box.Select(position);
        QCOMPARE(box.Selection(), selection);
        QCOMPARE(userSelected.count(), 0);
        // Asking for the row one past the end gives empty text.
        QVERIFY(box.Text(box.Count()).empty());
    }

    void aSelectionByTheUserIsReported() {
        BookDocument book;
        book.Reset(Letters("ABC"));
        ListBox box;
        box.setModel(new TitleModel(book, &box));
        QSignalSpy userSelected(&box, &ListBox::UserSelected);
        // The change goes through the selection model, as a click would, so it is reported once
        // with row 2.
        box.selectionModel()->setCurrentIndex(box.model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(box.Selection(), 2);
        QCOMPARE(userSelected.count(), 1);
        QCOMPARE(userSelected.constFirst().constFirst().toInt(), 2);
    }

    // After a failed load the reader lists the titles of the book it no
    // longer holds; new articles come before them, and the next reset drops
    // them.
    void keptTitlesStayUntilTheResetAfter() {
        BookDocument book;
        book.Reset(Letters("ABC"));
        ListBox box;
        auto* titles = new TitleModel(book, &box);
        box.setModel(titles);
        box.Select(1);
        // The next reset keeps the old titles listed; the clear that follows is that reset.
        titles->KeepTitlesThroughNextReset();
        book.Clear();
        QCOMPARE(Titles(box), QStringLiteral("ABC"));
        QCOMPARE(box.Selection(), 1);
        QVERIFY(book.Empty());

        book.Insert(0, {"N", "n"});
        QCOMPARE(Titles(box), QStringLiteral("NABC"));
        // The kept selection moves down with the insert before it, from 1 to 2.
        QCOMPARE(box.Selection(), 2);

        // This second reset drops the kept titles and the selection.
        book.Reset(Letters("XY"));
        QCOMPARE(Titles(box), QStringLiteral("XY"));
        QCOMPARE(box.Selection(), -1);
    }

    // The bytes of a title the codec cannot show come back unchanged.
    void titlesKeepTheirBytes() {
        BookDocument book;
        const qob::Text odd = "\xFF\xFE\r\n\n";
        book.Append({odd, "c"});
        ListBox box;
        box.setModel(new TitleModel(book, &box));
        // Titles are given back as raw bytes, even ones ShowText cannot render.
        QCOMPARE(box.Text(0), odd);
    }
};

QTEST_MAIN(BookDocumentTest)
#include "book_document_test.moc"
