// SPDX-License-Identifier: GPL-3.0-or-later
#include "qob_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

namespace qob::test {

namespace fs = std::filesystem;

namespace {

// The child wrote through the same open file description, which leaves its offset at the end of
// the output, so reading starts by seeking back to the start; it then reads until end of file or
// an error.
std::string ReadAllFrom(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// The file is unlinked as soon as it exists, so it disappears when the last descriptor closes,
// while the descriptor stays usable for the child to write and the parent to read.
int CaptureFile() {
    char name[] = "/tmp/qob-capture-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot create a capture file");
    ::unlink(name);
    return fd;
}

// A pseudo-terminal in raw mode, so that its bytes come out as written;
// the master side, and the slave's path in `slave`.
int OpenRawTerminal(std::string& slave) {
    // posix_openpt, grantpt and unlockpt must all succeed before the slave can be opened; the
    // slave is opened here only to set raw mode and is then closed, and its path goes back through
    // slave so the caller can open it for the child.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    slave = ::ptsname(master);
    const int slaveFd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios mode {};
    ::tcgetattr(slaveFd, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slaveFd, TCSANOW, &mode);
    ::close(slaveFd);
    return master;
}

// Everything the terminal shows until its last writer is gone.
std::string ReadTerminal(int master) {
    std::string bytes;
    char buffer[4096];
    // Reading the master stops once read returns zero or fails, which happens when no slave
    // descriptor remains open; the parent must close its own copy of the slave first or this loop
    // would not end.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// Runs in the forked child and never returns: optional file paths replace the captured standard
// output and input, a negative inFd leaves the parent's standard input in place, and execv
// replaces the process.
[[noreturn]] void ExecQob(const std::vector<std::string>& args, const RunOptions& options, int inFd, int outFd,
                          int errFd) {
    if (!options.stdoutPath.empty()) outFd = ::open(options.stdoutPath.c_str(), O_WRONLY);
    if (!options.stdinPath.empty()) inFd = ::open(options.stdinPath.c_str(), O_RDONLY);
    if (inFd >= 0) ::dup2(inFd, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    if (options.fileSizeLimit) {
        // Ignored, the signal turns an oversized write into a plain error.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are both set to the requested size, so a write that would grow any
        // file past it, such as 4096 bytes, fails.
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // execv takes non-const char pointers; the strings in args outlive the call, and the tool path
    // is also passed as the program name. If execv returns, _exit(127) ends the child without
    // running the parent's exit handlers, and the test sees status 127.
    std::vector<char*> argv{const_cast<char*>(QOB_TOOL_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(QOB_TOOL_PATH, argv.data());
    ::_exit(127);
}

// Writes until all bytes are sent or a write fails, as when the child has closed its end of the
// pipe, then closes the pipe so the child reads end of file.
void Feed(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

// The pipe and output files are made before fork so the child inherits them; the parent feeds
// input, then drains a terminal before waiting, since a child writing to a full terminal would
// block and waitpid would never return; captured files are read only after the child has exited.
QobRun RunQob(const std::vector<std::string>& args, const RunOptions& options) {
    int input[2] = {-1, -1};
    if (options.stdinPipe && ::pipe(input) != 0) throw std::runtime_error("cannot make a pipe");
    std::string terminalPath;
    const int terminal = options.stdoutTerminal ? OpenRawTerminal(terminalPath) : -1;
    const int outFd = options.stdoutTerminal ? ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY) : CaptureFile();
    const int errFd = CaptureFile();
    const pid_t child = ::fork();
    if (child == 0) {
        // The child drops the pipe's write end so that it sees end of file once the parent's Feed
        // closes it.
        if (input[1] >= 0) ::close(input[1]);
        ExecQob(args, options, input[0], outFd, errFd);
    }
    if (input[0] >= 0) {
        ::close(input[0]);
        // A child that stops reading early must not leave us stuck here.
        std::signal(SIGPIPE, SIG_IGN);
        Feed(input[1], *options.stdinPipe);
    }
    QobRun run;
    if (options.stdoutTerminal) {
        ::close(outFd);
        run.out = ReadTerminal(terminal);
        ::close(terminal);
    }
    int wait = 0;
    ::waitpid(child, &wait, 0);
    // A child killed by SIGKILL gives -9, kept apart from exit statuses, which are never negative.
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -WTERMSIG(wait);
    if (!options.stdoutTerminal) {
        run.out = ReadAllFrom(outFd);
        ::close(outFd);
    }
    run.err = ReadAllFrom(errFd);
    ::close(errFd);
    return run;
}

// mkdtemp replaces the X's in place to give a unique directory; failing to create it throws.
TempDir::TempDir() {
    char name[] = "/tmp/qob-cli-test-XXXXXX";
    if (!::mkdtemp(name)) throw std::runtime_error("cannot create a temporary directory");
    path_ = name;
}

TempDir::~TempDir() {
    // Errors are ignored so the destructor never throws.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

ArticleList MakeList(const std::vector<Article>& articles) {
    ArticleList list;
    for (const Article& article : articles) list.Append(article);
    return list;
}

// An ASSERT in a helper only returns from the helper, so the calling test goes on after a failed
// write; gtest still records the failure.
void WriteTestBook(const std::string& path, const ArticleList& articles, BookKey key) {
    ASSERT_EQ(WriteBookWithKey(path, articles, key), WriteOutcome::Ok) << path;
}

// A file that cannot be opened yields an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Truncates any existing file; a failed open or write is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> EntryNames(const fs::path& dir) {
    std::vector<std::string> names;
    // The directory_iterator constructor throws if dir cannot be opened; the sort makes the result
    // independent of the file system's listing order.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t LineCount(const std::string& text) {
    // Counts line feeds only, so a message with no final line feed counts as zero lines; tests
    // expect 1 for a single terminated line.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace qob::test
