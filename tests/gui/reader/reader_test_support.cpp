// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_test_support.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include "book_file.h"
#include "book_text.h"
#include "list_box.h"
#include "reader_window.h"

// Appends the pairs in the order given, so the first pair becomes article 0; an empty list gives
// an empty book.
qob::ArticleList MakeBook(std::initializer_list<std::pair<const char*, const char*>> articles) {
    qob::ArticleList book;
    for (const auto& [title, content] : articles) book.Append({title, content});
    return book;
}

// Each index is turned into text and prefixed, so a count of 3 gives "T0"/"c0", "T1"/"c1" and
// "T2"/"c2"; a count of zero or less gives an empty book.
qob::ArticleList NumberedBook(int count) {
    qob::ArticleList book;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        book.Append({std::string("T").append(number), std::string("c").append(number)});
    }
    return book;
}

// QFile::encodeName gives the path in the file system's 8-bit encoding, so paths with Chinese
// characters reach the book library as the file system names them.
void WriteTestBook(const QString& path, const qob::ArticleList& book) {
    QVERIFY(qob::WriteBook(QFile::encodeName(path).toStdString(), book) == qob::WriteOutcome::Ok);
}

// Truncate drops any tail of an older, longer file, and comparing the byte count with the data's
// size catches a short write.
void WriteRawFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so it cannot be told from an empty file.
QByteArray ReadRawFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Any outcome other than Ok gives an empty list, so a failed read compares equal to an empty book.
qob::ArticleList ReadBackBook(const QString& path) {
    qob::LoadedBook loaded = qob::ReadBook(QFile::encodeName(path).toStdString());
    return loaded.outcome == qob::ReadOutcome::Ok ? loaded.articles : qob::ArticleList();
}

// findChild looks the control up by its object name and gives nullptr if no child has that name.
QLineEdit* PathBox(const ReaderWindow& window) { return window.findChild<QLineEdit*>(QStringLiteral("打开文件编辑框")); }

QGroupBox* ContentsGroup(const ReaderWindow& window) {
    return window.findChild<QGroupBox*>(QStringLiteral("目录分组框"));
}

QGroupBox* ArticleGroup(const ReaderWindow& window) { return window.findChild<QGroupBox*>(QStringLiteral("分组框1")); }

// Each entry goes through ShowText, so titles compare as the list displays them.
QStringList ListedTitles(const ReaderWindow& window) {
    QStringList titles;
    const ListBox* list = window.TableOfContents();
    for (int i = 0; i < list->Count(); ++i) titles << ShowText(list->Text(i));
    return titles;
}
