// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own buttons and dialogs speak Chinese, whatever the locale.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "qt_translation.h"

class QtTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsReadChineseUnderAnEnglishLocale() {
        // Before any translator is installed the OK button reads "OK", so the Chinese captions
        // checked below can only come from the installed translation and not from the locale.
        QCOMPARE(ButtonText(QMessageBox::Ok), QStringLiteral("OK"));
        // A false result stops the test here with a message naming the missing catalog and the
        // package that provides it, instead of failing on a caption comparison.
        QVERIFY2(InstallQtChineseTranslation(*qApp), "qtbase_zh_CN.qm is missing: install qt6-translations-l10n");
        QCOMPARE(ButtonText(QMessageBox::Ok), QStringLiteral("确定"));
        QCOMPARE(ButtonText(QMessageBox::Cancel), QStringLiteral("取消"));
        // The translated Yes and No captions keep their mnemonic markers as "(&Y)" and "(&N)", so
        // the ampersand is part of the expected text.
        QCOMPARE(ButtonText(QMessageBox::Yes), QStringLiteral("是(&Y)"));
        QCOMPARE(ButtonText(QMessageBox::No), QStringLiteral("否(&N)"));
    }

private:
    static QString ButtonText(QMessageBox::StandardButton which) {
        // A new box per call builds its button under whatever translation is installed at that
        // moment; the title and message do not affect the caption.
        QMessageBox box(QMessageBox::Information, QStringLiteral("友情提示!"), QStringLiteral("保存成功!"), which);
        // button(which) finds a button because `which` is the box's only standard button.
        return box.button(which)->text();
    }
};

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_test.moc"
