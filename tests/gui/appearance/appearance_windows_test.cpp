// SPDX-License-Identifier: GPL-3.0-or-later
// The about window, the background color window with its picker, and the
// message box.
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "about_window.h"
#include "background_color_window.h"
#include "color_picker.h"
#include "gui_test_support.h"
#include "messages.h"

namespace {

// Line breaks as the widgets hold them.
QString Shown(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Child looks up a named descendant of type T. qFatal stops the whole run rather than failing one
// test, because every caller dereferences the result at once.
template <typename T>
T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromUtf8(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

// Runs exec() on `window` while `act` is done to it from the event loop.
int ExecWhile(QDialog& window, std::function<void(QWidget*)> act) {
    // The callback is registered before exec() because exec() blocks until the window ends. The
    // callback must therefore close or finish the window, or exec() never returns.
    WhenModalOpens(std::move(act));
    return window.exec();
}

void PressEscape(QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }

// SwatchOf finds the grid button whose accessible name is the decimal triple, for example
// QColor(0, 128, 128) gives "(0, 128, 128)". The run aborts if no swatch has that name.
QToolButton* SwatchOf(ColorPicker* picker, const QColor& color) {
    const QString name = QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
    for (QToolButton* swatch : picker->ColorGrid()->findChildren<QToolButton*>())
        if (swatch->accessibleName() == name) return swatch;
    qFatal("no swatch");
}

// OtherColors takes the first push button in the grid; PickerOtherColor checks that its caption is
// the other-colors text.
QPushButton* OtherColors(ColorPicker* picker) {
    return picker->ColorGrid()->findChild<QPushButton*>();
}

}  // namespace

// Each private slot runs as a test. A slot ending in _data supplies rows to the slot of the same
// name, which reads them through QFETCH.
class AppearanceWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void AboutForm_data();
    void AboutForm();
    void AboutFixedTexts_data();
    void AboutFixedTexts();
    void AboutOwnLinesKeepTheirPlaces();
    void AboutChangeLogIsReadOnly();
    void AboutCloses_data();
    void AboutCloses();

    void BackgroundForm_data();
    void BackgroundForm();
    void BackgroundOkUntouchedIsWhite();
    void BackgroundCancels_data();
    void BackgroundCancels();
    void BackgroundStartsWhiteEveryTime();

    void PickerSwatch();
    void PickerOtherColor();
    void PickerOtherColorCancelled();

    void ShortMessageLeavesRoomForTheCaption();
};

// Each row gives a control's object name, its parent's object name, and its geometry. The geometry
// is in the parent's coordinates, so "help" at (15, 14) lies inside 分组框1, not at the window's
// corner.
void AppearanceWindowsTest::AboutForm_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::newRow("title") << "标签1" << "AboutWindow" << QRect(19, 16, 480, 24);
    QTest::newRow("introduction") << "分组框1" << "AboutWindow" << QRect(16, 47, 488, 160);
    QTest::newRow("help") << "标签4" << "分组框1" << QRect(15, 14, 465, 66);
    QTest::newRow("warning") << "标签6" << "分组框1" << QRect(16, 80, 456, 48);
    QTest::newRow("remark") << "标签5" << "分组框1" << QRect(16, 134, 456, 18);
    QTest::newRow("updates") << "分组框2" << "AboutWindow" << QRect(16, 207, 488, 128);
    QTest::newRow("change log") << "编辑框1" << "分组框2" << QRect(8, 16, 472, 104);
    QTest::newRow("credits") << "标签3" << "AboutWindow" << QRect(16, 340, 408, 27);
    QTest::newRow("ok") << "超级按钮1" << "AboutWindow" << QRect(440, 343, 64, 24);
}

void AppearanceWindowsTest::AboutForm() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    AboutWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("AboutWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("关于"));
    // The minimum and maximum sizes are equal, so the window is fixed at 525 by 406.
    QCOMPARE(window.minimumSize(), QSize(525, 406));
    QCOMPARE(window.maximumSize(), QSize(525, 406));
    QWidget* control = window.findChild<QWidget*>(name);
    QVERIFY(control);
    // The parent is checked together with the place, because a geometry only means something
    // relative to its parent.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), place);
}

void AppearanceWindowsTest::AboutFixedTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Shown converts the literal's \r\n breaks into the \n that the label reports, so the text can
    // be written with the form's own breaks.
    QTest::newRow("help") << "标签4" << Shown("    [QOB电子书编辑器帮助]\r\n    [阅读]---双击电子书目录中的选项可以修改每篇文章，最后可以保存!\r\n    [制作]---点击制作按钮打开制作窗口,请先添加主目录标题,然后再添加正文内容.点击添加按钮,等所有的内容添加完毕后,最后点击[生成电子书],再打开阅读就OK了.\r\n    [修改]可以修改打开的电子书,并保存.");
    QTest::newRow("remark") << "标签5" << Shown("    软件也还存在许多不足，欢迎提出改进意见，感谢你使用本软件！");
    QTest::newRow("introduction caption") << "分组框1" << QStringLiteral("功能介绍：");
    QTest::newRow("updates caption") << "分组框2" << QStringLiteral("更新说明");
    QTest::newRow("ok") << "超级按钮1" << QStringLiteral("确定");
}

void AppearanceWindowsTest::AboutFixedTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    AboutWindow window;
    QWidget* control = window.findChild<QWidget*>(name);
    QVERIFY(control);
    // A label is compared by its text and a group box by its title; any other row is read as a
    // push button's caption.
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), text);
    else if (auto* group = qobject_cast<QGroupBox*>(control)) QCOMPARE(group->title(), text);
    else QCOMPARE(qobject_cast<QPushButton*>(control)->text(), text);
}

// The lines of our own wording sit where the form has them: second line of
// the title, first line of the warning, last line of the change log, and
// two lines of credits.
void AppearanceWindowsTest::AboutOwnLinesKeepTheirPlaces() {
    AboutWindow window;
    // The title label holds exactly two lines: a fixed name, then a line only required to be
    // wrapped in parentheses.
    const QStringList title = Child<QLabel>(&window, "标签1")->text().split(u'\n');
    QCOMPARE(title.size(), 2);
    QCOMPARE(title[0], QStringLiteral("QOB电子书编辑器"));
    QVERIFY(title[1].startsWith(u'(') && title[1].endsWith(u')'));

    QLabel* warning = Child<QLabel>(&window, "标签6");
    const QStringList lines = warning->text().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains(QStringLiteral("[原理]")));
    QVERIFY(lines[0].contains(QStringLiteral("RC4")));
    // Only the second warning line must match word for word; the first line only has to contain
    // the two markers checked above.
    QCOMPARE(lines[1], Shown("    [注意]请使用本编辑器修改qob文件,直接手动修改或者使用记事本等其他工具修改qob文件会造成文件格式破坏,使得qob编辑器无法正确读取!"));
    // The warning is drawn through the WindowText palette role in green, (0, 128, 0).
    QCOMPARE(warning->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    const QString log = Child<QPlainTextEdit>(&window, "编辑框1")->toPlainText();
    const QString fixedEntries = Shown("QOB电子书编辑器更新:\r\n2014-8-25 V1.27,增加关闭按钮\r\n2014-8-23 V1.25F,制作电子书增加修改文章功能,修改图标\r\n2013-4-22 V1.25E,关联QOB文件\r\n2013-4-22 V1.25D,修改图标等,修正打开被破坏的QOB文件内存过大问题\r\n2012-6-20 V1.25,增加配色方案,文字放大缩小\r\n2012-6-17 V1.24,完善修改电子书窗口的删除功能,完善制作电子书并增加向前插入、向后插入功能,增加背景颜色设置\r\n2012-6-17 V1.23,使用编辑框控件替换原来的超级编辑框并修改相关设置\r\n2012-6-14 V1.22,使用自定义内存优化,修改错误,增加存为RUX和自定义格式\r\n2012-6-13 V1.2,增加了菜单,增强了编辑功能");
    // The fixed entries must be followed by a newline. Adding 1 to their length skips that
    // newline, so lastLine is everything after them, and it must be a single line.
    QVERIFY(log.startsWith(fixedEntries + u'\n'));
    const QString lastLine = log.mid(fixedEntries.size() + 1);
    QVERIFY(!lastLine.contains(u'\n'));
    QVERIFY(lastLine.startsWith(QStringLiteral("2012-6-12 V1.0,1.1,")));

    const QStringList credits = Child<QLabel>(&window, "标签3")->text().split(u'\n');
    QCOMPARE(credits.size(), 2);
    // The check runs on the joined lines, so it does not matter which of the two lines holds each
    // name.
    QVERIFY(credits.join(u' ').contains(QStringLiteral("Qt")));
    QVERIFY(credits.join(u' ').contains(QStringLiteral("iconv")));
    QVERIFY(credits.join(u' ').contains(QStringLiteral("GNU GPL")));
}

void AppearanceWindowsTest::AboutChangeLogIsReadOnly() {
    AboutWindow window;
    // The window is shown so the key clicks below reach the editor.
    window.show();
    QPlainTextEdit* log = Child<QPlainTextEdit>(&window, "编辑框1");
    const QString before = log->toPlainText();
    QVERIFY(log->isReadOnly());
    log->setFocus();
    // The typing and the backspace are both sent to the editor; because it is read-only, the text
    // must still equal `before`.
    QTest::keyClicks(log, QStringLiteral("abc"));
    QTest::keyClick(log, Qt::Key_Backspace);
    QCOMPARE(log->toPlainText(), before);
    QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void AppearanceWindowsTest::AboutCloses_data() {
    QTest::addColumn<bool>("byButton");
    // Rows are named after the button caption. When byButton is false, Escape is pressed instead.
    QTest::newRow("确定") << true;
    QTest::newRow("Esc") << false;
}

void AppearanceWindowsTest::AboutCloses() {
    QFETCH(bool, byButton);
    AboutWindow window;
    ExecWhile(window, [byButton](QWidget* modal) {
        if (byButton) QTest::mouseClick(Child<QPushButton>(modal, "超级按钮1"), Qt::LeftButton);
        else PressEscape(modal);
    });
    // Once exec() has returned, the window must be hidden, whichever way it was closed.
    QVERIFY(!window.isVisible());
}

void AppearanceWindowsTest::BackgroundForm_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    // The picker has no caption. Only push buttons have their caption compared, so this empty
    // string is never checked.
    QTest::newRow("picker") << "颜色选择器1" << QRect(120, 56, 128, 32) << QString();
    QTest::newRow("cancel") << "取消按钮" << QRect(72, 136, 80, 32) << "取消";
    QTest::newRow("ok") << "确定按钮" << QRect(184, 136, 80, 32) << "确定";
}

void AppearanceWindowsTest::BackgroundForm() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    BackgroundColorWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("BackgroundColorWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("设置背景颜色"));
    QCOMPARE(window.minimumSize(), QSize(380, 250));
    QCOMPARE(window.maximumSize(), QSize(380, 250));
    // Neither the minimize hint nor the maximize hint may be set on the window.
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QWidget* control = window.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
}

void AppearanceWindowsTest::BackgroundOkUntouchedIsWhite() {
    BackgroundColorWindow window;
    const int result = ExecWhile(window, [](QWidget* modal) {
        QTest::mouseClick(Child<QPushButton>(modal, "确定按钮"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // OK pressed without touching the picker must accept the window and report white.
    QCOMPARE(window.Color(), QColor(255, 255, 255));
}

void AppearanceWindowsTest::BackgroundCancels_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("取消") << true;
    QTest::newRow("Esc") << false;
}

void AppearanceWindowsTest::BackgroundCancels() {
    QFETCH(bool, byButton);
    BackgroundColorWindow window;
    const int result = ExecWhile(window, [byButton](QWidget* modal) {
        if (byButton) QTest::mouseClick(Child<QPushButton>(modal, "取消按钮"), Qt::LeftButton);
        else PressEscape(modal);
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

void AppearanceWindowsTest::BackgroundStartsWhiteEveryTime() {
    {
        // The first window is destroyed at the end of this block, before the second is built. Any
        // color carried between instances would therefore show up in `second`.
        BackgroundColorWindow first;
        first.Picker()->SetColor(QColor(255, 0, 0));
    }
    BackgroundColorWindow second;
    QCOMPARE(second.Color(), QColor(255, 255, 255));
    // Picker() must return the same object as the named child, so changes made through either one
    // are seen through the other.
    QCOMPARE(Child<ColorPicker>(&second, "颜色选择器1"), second.Picker());
}

void AppearanceWindowsTest::PickerSwatch() {
    ColorPicker picker;
    // The picker is given the form's size, 128 by 32, so the click lands inside it.
    picker.resize(128, 32);
    picker.show();
    QSignalSpy chosen(&picker, &ColorPicker::ColorChosen);
    // A left click on the picker itself opens the color grid.
    QTest::mouseClick(&picker, Qt::LeftButton);
    QVERIFY(picker.ColorGrid() && picker.ColorGrid()->isVisible());
    QTest::mouseClick(SwatchOf(&picker, QColor(0, 128, 128)), Qt::LeftButton);
    QCOMPARE(picker.Color(), QColor(0, 128, 128));
    // Choosing a swatch sets the color, hides the grid, and emits ColorChosen exactly once.
    QVERIFY(!picker.ColorGrid()->isVisible());
    QCOMPARE(chosen.size(), 1);
}

void AppearanceWindowsTest::PickerOtherColor() {
    // The ScriptedPrompter hands queued answers to the color prompt. The answer is queued before
    // the click that asks for it.
    ScriptedPrompter prompts;
    prompts.colorAnswers.push_back(QColor(1, 2, 3));
    ColorPicker picker;
    picker.show();
    // OpenColorGrid shows the grid directly, with no click on the picker.
    picker.OpenColorGrid();
    QCOMPARE(OtherColors(&picker)->text(), QStringLiteral("其他颜色..."));
    QTest::mouseClick(OtherColors(&picker), Qt::LeftButton);
    QCOMPARE(picker.Color(), QColor(1, 2, 3));
}

void AppearanceWindowsTest::PickerOtherColorCancelled() {
    ScriptedPrompter prompts;
    // A std::nullopt answer acts as a cancelled color dialog.
    prompts.colorAnswers.push_back(std::nullopt);
    ColorPicker picker;
    picker.SetColor(QColor(9, 9, 9));
    picker.show();
    picker.OpenColorGrid();
    // The spy is attached after SetColor, so it counts only signals caused by the click.
    QSignalSpy chosen(&picker, &ColorPicker::ColorChosen);
    QTest::mouseClick(OtherColors(&picker), Qt::LeftButton);
    QCOMPARE(picker.Color(), QColor(9, 9, 9));
    QCOMPARE(chosen.size(), 0);
    // A cancelled dialog still closes the grid and keeps the earlier color (9, 9, 9).
    QVERIFY(!picker.ColorGrid()->isVisible());
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(AppearanceWindowsTest)
#include "appearance_windows_test.moc"

// A title bar shows the caption beside the window's icon and its buttons;
// a box only as wide as "保存成功!" would cut "友情提示!" short.
void AppearanceWindowsTest::ShortMessageLeavesRoomForTheCaption() {
    // The bold application font is used as the yardstick for how wide the caption is drawn in the
    // title bar.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // 24 pixels are reserved for each of the icon and the three buttons, giving 96 in total.
    const int iconAndThreeButtons = 4 * 24;
    const int needed = QFontMetrics(titleFont).horizontalAdvance(messages::kCaption) + iconAndThreeButtons;
    int width = 0;
    QString caption;
    // The callback records the box's width and title, then closes the box so that Message()
    // returns.
    WhenModalOpens([&](QWidget* box) {
        width = box->width();
        caption = box->windowTitle();
        box->close();
    });
    Prompts().Message(messages::kSaved, MessageIcon::Information);
    QCOMPARE(caption, messages::kCaption);
    // On failure the message shows both numbers, such as "180 < 190".
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}
