// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "book_file.h"

namespace qob {

// Replaces a file without ever destroying it or showing it to others: the
// bytes go to a new file beside the target that only we may open, and only
// when every write, the flush to disk and the close have succeeded is it
// given the target's owner and permission bits and renamed over the target.
// Anything less leaves the target exactly as it was and removes the new
// file. Everything happens relative to descriptors of the directories, so
// nobody can swap a directory or a link in between. A symlinked target stays
// a link and the file it points to is replaced, unless the link is one that
// the kernel's protected_symlinks rule would not follow (planted in a
// sticky, world-writable directory by someone else).
//
// Given a descriptor instead of a path (standard output), the bytes go
// straight to it; there is nothing to replace.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& target) : SafeFileWriter(WriteTarget{target}) {}
    explicit SafeFileWriter(const WriteTarget& target);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();

    // False when the target cannot be replaced (a directory, a missing
    // directory, a read-only file, a link we must not follow) or the new file
    // cannot be made; Error() says why.
    bool IsOpen() const { return fd_ >= 0; }

    void Append(const void* data, std::size_t size) {
        AppendThrough(static_cast<const std::uint8_t*>(data), size,
                      [](std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
                          std::memcpy(out, in, n);
                      });
    }

    // Copies `size` bytes into the write buffer through
    // `transform(out, in, n)`, piece by piece, so that an enciphered copy
    // never needs more than the buffer.
    template <class Transform>
    void AppendThrough(const std::uint8_t* data, std::size_t size, Transform&& transform) {
        while (size > 0 && healthy_) {
            if (used_ == kBufferSize) Flush();
            const std::size_t piece = std::min(size, kBufferSize - used_);
            transform(buffer_.get() + used_, data, piece);
            used_ += piece;
            data += piece;
            size -= piece;
        }
    }

    // True when the target now holds exactly the appended bytes. Failed
    // writes are remembered and reported here.
    bool Commit();

    // Why opening or committing failed, as the system's error.
    std::error_code Error() const { return error_; }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    bool PrepareTarget(const std::string& target);
    bool CreateTemporary();
    void Flush();
    bool Finish();
    bool Replace();
    void Discard();
    void Fail(int error);

    int directory_ = -1;
    std::string name_;
    std::string temporary_;
    mode_t permissions_ = 0;
    bool keepsOwner_ = false;
    uid_t owner_ = 0;
    gid_t group_ = 0;

    int fd_ = -1;
    bool ownsDescriptor_ = true;
    bool healthy_ = false;
    std::error_code error_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace qob
