// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "article.h"
#include "prompter.h"

class ListBox;
class QAction;
class QMimeData;
class QWidget;

// Answers the program's questions from queues the test fills, and records
// every message shown. An unexpected question fails loudly rather than
// blocking: an empty queue answers "cancel".
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString text;
        MessageIcon icon;
    };

    ScriptedPrompter() { InstallPrompter(this); }
    ~ScriptedPrompter() override { InstallPrompter(nullptr); }

    void Message(const QString& text, MessageIcon icon) override;
    SaveAnswer AskToSave(const QString& question) override;
    std::optional<QString> ChooseFile(const FileRequest& request) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    std::optional<QColor> ChooseColor(const QColor& initial) override;

    std::vector<Shown> messages;
    std::vector<FileRequest> fileRequests;
    std::vector<FontChoice> fontRequests;
    QStringList saveQuestions;

    std::deque<std::optional<QString>> fileAnswers;      // nullopt: cancel
    std::deque<std::optional<FontChoice>> fontAnswers;   // nullopt: cancel
    std::deque<std::optional<QColor>> colorAnswers;      // nullopt: cancel
    std::deque<SaveAnswer> saveAnswers;                  // empty: cancel
    // Runs while a message box would be open (for a test that must act then).
    std::function<void(const QString&)> onMessage;

    QStringList MessageTexts() const;
    void Forget() {
        messages.clear();
        fileRequests.clear();
        fontRequests.clear();
        saveQuestions.clear();
    }
};

// A fresh directory for one test's files, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    QString Path(const QString& name) const;
    QString path;
};

// Runs `action` on the next modal window as soon as the event loop shows
// one (for commands that open a window with exec()).
void WhenModalOpens(std::function<void(QWidget*)> action);

// For as long as it lives, closes every modal window the event loop shows
// and keeps their form names, in order.
class ModalWatch : public QObject {
public:
    ModalWatch();
    QStringList opened;

private:
    QTimer timer_;
};

// A list box's entries as shown.
QStringList Entries(const ListBox* list);

// The make window an import opened, as it stood while it was open.
struct MadeWindow {
    bool opened = false;
    bool modal = false;
    QStringList entries;
    qob::ArticleList composed;
};
// Answers the file dialog with `path`, triggers `importEntry` and gives the
// make window that opened; closes it without generating.
MadeWindow ImportThroughMenu(ScriptedPrompter& prompter, QAction* importEntry, const QString& path);

// Dragged files: local paths, or addresses when they name a scheme.
std::unique_ptr<QMimeData> DraggedFiles(const QStringList& paths);
// What the window system does for a drop on `target`: an enter event, and
// the drop when the enter was accepted. Returns whether it was.
bool Drop(QWidget* target, const QMimeData* data);
