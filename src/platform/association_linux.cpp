// SPDX-License-Identifier: GPL-3.0-or-later
// The freedesktop side of the association: writes the files that differ
// and refreshes the desktop databases in the background. Every file here
// may be another program's or the user's: odd ones are left alone.
#include "association.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

namespace qob::association {

namespace {

constexpr mode_t kNewFileMode = 0644;

struct CurrentFile {
    bool exists = false;
    bool writable = true;
    std::string content;
    mode_t mode = kNewFileMode;
};

enum class StepResult { Failed, Unchanged, Changed };

// A lock that another program holds longer than this makes the step fail
// rather than hold up the start.
constexpr auto kLockPatience = std::chrono::seconds(1);
constexpr auto kLockRetry = std::chrono::milliseconds(10);

// Keeps a symbolic link (dotfile managers use them) by writing to its target.
std::optional<std::string> WriteTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    const std::unique_ptr<char, decltype(&std::free)> target(realpath(path.c_str(), nullptr), &std::free);
    if (!target) return std::nullopt;
    return std::string(target.get());
}

// Reads at most `limit` bytes; false on an error or when there are more.
bool ReadAtMost(int fd, std::size_t limit, std::string& content) {
    char buffer[16384];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0 && errno != EINTR) return false;
        if (count <= 0) continue;
        if (content.size() + static_cast<std::size_t>(count) > limit) return false;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

// The file is read-only for us when nobody may write it (the rule also
// holds for root) or when we may not.
bool IsWritable(const std::string& path, const struct stat& info) {
    return (info.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Owns a file descriptor; closing it also releases a flock held through it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

struct SmallFile {
    std::string content;
    mode_t mode = 0;
    bool writable = false;
};

// Opened without blocking (a FIFO or a device in its place must not hang
// the start) and read only when it is a small regular file.
std::optional<SmallFile> ReadSmallRegularFile(const std::string& path, std::size_t limit) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    struct stat info {};
    SmallFile file;
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > limit ||
        !ReadAtMost(fd.Get(), limit, file.content))
        return std::nullopt;
    file.mode = info.st_mode & 07777;
    file.writable = IsWritable(path, info);
    return file;
}

// None when the file exists but cannot be read or is not one we read: it
// must not be replaced.
std::optional<CurrentFile> ReadCurrent(const std::string& path) {
    std::optional<SmallFile> file = ReadSmallRegularFile(path, kMaxFileSize);
    if (file) return CurrentFile{true, file->writable, std::move(file->content), file->mode};
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT) return CurrentFile{};
    return std::nullopt;
}

// An exclusive flock on ".NAME.lock" beside `path`, the lock file left in
// place (removing it would let two programs lock different files).
FileDescriptor LockBeside(const std::string& path) {
    const std::filesystem::path file(path);
    std::string lockName = file.filename().string();
    lockName.insert(0, 1, '.');
    lockName += ".lock";
    const std::string lockPath = file.parent_path() / lockName;
    FileDescriptor fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    struct stat info {};
    if (!fd || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileDescriptor();
    const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
    while (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
            return FileDescriptor();
        std::this_thread::sleep_for(kLockRetry);
    }
    return fd;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = write(fd, data.data(), data.size());
        if (count < 0 && errno != EINTR) return false;
        if (count > 0) data.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool MakeParentDirectories(const std::string& path) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(parent, error);
    return !error && std::filesystem::is_directory(parent, error);
}

// A hidden temporary in the same directory, renamed over the file, so that
// the file is always either the old or the new content.
bool ReplaceFile(const std::string& path, std::string_view content, mode_t mode) {
    const std::filesystem::path target(path);
    std::string temporary = target.parent_path() / ".";
    temporary += target.filename().string();
    temporary += ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool written = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    written = written && rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) unlink(temporary.c_str());
    return written;
}

StepResult BringUpToDate(const FileEntry& entry) {
    const std::optional<std::string> target = WriteTarget(entry.path);
    if (!target) return StepResult::Failed;
    FileDescriptor lock;
    if (entry.shared && !(MakeParentDirectories(entry.path) && (lock = LockBeside(entry.path))))
        return StepResult::Failed;
    const std::optional<CurrentFile> current = ReadCurrent(*target);
    if (!current) return StepResult::Failed;
    const std::string wanted = entry.contentFor(current->content);
    if (current->exists && current->content == wanted) return StepResult::Unchanged;
    if (!current->writable) return StepResult::Failed;
    if (!MakeParentDirectories(*target) || !ReplaceFile(*target, wanted, current->mode)) return StepResult::Failed;
    return StepResult::Changed;
}

std::optional<std::string> FindOnPath(std::string_view tool) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        const std::size_t colon = std::min(dirs.find(':'), dirs.size());
        const std::string_view dir = dirs.substr(0, colon);
        dirs.remove_prefix(std::min(colon + 1, dirs.size()));
        if (dir.empty() || dir.front() != '/') continue;
        const std::string candidate = std::string(dir) + '/' + std::string(tool);
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> RefreshCommand(Refresh refresh, const XdgDirs& dirs) {
    switch (refresh) {
    case Refresh::MimeDatabase: return {"update-mime-database", dirs.dataHome + "/mime"};
    case Refresh::DesktopDatabase: return {"update-desktop-database", dirs.dataHome + "/applications"};
    case Refresh::Nothing: break;
    }
    return {};
}

bool AnyFileSays(const std::vector<std::string>& paths, bool (*says)(std::string_view)) {
    // The system's shared-mime-info globs are some hundred kilobytes.
    constexpr std::size_t kMaxCacheSize = std::size_t{16} << 20;
    return std::any_of(paths.begin(), paths.end(), [says](const std::string& path) {
        const std::optional<SmallFile> file = ReadSmallRegularFile(path, kMaxCacheSize);
        return file && says(file->content);
    });
}

DatabasesKnow WhatDatabasesKnow(const XdgDirs& dirs, const std::vector<std::string>& dataDirs) {
    std::vector<std::string> globs{dirs.dataHome + "/mime/globs2"};
    std::vector<std::string> caches{dirs.dataHome + "/applications/mimeinfo.cache"};
    for (const std::string& dir : dataDirs) {
        globs.push_back(dir + "/mime/globs2");
        caches.push_back(dir + "/applications/mimeinfo.cache");
    }
    return {AnyFileSays(globs, GlobsKnowOurType), AnyFileSays(caches, MimeInfoCacheNamesUs)};
}

void RefreshDatabase(Refresh refresh, const XdgDirs& dirs) {
    std::vector<std::string> command = RefreshCommand(refresh, dirs);
    if (command.empty()) return;
    const std::optional<std::string> tool = FindOnPath(command.front());
    if (!tool) return;
    command.front() = *tool;
    RunDetached(command);
}

// In the grandchild: only calls that are safe after fork() in a process
// that may have threads.
[[noreturn]] void ExecDetached(char* const* argv) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    close_range(STDERR_FILENO + 1, UINT_MAX, 0);
    execv(argv[0], argv);
    _exit(127);
}

}  // namespace

FilesOutcome WriteFreedesktopFiles(const std::vector<FileEntry>& entries) {
    FilesOutcome outcome;
    outcome.done = WriteUntilFirstFailure(entries, [&outcome](const FileEntry& entry) {
        const StepResult result = BringUpToDate(entry);
        if (result == StepResult::Changed && entry.refresh != Refresh::Nothing)
            outcome.refreshes.push_back(entry.refresh);
        return result != StepResult::Failed;
    });
    return outcome;
}

// Double fork: the intermediate child exits at once and is reaped here, the
// grandchild is adopted by init, so nothing waits for the tool to finish.
bool RunDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) ExecDetached(arguments.data());
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qob::association

void RegisterFileAssociation(const std::string& programPath) {
    using namespace qob::association;
    const std::optional<XdgDirs> dirs =
        XdgDirsFrom(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!dirs) return;
    const std::vector<FileEntry> entries = FreedesktopEntries(programPath, *dirs);
    const FilesOutcome outcome = WriteFreedesktopFiles(entries);
    const DatabasesKnow know = WhatDatabasesKnow(*dirs, XdgDataDirsFrom(std::getenv("XDG_DATA_DIRS")));
    for (const Refresh refresh : RefreshesToRun(entries, outcome, know)) RefreshDatabase(refresh, *dirs);
}
