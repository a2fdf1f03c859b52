// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "rc4.h"

namespace qob {

// Generates a long run of keystream on a thread of its own, a few pieces
// ahead of the caller, so that a huge field costs no more than generating
// its keystream while the caller reads and XORs.
class KeystreamAhead {
public:
    // Continues `state` for `size` bytes. Throws std::system_error when no
    // thread can be started.
    KeystreamAhead(const Rc4& state, std::size_t size);
    KeystreamAhead(const KeystreamAhead&) = delete;
    KeystreamAhead& operator=(const KeystreamAhead&) = delete;
    ~KeystreamAhead();

    // XORs the next `size` bytes from `in` into `out` (which may equal `in`).
    void Xor(std::uint8_t* out, const std::uint8_t* in, std::size_t size);

    // Whether a generator thread would run beside this one rather than
    // take turns with it.
    static bool Worthwhile();

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    static constexpr std::size_t kPieces = 4;

    void Produce();

    Rc4 generator_;
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> ring_;
    std::atomic<std::size_t> produced_{0};  // pieces
    std::atomic<std::size_t> consumed_{0};  // pieces
    std::atomic<bool> stop_{false};
    std::size_t position_ = 0;  // bytes XORed so far
    std::thread thread_;
};

// Every field of a book restarts RC4 from the same key, so all fields share
// one keystream. It is generated once, lazily, as far as the longest field
// so far, up to a cap; a longer field goes on from the RC4 state at the cap
// instead of caching more, so one huge article does not double the memory.
class SharedKeystream {
public:
    static constexpr std::size_t kDefaultCap = std::size_t{16} << 20;

    explicit SharedKeystream(std::string_view key, std::size_t cap = kDefaultCap);

    // Enciphers or deciphers one field, front to back, in pieces of any size.
    class Field {
    public:
        // XORs the next `size` bytes of the field from `in` into `out`;
        // `out` may equal `in`, other overlaps are not allowed.
        void Xor(std::uint8_t* out, const std::uint8_t* in, std::size_t size);

    private:
        friend class SharedKeystream;
        Field(const std::uint8_t* cached, std::size_t cachedSize, const Rc4* past, std::size_t pastSize);

        const std::uint8_t* cached_;
        std::size_t cachedSize_;
        std::size_t position_ = 0;
        // Only for a field longer than the cache: the rest of its keystream,
        // generated ahead on a thread when it is long, here otherwise.
        std::optional<Rc4> past_;
        std::unique_ptr<KeystreamAhead> ahead_;
    };

    // The keystream for a field of `size` bytes, starting at its first byte.
    Field Begin(std::size_t size);

    std::size_t CachedSize() const { return size_; }

private:
    void Extend(std::size_t size);

    std::size_t cap_;
    Rc4 generator_;  // always at the end of the cached bytes
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace qob
