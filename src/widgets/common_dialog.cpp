// SPDX-License-Identifier: GPL-3.0-or-later
#include "common_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString commandLineBookFolder;

// The extension, without the dot, of a filter's first pattern: "rux" for
// "rux电子书(*.rux)|*.rux"; empty for "*.*" or no pattern.
QString FilterExtension(const QString& filter) {
    const QString pattern = filter.section(u'|', 1).section(u';', 0, 0);
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern == QStringLiteral("*.*")) return {};
    return pattern.mid(2);
}

// The name a save dialog for files with `extension` starts from after
// `lastPath` was chosen. A book's name offered for another layout would be
// one "Yes" away from overwriting the book with that layout's bytes, so
// the layout's extension (or none) replaces ".qob" then.
QString NameForSaving(const QString& lastPath, const QString& extension) {
    const QString bookSuffix = QStringLiteral(".qob");
    if (extension == bookSuffix.mid(1) || !lastPath.endsWith(bookSuffix, Qt::CaseInsensitive)) return lastPath;
    const QString stem = lastPath.chopped(bookSuffix.size());
    return extension.isEmpty() ? stem : stem + u'.' + extension;
}

}  // namespace

CommonDialog::CommonDialog(const QString& objectName, QObject* parent) : QObject(parent) {
    setObjectName(objectName);
}

std::optional<QString> CommonDialog::AskOpen(const QString& filter) { return Ask(false, filter); }

std::optional<QString> CommonDialog::AskSave(const QString& filter) { return Ask(true, filter); }

std::optional<QString> CommonDialog::Ask(bool save, const QString& filter) {
    const QString extension = FilterExtension(filter);
    FileRequest request;
    request.save = save;
    request.filter = filter;
    request.initialPath = save ? NameForSaving(lastPath_, extension) : lastPath_;
    request.defaultSuffix = extension;
    request.startFolder = FirstDialogFolder();
    std::optional<QString> chosen = Prompts().ChooseFile(request);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    if (save && !extension.isEmpty() && QFileInfo(*chosen).suffix().isEmpty() && !chosen->endsWith(u'.'))
        *chosen += u'.' + extension;
    lastPath_ = *chosen;
    return chosen;
}

FontChoice CommonDialog::AskFont() {
    if (std::optional<FontChoice> chosen = Prompts().ChooseFont(font_)) font_ = *chosen;
    return font_;
}

void StartDialogsBesideBook(const QString& bookPath) {
    commandLineBookFolder = bookPath.isEmpty() ? QString() : QFileInfo(bookPath).absolutePath();
}

QString FirstDialogFolder() {
    if (!commandLineBookFolder.isEmpty() && QFileInfo(commandLineBookFolder).isDir()) return commandLineBookFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
