// SPDX-License-Identifier: GPL-3.0-or-later
// Opens each window of the program in turn, waits until the window manager
// has framed it and it has stopped changing, and prints its form name and
// outer size, one window a line ("MakeWindow 698x564"); for the reader
// window also the size its layout gave the reading pane's group box
// ("分组框1 662x496"). With a folder as argument, a picture of each
// framed window is saved there as NAME.png.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QScreen>
#include <QTextStream>
#include <memory>

#include "about_window.h"
#include "article_edit_window.h"
#include "background_color_window.h"
#include "book_edit_window.h"
#include "make_window.h"
#include "reader_window.h"

namespace {

constexpr int kStillForMs = 300;
constexpr int kLongestWaitMs = 4000;

QString SizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

bool Framed(const QWidget* window) { return window->frameGeometry().size() != window->size(); }

void WaitUntilSettled(const QWidget* window) {
    const QDeadlineTimer deadline(kLongestWaitMs);
    QElapsedTimer still;
    still.start();
    QRect last = window->frameGeometry();
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (window->frameGeometry() != last || !Framed(window)) {
            last = window->frameGeometry();
            still.restart();
        } else if (still.elapsed() >= kStillForMs) {
            return;
        }
    }
}

class Report {
public:
    explicit Report(QString shotFolder) : shotFolder_(std::move(shotFolder)) {}

    void Window(QWidget* window) {
        window->show();
        WaitUntilSettled(window);
        Line(window->objectName(), window->frameGeometry().size());
        Picture(window);
    }

    void Line(const QString& name, QSize size) { out_ << name << ' ' << SizeText(size) << Qt::endl; }

private:
    void Picture(const QWidget* window) {
        if (shotFolder_.isEmpty()) return;
        const QRect outer = window->frameGeometry();
        window->screen()
            ->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height())
            .save(QDir(shotFolder_).filePath(window->objectName() + QStringLiteral(".png")));
    }

    QString shotFolder_;
    QTextStream out_{stdout};
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Report report(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());

    ReaderWindow reader{QStringList()};
    report.Window(&reader);
    report.Line(QStringLiteral("分组框1"), reader.findChild<QGroupBox*>(QStringLiteral("分组框1"))->size());

    // The editing windows delete themselves once closed.
    const auto editingWindow = [&report](QWidget* window) {
        report.Window(window);
        window->close();
    };
    editingWindow(new MakeWindow);
    editingWindow(new BookEditWindow(reader.OpenBook(), reader));
    editingWindow(new ArticleEditWindow(reader.OpenBook(), reader));
    AboutWindow about;
    report.Window(&about);
    about.close();
    BackgroundColorWindow background;
    report.Window(&background);
    return 0;
}
