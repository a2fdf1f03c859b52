// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion_warning.h"

// Every modal question the program asks goes through one Prompter, so that
// tests can answer message boxes and dialogs without a person.

enum class MessageIcon { Stop, Information };

// The answers to "save the changes first?".
enum class SaveAnswer { Save, DontSave, Cancel };

struct FileRequest {
    bool save = false;          // save dialog (asks before replacing) or open dialog (file must exist)
    QString filter;             // "description|pattern", e.g. "qob电子书(*.qob)|*.qob"
    QString initialPath;        // full path chosen last, empty the first time
    QString defaultSuffix;      // without the dot, e.g. "qob"; empty for none
    QString startFolder;        // where the dialog opens while initialPath is empty
};

struct FontChoice {
    QString face;               // empty: not chosen yet
    int pointSize = 0;          // 0: the system's default height
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = QColor(0, 0, 0);
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A modal box captioned "友情提示!" with an OK button only.
    virtual void Message(const QString& text, MessageIcon icon) = 0;
    // A modal box captioned "友情提示!" with the buttons 保存, 不保存 and 取消;
    // closing the box answers 取消.
    virtual SaveAnswer AskToSave(const QString& question) = 0;
    // The chosen full path, or nothing when the user cancels.
    virtual std::optional<QString> ChooseFile(const FileRequest& request) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;
    virtual std::optional<QColor> ChooseColor(const QColor& initial) = 0;
};

// The prompter in use: the real dialogs unless a test installed its own.
Prompter& Prompts();
// Before a book with changes nobody saved is closed or replaced: asks
// whether to save it, and runs `save` (true once the book is written) when
// the user says so. True when the caller may go on and drop the book.
bool SavedOrGivenUp(const std::function<bool()>& save);

// A finding of an export or import as one line of the notices box.
QString NoticeLine(const qob::ConversionWarning& warning);
// Findings of a command that still succeeded, one a line, in one
// information message under `heading`, whose %1 is their number; the first
// few only, then "…". Nothing when there are none.
void ShowNotices(const QString& heading, const std::vector<qob::ConversionWarning>& notices);

// A filter of the form "description|pattern;pattern" as Qt's file dialogs
// take it: "description (pattern pattern)".
QString QtFilter(const QString& filter);

// Installs `prompter` (not owned); nullptr goes back to the real dialogs.
void InstallPrompter(Prompter* prompter);
