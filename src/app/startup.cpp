// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>

#include "association.h"
#include "book_text.h"

#ifdef _WIN32
#include <windows.h>

#include "command_line.h"
#endif

QStringList CommandLineArgs() {
#ifdef _WIN32
    QStringList args;
    // Each piece the Windows command line is split into is decoded from the local 8-bit code page
    // into a QString.
    for (const std::string& arg : SplitCommandLine(GetCommandLineA())) args << QString::fromLocal8Bit(arg);
    return args;
#else
    QStringList args = QCoreApplication::arguments();
    // Qt puts the program's own path first in arguments(), so dropping it leaves only what the
    // user passed.
    args.removeFirst();
    return args;
#endif
}

QStringList ResolveBookArgument(QStringList args, const QString& startDirectory) {
    // An empty list or an empty first argument comes back untouched, so no path is made up from
    // the start directory alone.
    if (args.isEmpty() || args.constFirst().isEmpty()) return args;
    // For example, "book.qob" typed in /home/u becomes /home/u/book.qob. An absolute first
    // argument is kept as it is.
    if (QDir::isRelativePath(args.constFirst())) args.first() = QDir(startDirectory).absoluteFilePath(args.constFirst());
    return args;
}

void RegisterThisProgram() { RegisterFileAssociation(PathForLibrary(QCoreApplication::applicationFilePath())); }

void MapSongFace() {
    // Qt tries these faces in the listed order whenever "宋体" itself is not installed.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("AR PL SungtiL GB"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("Source Han Serif SC"), QStringLiteral("WenQuanYi Zen Hei")});
}
