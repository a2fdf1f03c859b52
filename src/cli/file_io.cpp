// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qob::cli {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastError();
        if (n == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

Directory::~Directory() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::vector<std::string>> Directory::EntryNames(std::error_code& error) const {
    const int copy = ::dup(fd_);
    DIR* entries = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (entries == nullptr) {
        error = LastError();
        if (copy >= 0) ::close(copy);
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    error = errno != 0 ? LastError() : std::error_code();
    ::closedir(entries);
    if (error) return std::nullopt;
    return names;
}

// The file is written under a hidden name and then linked to its own, which
// never replaces anything that is there, not even a link: a killed unpack
// leaves no partial file under an article's name.
std::error_code WriteNewFileInside(const Directory& directory, const std::string& name, std::string_view bytes) {
    const int folder = directory.Descriptor();
    const std::string hidden = "." + name + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::openat(folder, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return LastError();
    std::error_code error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !error) error = LastError();
    if (!error && ::linkat(folder, hidden.c_str(), folder, name.c_str(), 0) != 0) error = LastError();
    ::unlinkat(folder, hidden.c_str(), 0);
    return error;
}

}  // namespace qob::cli
