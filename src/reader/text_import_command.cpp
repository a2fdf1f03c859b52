// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's "导入文本": a plain-text file split into articles, handed
// to the make window to be checked and generated.
#include <QFileInfo>
#include <optional>

#include "book_text.h"
#include "common_dialog.h"
#include "file_source.h"
#include "make_window.h"
#include "messages.h"
#include "prompter.h"
#include "reader_window.h"
#include "text_import.h"

namespace {

// The articles of the text file at `path`, or nothing after saying why
// there are none.
std::optional<qob::ArticleList> ImportArticles(const QString& path) {
    const std::optional<std::string> bytes = qob::ReadRegularFile(PathForLibrary(path));
    if (!bytes) {
        Prompts().Message(messages::kCannotOpenText, MessageIcon::Stop);
        return std::nullopt;
    }
    const std::string untitled = QFileInfo(path).completeBaseName().toStdString();
    qob::ImportedText imported = qob::ImportPlainText(*bytes, untitled, qob::HeadingRule::Chapters());
    if (imported.outcome == qob::ImportOutcome::NotText) {
        Prompts().Message(messages::kNotText, MessageIcon::Stop);
        return std::nullopt;
    }
    if (imported.articles.Empty()) {
        Prompts().Message(messages::kNothingToImport, MessageIcon::Stop);
        return std::nullopt;
    }
    return std::move(imported.articles);
}

}  // namespace

void ReaderWindow::ImportTextFile() {
    FileRequest request;
    request.filter = messages::kTextFilter;
    request.initialPath = lastImportPath_;
    request.startFolder = FirstDialogFolder();
    const std::optional<QString> path = Prompts().ChooseFile(request);
    if (!path || path->isEmpty()) return;
    lastImportPath_ = *path;
    if (const std::optional<qob::ArticleList> articles = ImportArticles(*path)) MakeWindow::OpenModalWith(*articles);
}
