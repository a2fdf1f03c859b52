// SPDX-License-Identifier: GPL-3.0-or-later
// The reader window on large books, each case in a process of its own so
// that its peak memory is its own (offscreen):
//
//   open     a book of 100,000 articles of 1000 bytes: ReadBook alone against
//            the reader's whole load, and the peak memory
//   article  showing a 25 MB article in the reading pane: how long the
//            window is held up at a time, the time until the whole text is
//            in against the system's converter (iconv) turning the same
//            bytes into UTF-8, and the memory the pane keeps
//   single   a book of one 256 MiB article: opening it in the reader, the
//            peak and kept memory, opening the book edit window on it
//   gigabyte a book of one 1 GiB article (only with --gigabyte)
//   titles   twenty titles of 1 MB each: opening the book, selecting another
//
//   qob-bench-open [--gigabyte]
//
// Every time is the best of three runs (the memory figures come from the
// first), and each is also given as a ratio against a yardstick timed in
// the same process, so that figures from a busy or a different machine
// compare.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bench_support.h"
#include "book_edit_window.h"
#include "book_file.h"
#include "book_text.h"
#include "box_text.h"
#include "codec.h"
#include "list_box.h"
#include "reader_window.h"
#include "trim.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr int kRuns = 3;

// One line of Chinese prose in the book code page, ending in "\r\n".
qob::Text ProseLine() {
    return StoreText(QStringLiteral("天色渐晚，书生合上手中的书卷，望着窗外的细雨，心中想起远方的故人与旧日的时光。\n"));
}

qob::Text Prose(std::size_t bytes) {
    const qob::Text line = ProseLine();
    qob::Text text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) text += line;
    return text;
}

void WriteBook(const QString& path, const qob::ArticleList& book) {
    if (qob::WriteBookWithKey(QFile::encodeName(path).toStdString(), book, 123456789) != qob::WriteOutcome::Ok) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

double Megabytes(long kilobytes) { return static_cast<double>(kilobytes) * 1024.0 / 1e6; }

// The best of `runs` timings of `action`, each after `prepare`.
double BestSeconds(const std::function<void()>& action, const std::function<void()>& prepare = [] {},
                   int runs = kRuns) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        prepare();
        qob::TrimWorkingSet();
        QElapsedTimer timer;
        timer.start();
        action();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

void Settle(QWidget* widget) {
    widget->repaint();
    QCoreApplication::processEvents();
}

qob::LoadedBook ReadOrFail(const QString& path) {
    qob::LoadedBook loaded = qob::ReadBook(QFile::encodeName(path).toStdString());
    if (loaded.outcome != qob::ReadOutcome::Ok) {
        std::fprintf(stderr, "the book did not read back\n");
        std::exit(1);
    }
    return loaded;
}

double ReadSeconds(const QString& path) {
    return BestSeconds([&] { ReadOrFail(path); });
}

// How long the window is held up while `show` puts a text into `box`: at
// once, then at most in any one turn of the event loop while the rest goes
// in; and the time until the whole text is in.
struct Showing {
    double first = 0;
    double longest = 0;  // after the first
    double whole = 0;
};

Showing TimeShowing(QPlainTextEdit* box, const std::function<void()>& show) {
    Showing showing;
    QElapsedTimer timer;
    timer.start();
    show();
    box->repaint();
    showing.first = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    while (BoxTextPending(box)) {
        QElapsedTimer step;
        step.start();
        QCoreApplication::processEvents();
        showing.longest = std::max(showing.longest, static_cast<double>(step.nsecsElapsed()) / 1e9);
    }
    showing.whole = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return showing;
}

void PrintShowing(const char* what, const Showing& showing, const char* yardstickName, double yardstick) {
    std::printf("  %s: window held up %.3f s at first, then at most %.3f s at a time; whole text in %.2f s, %.2fx %s (%.3f s)\n",
                what, showing.first, showing.longest, showing.whole, showing.whole / yardstick, yardstickName, yardstick);
}

// Showing `text` in the pane; the memory the pane keeps for it.
void ShowArticle(ReaderWindow& window, const qob::Text& text, const char* what, int runs) {
    const double iconv = BestSeconds([&] { qob::Gb18030ToUtf8(text); }, [] {}, runs);
    window.SetPaneText({});
    Settle(&window);
    qob::TrimWorkingSet();
    const long before = StatusKilobytes("VmRSS");
    Showing best;
    for (int run = 0; run < runs; ++run) {
        window.SetPaneText({});
        const Showing showing = TimeShowing(window.ReadingPane(), [&] { window.SetPaneText(text); });
        if (run == 0 || showing.whole < best.whole) best = showing;
    }
    qob::TrimWorkingSet();
    const long kept = StatusKilobytes("VmRSS") - before;
    std::printf("%s (%.1f MB), the pane keeps %.1f MB, %.2fx the text (goal <= 2x)\n", what,
                static_cast<double>(text.size()) / 1e6, Megabytes(kept),
                Megabytes(kept) * 1e6 / static_cast<double>(text.size()));
    PrintShowing("showing it", best, "iconv to UTF-8", iconv);
}

int MeasureOpen(ReaderWindow& window, const QString& path) {
    const auto fileBytes = static_cast<double>(QFileInfo(path).size());
    const double read = ReadSeconds(path);
    const double load = BestSeconds([&] { window.LoadBookIntoReader(path); Settle(&window); });
    const long peak = StatusKilobytes("VmHWM");
    std::printf("book of %d articles (%.1f MB): ReadBook %.3f s; LoadBookIntoReader %.3f s, %.2fx ReadBook (goal <= 1.30x)\n",
                window.OpenBook().Count(), fileBytes / 1e6, read, load, load / read);
    std::printf("  peak memory with the book open %.1f MB, %.2fx the file (goal <= 2.50x)\n", Megabytes(peak),
                Megabytes(peak) * 1e6 / fileBytes);
    return 0;
}

int MeasureArticle(ReaderWindow& window) {
    ShowArticle(window, Prose(25'000'000), "a 25 MB article", kRuns);
    return 0;
}

int MeasureGigabyte(ReaderWindow& window, const QString& path) {
    const double read = BestSeconds([&] { ReadOrFail(path); }, [] {}, 1);
    qob::TrimWorkingSet();
    const long before = StatusKilobytes("VmRSS");
    const Showing load = TimeShowing(window.ReadingPane(), [&] { window.LoadBookIntoReader(path); });
    qob::TrimWorkingSet();
    const long kept = StatusKilobytes("VmRSS") - before;
    const auto fileBytes = static_cast<double>(QFileInfo(path).size());
    std::printf("one article of 1 GiB (ReadBook %.2f s), kept with the book shown %.2fx the file\n", read,
                Megabytes(kept) * 1e6 / fileBytes);
    PrintShowing("LoadBookIntoReader", load, "ReadBook", read);
    return 0;
}

int MeasureSingle(ReaderWindow& window, const QString& path) {
    const auto fileBytes = static_cast<double>(QFileInfo(path).size());
    const double read = ReadSeconds(path);
    qob::TrimWorkingSet();
    const long before = StatusKilobytes("VmRSS");
    const Showing load = TimeShowing(window.ReadingPane(), [&] { window.LoadBookIntoReader(path); });
    const long peak = StatusKilobytes("VmHWM");
    qob::TrimWorkingSet();
    const long kept = StatusKilobytes("VmRSS") - before;
    std::printf("one article of 256 MiB (ReadBook %.2f s)\n", read);
    PrintShowing("LoadBookIntoReader", load, "ReadBook", read);
    std::printf("  memory: peak %.0f MB, %.2fx the file; kept with the book shown %.0f MB, %.2fx the file (goal <= 2x)\n",
                Megabytes(peak), Megabytes(peak) * 1e6 / fileBytes, Megabytes(kept), Megabytes(kept) * 1e6 / fileBytes);
    const double edit = BestSeconds([&] {
        BookEditWindow editor(window.OpenBook(), window);
        editor.show();
        Settle(&editor);
    });
    std::printf("  book edit window opened and painted in %.3f s, %.2fx ReadBook (goal < 1 s)\n", edit, edit / read);
    return 0;
}

int MeasureTitles(ReaderWindow& window, const QString& path) {
    const double read = ReadSeconds(path);
    const double load = BestSeconds([&] { window.LoadBookIntoReader(path); Settle(&window); });
    int next = 0;
    const double click = BestSeconds([&] {
        window.TableOfContents()->Select(++next % window.OpenBook().Count());
        window.ShowSelectedArticle();
        Settle(&window);
    });
    std::printf("twenty titles of 1 MB: opening %.3f s, %.2fx ReadBook (%.3f s); selecting another %.4f s\n", load,
                load / read, read, click);
    return 0;
}

int Measure(const QString& what, const QString& path) {
    ReaderWindow window{QStringList()};
    window.show();
    QCoreApplication::processEvents();
    if (what == QStringLiteral("open")) return MeasureOpen(window, path);
    if (what == QStringLiteral("article")) return MeasureArticle(window);
    if (what == QStringLiteral("gigabyte")) return MeasureGigabyte(window, path);
    if (what == QStringLiteral("single")) return MeasureSingle(window, path);
    return MeasureTitles(window, path);
}

qob::ArticleList ManyArticles() {
    const qob::Text body = Prose(1000);
    qob::ArticleList book;
    for (int i = 0; i < 100000; ++i) {
        book.Append({StoreText(QStringLiteral("第%1章 细雨").arg(i + 1)), std::to_string(i) + body});
    }
    return book;
}

qob::ArticleList OneHugeArticle() {
    qob::ArticleList book;
    book.Append({StoreText(QStringLiteral("全书")), Prose(256 * kMiB)});
    return book;
}

qob::ArticleList OneGigabyteArticle() {
    qob::ArticleList book;
    book.Append({StoreText(QStringLiteral("全书")), Prose(1024 * kMiB)});
    return book;
}

qob::ArticleList LongTitles() {
    qob::ArticleList book;
    const qob::Text prose = Prose(1'000'000);
    for (int i = 0; i < 20; ++i) {
        qob::Text title = prose;
        title += static_cast<char>('A' + i);
        book.Append({std::move(title), "text"});
    }
    return book;
}

bool RunMeasure(const QString& what, const QString& path, const QString& home) {
    QProcess measure;
    measure.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The reader registers the file association; keep it out of the user's data.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    measure.setProcessEnvironment(environment);
    measure.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), what, path});
    measure.waitForFinished(-1);
    return measure.exitStatus() == QProcess::NormalExit && measure.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("--measure")) return Measure(args[2], args[3]);

    std::printf("qob-bench-open on %s, %d CPUs\n", qob::bench::CpuName().c_str(), QThread::idealThreadCount());
    std::fflush(stdout);
    QTemporaryDir work;
    const QString book = work.path() + QStringLiteral("/book.qob");
    const struct {
        const char* what;
        std::function<qob::ArticleList()> make;
    } cases[] = {
        {"open", ManyArticles}, {"article", nullptr}, {"titles", LongTitles}, {"single", OneHugeArticle},
    };
    bool ok = true;
    for (const auto& c : cases) {
        if (c.make) WriteBook(book, c.make());
        ok = RunMeasure(QString::fromUtf8(c.what), book, work.path()) && ok;
    }
    if (args.contains(QStringLiteral("--gigabyte"))) {
        WriteBook(book, OneGigabyteArticle());
        ok = RunMeasure(QStringLiteral("gigabyte"), book, work.path()) && ok;
    }
    return ok ? 0 : 1;
}
