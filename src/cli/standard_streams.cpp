// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_streams.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace qob::cli {

namespace {

// Chunk size for copying standard input, 1 MiB; the buffer is allocated once per spool and reused
// for every read.
constexpr std::size_t kCopyPiece = 1 << 20;

std::error_code LastError() { return {errno, std::generic_category()}; }

// A write may take fewer bytes than asked, so the loop advances past what was taken; it retries on
// EINTR and gives up on an error or a write that takes nothing.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies all of standard input into an anonymous file in memory; its
// descriptor, or -1 with the reason.
int SpoolStandardInput(std::error_code& error) {
    const int spool = ::memfd_create("qob-standard-input", MFD_CLOEXEC);
    if (spool < 0) {
        error = LastError();
        return -1;
    }
    // The buffer is left uninitialised, since only the bytes each read fills are ever written on.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyPiece);
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.get(), kCopyPiece);
        if (n < 0 && errno == EINTR) continue;
        // End of input: the descriptor stays open and is never closed, so its /proc path stays
        // valid.
        if (n == 0) return spool;
        if (n < 0 || !WriteAll(spool, buffer.get(), static_cast<std::size_t>(n))) {
            error = LastError();
            ::close(spool);
            return -1;
        }
    }
}

std::optional<std::string> StandardInputPath(std::error_code& error) {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) {
        error = LastError();
        return std::nullopt;
    }
    // A regular file can be opened again through /dev/stdin, so no copy is made.
    if (S_ISREG(info.st_mode)) return "/dev/stdin";
    // Made once and kept open to the end: standard input can be read once.
    static std::error_code spoolError;
    // The static is initialised once, so every later "-" operand shares one spool, and a failed
    // spool fails every later call with the same error.
    static const int spool = SpoolStandardInput(spoolError);
    if (spool < 0) {
        error = spoolError;
        return std::nullopt;
    }
    // For example, spool descriptor 3 gives "/proc/self/fd/3".
    return "/proc/self/fd/" + std::to_string(spool);
}

}  // namespace

bool IsStandardStream(const std::string& operand) { return operand == "-"; }

std::string InputName(const std::string& operand) {
    return IsStandardStream(operand) ? "standard input" : operand;
}

std::string OutputName(const std::string& operand) {
    return IsStandardStream(operand) ? "standard output" : operand;
}

std::optional<std::string> ReadablePath(const std::string& operand, std::error_code& error) {
    if (!IsStandardStream(operand)) return operand;
    return StandardInputPath(error);
}

WriteTarget WriteTargetFor(const std::string& operand) {
    // Standard output is named by its descriptor instead of a path.
    if (IsStandardStream(operand)) return {{}, STDOUT_FILENO};
    return {operand};
}

bool IsTerminalOutput(const std::string& operand) { return IsStandardStream(operand) && ::isatty(STDOUT_FILENO); }

}  // namespace qob::cli
