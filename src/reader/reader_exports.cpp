// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the open book to the two plain layouts.
#include "book_text.h"
#include "common_dialog.h"
#include "exports.h"
#include "messages.h"
#include "prompter.h"
#include "reader_window.h"
#include "trim.h"

namespace {

using BookWriter = qob::WriteOutcome (*)(const std::string& path, const qob::ArticleList& articles);

void Export(ReaderWindow& reader, const QString& filter, BookWriter write, const QString& doneMessage) {
    const std::optional<QString> path = reader.Dialog().AskSave(filter);
    if (!path) return;
    if (write(PathForLibrary(*path), reader.OpenBook().Articles()) != qob::WriteOutcome::Ok) {
        Prompts().Message(messages::kCannotWrite, MessageIcon::Stop);
        return;
    }
    qob::TrimWorkingSet();
    Prompts().Message(doneMessage, MessageIcon::Information);
}

}  // namespace

void ReaderWindow::ExportRux() {
    Export(*this, messages::kRuxFilter, &qob::WriteRux, messages::kRuxExported);
}

void ReaderWindow::ExportCustomText() {
    Export(*this, messages::kCustomFilter, &qob::WriteCustomText, messages::kCustomExported);
}
