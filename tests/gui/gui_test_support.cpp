// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "book_text.h"
#include "list_box.h"
#include "make_window.h"

namespace {

// An empty queue answers "cancel".
template <typename T>
std::optional<T> TakeAnswer(std::deque<std::optional<T>>& answers) {
    // Each call consumes one entry. With answers {"a", nullopt}, the first call gives "a", the
    // second gives nullopt and the third finds the queue empty and also gives nullopt.
    if (answers.empty()) return std::nullopt;
    const bool given = answers.front().has_value();
    // A cancel entry still needs a T to fill the local, so a default value stands in; it is never
    // returned.
    T value = given ? std::move(*answers.front()) : T();
    answers.pop_front();
    if (!given) return std::nullopt;
    return value;
}

}  // namespace

// The message is recorded before onMessage runs, so the callback already finds it in messages.
void ScriptedPrompter::Message(const QString& text, MessageIcon icon) {
    messages.push_back({text, icon});
    if (onMessage) onMessage(text);
}

// Records each question even when no answer is queued; the empty queue then answers Cancel.
SaveAnswer ScriptedPrompter::AskToSave(const QString& question) {
    saveQuestions << question;
    if (saveAnswers.empty()) return SaveAnswer::Cancel;
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompter::ChooseFile(const FileRequest& request) {
    fileRequests.push_back(request);
    return TakeAnswer(fileAnswers);
}

std::optional<FontChoice> ScriptedPrompter::ChooseFont(const FontChoice& initial) {
    fontRequests.push_back(initial);
    return TakeAnswer(fontAnswers);
}

// Colour requests are not recorded, only answered from colorAnswers.
std::optional<QColor> ScriptedPrompter::ChooseColor(const QColor&) {
    return TakeAnswer(colorAnswers);
}

QStringList ScriptedPrompter::MessageTexts() const {
    QStringList texts;
    for (const Shown& shown : messages) texts << shown.text;
    return texts;
}

// Auto-removal is turned off so the directory outlives the local QTemporaryDir; the destructor
// removes it with all its contents instead.
TempDir::TempDir() {
    QTemporaryDir dir;
    dir.setAutoRemove(false);
    path = dir.path();
}

TempDir::~TempDir() { QDir(path).removeRecursively(); }

QString TempDir::Path(const QString& name) const { return path + u'/' + name; }

void WhenModalOpens(std::function<void(QWidget*)> action) {
    // Parented to qApp, the timer survives the caller's return and keeps polling every 10 ms from
    // inside the modal window's own event loop.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer is stopped and scheduled for deletion before the action runs, so the action
        // runs only once even if it opens another modal window.
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// Every 10 ms any active modal window is recorded by its form name and closed, so a command that
// opens one never blocks the test.
ModalWatch::ModalWatch() {
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            modal->close();
        }
    });
    timer_.start(10);
}

// Each row's stored text is converted with ShowText, giving entries as the user sees them.
QStringList Entries(const ListBox* list) {
    QStringList entries;
    for (int row = 0; row < list->Count(); ++row) entries << ShowText(list->Text(row));
    return entries;
}

// The file answer is queued before the trigger, so the import's file dialog receives the path.
MadeWindow ImportThroughMenu(ScriptedPrompter& prompter, QAction* importEntry, const QString& path) {
    prompter.fileAnswers.push_back(path);
    MadeWindow seen;
    // The callback runs while the make window is open inside the trigger call, and copies its list
    // and composed book before closing it.
    WhenModalOpens([&seen, &prompter](QWidget* modal) {
        auto* window = qobject_cast<MakeWindow*>(modal);
        if (!window) return;
        seen.opened = true;
        seen.modal = window->isModal();
        seen.entries = Entries(window->findChild<ListBox*>(QStringLiteral("列表框")));
        seen.composed = window->ComposedBook().Articles();
        // A DontSave answer is queued first, so the save question raised by closing the window is
        // answered without generating.
        prompter.saveAnswers.push_back(SaveAnswer::DontSave);
        window->close();
    });
    importEntry->trigger();
    return seen;
}

std::unique_ptr<QMimeData> DraggedFiles(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    // A path with a colon is parsed as an address. Any other is turned into a local file URL, so
    // "/tmp/a.txt" becomes a file URL.
    for (const QString& path : paths) urls << (path.contains(u':') ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Both events are placed at the centre of the target.
bool Drop(QWidget* target, const QMimeData* data) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A rejected enter means the window system would never deliver the drop, so it is not sent.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
