// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that turn a book into text files and back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "article_files.h"
#include "codec.h"
#include "commands.h"
#include "file_io.h"
#include "file_source.h"

namespace qob::cli {

namespace fs = std::filesystem;

namespace {

std::string ArticleLabel(std::size_t number) { return "article " + std::to_string(number); }

// A title is the first line of its file, so a line break inside it would
// move the rest of the title into the content.
int RefuseTitlesWithLineBreaks(const ArticleList& articles, Console& console) {
    std::size_t number = 0;
    for (const ArticleView article : articles) {
        ++number;
        if (HasLineBreak(article.title)) {
            return Fail(console, ArticleLabel(number) +
                                     ": its title holds a line break, which the first line of a "
                                     "text file cannot keep; nothing was unpacked");
        }
    }
    return kSuccess;
}

std::error_code LastError() { return {errno, std::generic_category()}; }

// Opens the directory `dir`, never through a link; fails after saying why.
Directory OpenOwnDirectory(const fs::path& dir, Console& console) {
    Directory directory(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.IsOpen()) return directory;
    if (errno == ENOTDIR) {
        struct stat info {};
        const bool isLink = ::lstat(dir.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        Fail(console, dir.string() + (isLink ? " is a symbolic link; unpack writes only into a directory itself"
                                             : " is not a directory"));
    } else if (errno == ELOOP) {
        Fail(console, dir.string() + " is a symbolic link; unpack writes only into a directory itself");
    } else {
        Fail(console, "cannot open " + dir.string(), LastError());
    }
    return Directory();
}

// A directory that was already there is used only when it is empty, ours,
// and nobody else may write into it: anyone who could would plant files or
// links among ours.
bool AcceptExisting(const Directory& directory, const fs::path& dir, Console& console) {
    struct stat info {};
    std::error_code error;
    if (::fstat(directory.Descriptor(), &info) != 0) {
        Fail(console, "cannot open " + dir.string(), LastError());
        return false;
    }
    std::string problem;
    if (info.st_uid != ::geteuid()) {
        problem = " belongs to another user";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        problem = " may be written by other users";
    } else if (const auto names = directory.EntryNames(error); !names) {
        Fail(console, "cannot open " + dir.string(), error);
        return false;
    } else if (!names->empty()) {
        problem = " exists and is not empty";
    }
    if (problem.empty()) return true;
    Fail(console, dir.string() + problem);
    return false;
}

// Creates `dir`, or takes an existing one that AcceptExisting allows.
Directory PrepareEmptyDirectory(const fs::path& dir, Console& console) {
    const bool created = ::mkdir(dir.c_str(), 0777) == 0;
    if (!created && errno != EEXIST) {
        Fail(console, "cannot create " + dir.string(), LastError());
        return Directory();
    }
    Directory directory = OpenOwnDirectory(dir, console);
    if (directory.IsOpen() && !created && !AcceptExisting(directory, dir, console)) return Directory();
    return directory;
}

void WarnIfNotReversible(ArticleView article, const std::string& fileText, std::size_t number,
                         const std::string& fileName, Console& console) {
    const Article readBack = ArticleFromFileText(fileText);
    if (readBack.title == article.title && readBack.content == article.content) return;
    Warn(console, ArticleLabel(number) + " (" + fileName +
                      ") holds bytes that are not GB18030 text or line breaks other than \\r\\n; "
                      "packing the file again will not give the same bytes");
}

int WriteArticleFiles(const ArticleList& articles, const Directory& directory, const fs::path& dir,
                      Console& console) {
    std::size_t number = 0;
    for (const ArticleView article : articles) {
        const std::string name = ArticleFileName(++number, articles.Count());
        const std::string text = ArticleFileText(article);
        if (const std::error_code error = WriteNewFileInside(directory, name, text)) {
            return Fail(console, "cannot write " + (dir / name).string(), error);
        }
        WarnIfNotReversible(article, text, number, name, console);
    }
    return kSuccess;
}

struct ArticleFiles {
    Directory directory;
    std::vector<std::string> names;  // in name order
};

// The regular .txt files of `dir`, after warning of the other .txt entries
// it skips; nothing after saying why the directory cannot be read or which
// link it refuses: a link in a folder from elsewhere could pull any file of
// ours into the book.
std::optional<ArticleFiles> ListArticleFiles(const fs::path& dir, Console& console) {
    ArticleFiles files{Directory(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), {}};
    std::error_code error;
    const auto names = files.directory.IsOpen() ? files.directory.EntryNames(error) : std::nullopt;
    if (!names) {
        const int reason = files.directory.IsOpen() ? error.value() : errno;
        if (reason == ENOTDIR) Fail(console, dir.string() + " is not a directory");
        else Fail(console, "cannot open " + dir.string(), {reason, std::generic_category()});
        return std::nullopt;
    }
    for (const std::string& name : *names) {
        if (!name.ends_with(".txt")) continue;
        struct stat info {};
        if (::fstatat(files.directory.Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            Fail(console, (dir / name).string() + " is a symbolic link, which pack does not follow; no book was written");
            return std::nullopt;
        }
        if (S_ISREG(info.st_mode)) {
            files.names.push_back(name);
        } else {
            Warn(console, "skipped " + (dir / name).string() + ": not a regular file");
        }
    }
    std::sort(files.names.begin(), files.names.end());
    return files;
}

// Reads one article file, refusing what a book text cannot hold as typed.
std::optional<Article> ReadArticleFile(const Directory& directory, const fs::path& file, Console& console) {
    std::error_code error;
    const std::optional<std::string> text =
        ReadRegularFileInside(directory.Descriptor(), file.filename().string(), error);
    if (!text) {
        Fail(console, "cannot open " + file.string(), error);
        return std::nullopt;
    }
    if (!IsValidUtf8(*text)) {
        Fail(console, file.string() + " is not UTF-8 text");
        return std::nullopt;
    }
    if (text->find('\0') != std::string::npos) {
        Fail(console, file.string() + " holds a NUL byte, which a book text cannot keep");
        return std::nullopt;
    }
    return ArticleFromFileText(*text);
}

}  // namespace

int RunUnpack(const Operands& operands, Console& console) {
    const std::string& path = operands[0];
    const fs::path dir = operands[1];
    LoadedBook book;
    if (!LoadBookOrReport(path, book, console)) return kFailure;
    if (const int status = RefuseTitlesWithLineBreaks(book.articles, console)) return status;
    const Directory directory = PrepareEmptyDirectory(dir, console);
    if (!directory.IsOpen()) return kFailure;
    if (const int status = WriteArticleFiles(book.articles, directory, dir, console)) return status;
    return FinishWithBook(path, book, console);
}

int RunPack(const Operands& operands, Console& console) {
    const fs::path dir = operands[0];
    const std::optional<ArticleFiles> files = ListArticleFiles(dir, console);
    if (!files) return kFailure;
    if (files->names.empty()) Warn(console, operands[0] + " holds no .txt files; the book will be empty");
    ArticleList articles;
    articles.Reserve(files->names.size());
    for (const std::string& name : files->names) {
        std::optional<Article> article = ReadArticleFile(files->directory, dir / name, console);
        if (!article) return kFailure;
        articles.Append(std::move(*article));
    }
    return WriteOutput(operands[1], articles, &WriteBookTo, console);
}

}  // namespace qob::cli
