// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's "导入文本": a plain-text file or an EPUB split into
// articles, handed to the make window to be checked and generated.
#include <QFileInfo>
#include <optional>
#include <string>
#include <vector>

#include "book_text.h"
#include "busy_cursor.h"
#include "common_dialog.h"
#include "epub_import.h"
#include "file_source.h"
#include "make_window.h"
#include "messages.h"
#include "prompter.h"
#include "reader_window.h"
#include "text_import.h"

namespace {

// What an import gave: the articles, or the message saying why there are
// none; and what did not convert cleanly on the way.
struct Imported {
    qob::ArticleList articles;
    QString failure;
    std::vector<qob::ConversionWarning> notices;
};

Imported Failed(const QString& message) { return {{}, message, {}}; }

bool HasEpubName(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("epub"), Qt::CaseInsensitive) == 0;
}

// As `qob import` tells them: by the name, or by the bytes of a zip archive.
bool IsEpub(const QString& path, std::string_view bytes) { return HasEpubName(path) || qob::LooksLikeZip(bytes); }

Imported FromEpub(std::string_view bytes) {
    qob::EpubImport epub = qob::ImportEpub(bytes);
    if (!epub.Ok()) return Failed(messages::kEpubRefused.arg(QString::fromStdString(epub.problem)));
    Imported imported{std::move(epub.articles), {}, std::move(epub.warnings)};
    if (imported.articles.Empty()) imported.failure = messages::kNothingInEpub;
    return imported;
}

Imported FromText(const std::string& bytes, const QString& path) {
    const std::string untitled = QFileInfo(path).completeBaseName().toStdString();
    qob::ImportedText text = qob::ImportPlainText(bytes, untitled, qob::HeadingRule::Chapters());
    if (text.outcome == qob::ImportOutcome::NotText) return Failed(messages::kNotText);
    if (text.articles.Empty()) return Failed(messages::kNothingToImport);
    return {std::move(text.articles), {}, {}};
}

Imported FromFile(const QString& path) {
    const std::optional<std::string> bytes = qob::ReadRegularFile(PathForLibrary(path));
    if (!bytes) return Failed(HasEpubName(path) ? messages::kCannotOpenEpub : messages::kCannotOpenText);
    return IsEpub(path, *bytes) ? FromEpub(*bytes) : FromText(*bytes, path);
}

}  // namespace

void ReaderWindow::ImportTextFile() {
    FileRequest request;
    request.filter = messages::kTextOrEpubFilter;
    request.initialPath = lastImportPath_;
    request.startFolder = FirstDialogFolder();
    const std::optional<QString> path = Prompts().ChooseFile(request);
    if (!path || path->isEmpty()) return;
    lastImportPath_ = *path;
    Imported imported;
    {
        const BusyCursor busy;
        imported = FromFile(*path);
    }
    ShowNotices(messages::kImportNotices, imported.notices);
    if (!imported.failure.isEmpty()) {
        Prompts().Message(imported.failure, MessageIcon::Stop);
        return;
    }
    MakeWindow::OpenModalWith(imported.articles);
}
