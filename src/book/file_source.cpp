// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace qob {

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;
// Non-blocking, so that a FIFO is refused below instead of waiting for a
// writer; for a regular file it changes nothing.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

}  // namespace

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileSource::Open(const std::string& path) { return Adopt(::open(path.c_str(), kReadFlags)); }

bool FileSource::OpenInside(int directory, const std::string& name) {
    return Adopt(::openat(directory, name.c_str(), kReadFlags | O_NOFOLLOW));
}

bool FileSource::Adopt(int fd) {
    fd_ = fd;
    if (fd_ < 0) {
        error_ = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = std::error_code(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, std::generic_category());
        return false;
    }
    remaining_ = static_cast<std::uint64_t>(info.st_size);
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    return true;
}

std::span<std::uint8_t> FileSource::Borrow(std::size_t size) {
    if (bufferStart_ == bufferEnd_) Refill();
    const std::size_t piece = std::min(size, bufferEnd_ - bufferStart_);
    const std::span<std::uint8_t> bytes(buffer_.get() + bufferStart_, piece);
    bufferStart_ += piece;
    remaining_ -= piece;
    return bytes;
}

std::size_t FileSource::Read(void* out, std::size_t size) {
    auto* target = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < size) {
        // Large reads go straight to their place, not through the buffer.
        if (bufferStart_ == bufferEnd_ && size - done >= kBufferSize) {
            const std::size_t got = ReadDirect(target + done, size - done);
            if (got == 0) break;
            done += got;
            continue;
        }
        const auto piece = Borrow(size - done);
        if (piece.empty()) break;
        std::memcpy(target + done, piece.data(), piece.size());
        done += piece.size();
    }
    return done;
}

std::size_t FileSource::ReadFromFile(std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd_, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::size_t FileSource::ReadDirect(std::uint8_t* out, std::size_t size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, remaining_));
    const std::size_t got = ReadFromFile(out, wanted);
    remaining_ = got < wanted ? 0 : remaining_ - got;  // the file ended early or failed
    return got;
}

void FileSource::Refill() {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, remaining_));
    const std::size_t got = ReadFromFile(buffer_.get(), wanted);
    bufferStart_ = 0;
    bufferEnd_ = got;
    if (got < wanted) remaining_ = got;  // the file ended early or failed
}

namespace {

std::optional<std::string> ReadWhole(FileSource& source, bool opened, std::error_code& error) {
    if (!opened) {
        error = source.Error();
        return std::nullopt;
    }
    try {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(source.Remaining()));
        while (true) {
            const auto piece = source.Borrow(kReadPiece);
            if (piece.empty()) break;
            bytes.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        error = std::make_error_code(std::errc::not_enough_memory);
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path) {
    std::error_code ignored;
    return ReadRegularFile(path, ignored);
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::error_code& error) {
    FileSource source;
    const bool opened = source.Open(path);
    return ReadWhole(source, opened, error);
}

std::optional<std::string> ReadRegularFileInside(int directory, const std::string& name, std::error_code& error) {
    FileSource source;
    const bool opened = source.OpenInside(directory, name);
    return ReadWhole(source, opened, error);
}

}  // namespace qob
