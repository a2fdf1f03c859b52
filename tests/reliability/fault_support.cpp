// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace qob::reliability {

namespace fs = std::filesystem;

namespace {

// Suffix that marks a writer's file in progress; it is used both to spot a write under way and to
// judge what a killed writer left behind.
constexpr std::string_view kTemporarySuffix = ".tmp";
// A writer that is never seen mid-write fails the test instead of hanging it.
constexpr auto kWatchLimit = std::chrono::seconds(60);
// Polling stays short so that a writer is seen while its temporary file is still growing, before
// it can finish and rename it.
constexpr auto kWatchInterval = std::chrono::microseconds(200);

// The size check comes first because the subtraction would wrap around for a text shorter than
// `end`.
bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A directory that does not exist yet makes the iterator set `error` and yields no entries, so the
// answer is false and the caller keeps polling. A failing file_size returns the largest value,
// which passes `>= bytes`; the `!error` test after it rejects that entry.
bool TemporaryFileHolds(const fs::path& dir, std::uintmax_t bytes) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (EndsWith(name, kTemporarySuffix) && entry.file_size(error) >= bytes && !error) return true;
    }
    return false;
}

}  // namespace

// The value is cast to unsigned first so the shifts are defined for negatives: -1 gives four 0xFF
// bytes, and 1 gives 01 00 00 00, lowest byte first.
std::string Le32(std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
            static_cast<char>(bits >> 24)};
}

// Writes 15 bytes: "qob" (3), a count of 1 (4), the number kept where the tool tests' Header puts
// the key (4), and the claimed title length (4). The file holds no title bytes at all.
void WriteBookClaiming(const fs::path& path, std::int32_t claimed, std::uintmax_t fileSize) {
    {
        // The inner scope closes the stream before file_size below, so the 15 bytes are flushed
        // and counted.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "qob" << Le32(1) << Le32(123456789) << Le32(claimed);
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    // Only grows the file: a fileSize below 15 leaves it at 15. The added bytes are zeros that
    // resize_file does not write out.
    if (fileSize > fs::file_size(path)) fs::resize_file(path, fileSize);
}

// A failed fork counts as false. The child ends with _exit, so the copied test process runs no
// exit handlers or static destructors. Only exit status 0 counts: a signal fails WIFEXITED.
bool SucceedsInChild(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The helper at QOB_PEAK_MEMORY_PATH gets `program` as its first argument and runs argv+1, so
// `program` sees its usual argv. The helper's stdout goes into the pipe and carries its one
// "STATUS PEAK_KIB" line.
MeasuredRun RunMeasured(const std::string& program, const std::vector<std::string>& args) {
    // report[0] is the read end and report[1] the write end.
    int report[2];
    if (::pipe(report) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(report[1], STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(QOB_PEAK_MEMORY_PATH), const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(QOB_PEAK_MEMORY_PATH, argv.data());
        ::_exit(127);
    }
    ::close(report[1]);
    // The read loop ends at EOF only because the parent has already closed its own write end. EOF
    // then comes when the helper exits.
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    MeasuredRun run;
    // Both numbers must parse, or the result is the default pair of -1. A helper whose exec failed
    // prints nothing before _exit(127), so it gives {-1, -1}.
    if (std::sscanf(text.c_str(), "%d %ld", &run.status, &run.peakKiB) != 2) return {};
    return run;
}

// Polls the running child with WNOHANG. Each round checks `dir` for a temporary file that has
// reached `bytes`.
bool KillMidWrite(const fs::path& dir, std::uintmax_t bytes, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        work();
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + kWatchLimit;
    int status = 0;
    // waitpid returns 0 while the child runs. Once the child exits on its own it returns the pid,
    // the loop ends, and the result is false.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // The deadline reuses the kill path, so a child that hangs is reaped and never left
        // behind.
        if (TemporaryFileHolds(dir, bytes) || std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // True only for our own SIGKILL sent before the deadline. A kill sent because time ran
            // out returns false.
            return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL &&
                   std::chrono::steady_clock::now() <= deadline;
        }
        std::this_thread::sleep_for(kWatchInterval);
    }
    return false;  // it finished before it could be caught writing
}

// This iterator has no error_code, so a missing `dir` throws filesystem_error. The names come back
// in the directory's own order.
std::vector<std::string> Leftovers(const fs::path& dir, const std::string& kept) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != kept) names.push_back(name);
    }
    return names;
}

// A leading dot makes the name hidden, and the suffix keeps "*.qob" and "*.txt" from matching it.
// ".target.tmp" passes; "target.tmp" and ".target" do not.
bool IsHiddenTemporary(const std::string& name) { return name.front() == '.' && EndsWith(name, kTemporarySuffix); }

}  // namespace qob::reliability
