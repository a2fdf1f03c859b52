// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "prompter.h"

// A window's common dialog control: one object that remembers the full path
// chosen last (the next initial file name) and, in font mode, the font
// dialog values. Every use sets the mode and the filter first.
class CommonDialog : public QObject {
    Q_OBJECT
public:
    explicit CommonDialog(const QString& objectName, QObject* parent = nullptr);

    // The chosen full path, nothing when the user cancels. AskSave appends
    // the filter's extension to a name given without one, and starts from
    // the name chosen last with the filter's extension when that name is a
    // book's (".qob") and the filter is for another layout.
    std::optional<QString> AskOpen(const QString& filter);
    std::optional<QString> AskSave(const QString& filter);

    QString LastPath() const { return lastPath_; }

    // Font mode: shows the font dialog starting from the stored values and
    // stores the choice when the user closes it with OK. Returns the values
    // as they now stand, whichever way the dialog was closed.
    FontChoice AskFont();
    const FontChoice& FontValues() const { return font_; }

private:
    std::optional<QString> Ask(bool save, const QString& filter);

    QString lastPath_;
    FontChoice font_;
};

// Where a file dialog opens before any file has been chosen in it: the
// folder of the book named on the command line, else the user's documents
// folder (home when there is none). Not the current directory, which
// start-up sets to the program's own.
void StartDialogsBesideBook(const QString& bookPath);  // empty: no book
QString FirstDialogFolder();
