// SPDX-License-Identifier: GPL-3.0-or-later
// Every window's outer size under a real window manager, which reports a
// window's frame only after the window is on screen: the windows are run
// on a virtual screen under openbox by qob-window-frames.
#include <QHash>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTest>

namespace {

// "NAME WxH" lines to sizes by name.
QHash<QString, QSize> ParseSizes(const QString& output) {
    QHash<QString, QSize> sizes;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ');
        const QStringList numbers = fields.value(1).split(u'x');
        if (fields.size() == 2 && numbers.size() == 2)
            sizes.insert(fields[0], QSize(numbers[0].toInt(), numbers[1].toInt()));
    }
    return sizes;
}

}  // namespace

class WindowFramesTest : public QObject {
    Q_OBJECT

private:
    QHash<QString, QSize> sizes_;

private slots:
    void initTestCase() {
        for (const char* tool : {"xvfb-run", "openbox"}) {
            if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromUtf8(tool))));
        }
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"),
                                               QStringLiteral("-screen 0 1280x1024x24"), QStringLiteral("sh"),
                                               QStringLiteral(QOB_UNDER_WINDOW_MANAGER),
                                               QStringLiteral(QOB_WINDOW_FRAMES)});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        sizes_ = ParseSizes(QString::fromUtf8(run.readAllStandardOutput()));
    }

    void outerSizeOnceFramed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("reader") << QStringLiteral("ReaderWindow") << QSize(884, 650);
        // The reader's first layout is made for its outer size: W - 222 by
        // H - path box (24) - status bar (20) - 110.
        QTest::newRow("reader's article group box") << QStringLiteral("分组框1") << QSize(662, 496);
        QTest::newRow("make") << QStringLiteral("MakeWindow") << QSize(698, 564);
        QTest::newRow("book edit") << QStringLiteral("BookEditWindow") << QSize(726, 586);
        QTest::newRow("article edit") << QStringLiteral("ArticleEditWindow") << QSize(529, 445);
        QTest::newRow("about") << QStringLiteral("AboutWindow") << QSize(525, 406);
        QTest::newRow("background colour") << QStringLiteral("BackgroundColorWindow") << QSize(380, 250);
    }

    void outerSizeOnceFramed() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QVERIFY2(sizes_.contains(name), qPrintable(name + QStringLiteral(" was not reported")));
        QCOMPARE(sizes_.value(name), size);
    }
};

QTEST_GUILESS_MAIN(WindowFramesTest)
#include "window_frames_test.moc"
