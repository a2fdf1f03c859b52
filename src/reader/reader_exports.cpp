// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the open book to the plain layouts, to EPUB and to UTF-8 text.
#include <QFileInfo>
#include <functional>

#include "book_text.h"
#include "busy_cursor.h"
#include "common_dialog.h"
#include "epub_export.h"
#include "exports.h"
#include "messages.h"
#include "prompter.h"
#include "reader_window.h"
#include "text_export.h"
#include "trim.h"

namespace {

// Writes the articles to the chosen file.
using BookExport = std::function<qob::ExportReport(const QString& path, const qob::ArticleList& articles)>;
using PlainWriter = qob::WriteOutcome (*)(const std::string& path, const qob::ArticleList& articles);

BookExport Plain(PlainWriter write) {
    return [write](const QString& path, const qob::ArticleList& articles) {
        return qob::ExportReport{write(PathForLibrary(path), articles), {}, {}};
    };
}

void Export(ReaderWindow& reader, const QString& filter, const BookExport& write, const QString& doneMessage) {
    const std::optional<QString> path = reader.Dialog().AskSave(filter);
    if (!path) return;
    qob::ExportReport report;
    {
        const BusyCursor busy;
        report = write(*path, reader.OpenBook().Articles());
    }
    if (report.outcome != qob::WriteOutcome::Ok) {
        Prompts().Message(messages::kCannotWrite, MessageIcon::Stop);
        return;
    }
    qob::TrimWorkingSet();
    Prompts().Message(doneMessage, MessageIcon::Information);
    ShowNotices(messages::kExportNotices, report.warnings);
}

// The EPUB's title, as `qob export epub` takes it: the open book's file
// name without its extension; without a book file, the EPUB's own name.
std::string EpubTitle(const QString& bookPath, const QString& epubPath) {
    const QString named = bookPath.isEmpty() ? epubPath : bookPath;
    return QFileInfo(named).completeBaseName().toStdString();
}

}  // namespace

void ReaderWindow::ExportRux() {
    Export(*this, messages::kRuxFilter, Plain(&qob::WriteRux), messages::kRuxExported);
}

void ReaderWindow::ExportCustomText() {
    Export(*this, messages::kCustomFilter, Plain(&qob::WriteCustomText), messages::kCustomExported);
}

void ReaderWindow::ExportEpub() {
    const QString bookPath = OpenBookPath();
    const auto write = [&bookPath](const QString& path, const qob::ArticleList& articles) {
        return qob::ExportEpub(PathForLibrary(path), EpubTitle(bookPath, path), articles);
    };
    Export(*this, messages::kEpubFilter, write, messages::kEpubExported);
}

void ReaderWindow::ExportPlainText() {
    const auto write = [](const QString& path, const qob::ArticleList& articles) {
        return qob::ExportPlainText(PathForLibrary(path), articles);
    };
    Export(*this, messages::kTextFilter, write, messages::kTxtExported);
}
