// SPDX-License-Identifier: GPL-3.0-or-later
#include "keystream.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cstring>
#include <system_error>

namespace qob {

namespace {

// Fixed-size blocks let the compiler vectorise without a cost model that
// allows runtime trip counts; the tail is at most one block.
constexpr std::size_t kXorBlock = 64;

void XorBytes(std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* __restrict key,
              std::size_t size) {
    std::size_t done = 0;
    // For example, 150 bytes take two 64-byte blocks and then a 22-byte tail.
    for (; done + kXorBlock <= size; done += kXorBlock) {
        std::uint8_t block[kXorBlock];
        // The block copy keeps `out == in` correct, since only the key is marked __restrict.
        std::memcpy(block, in + done, kXorBlock);
        for (std::size_t n = 0; n < kXorBlock; ++n) block[n] ^= key[done + n];
        std::memcpy(out + done, block, kXorBlock);
    }
    for (; done < size; ++done) out[done] = in[done] ^ key[done];
}

// Below this a thread costs more to start than it saves.
constexpr std::size_t kLeastAhead = std::size_t{8} << 20;

}  // namespace

KeystreamAhead::KeystreamAhead(const Rc4& state, std::size_t size)
    : generator_(state), size_(size), ring_(std::make_unique_for_overwrite<std::uint8_t[]>(kPiece * kPieces)) {
    thread_ = std::thread([this] { Produce(); });
}

KeystreamAhead::~KeystreamAhead() {
    stop_.store(true);
    // The extra kPieces makes `piece >= seen + kPieces` false, so Produce leaves its wait, sees
    // stop_, and returns before the join.
    consumed_.fetch_add(kPieces);  // wakes a generator waiting for room
    consumed_.notify_one();
    thread_.join();
}

bool KeystreamAhead::Worthwhile() {
#if defined(__linux__)
    cpu_set_t cpus;
    // This counts the CPUs this process may run on; hardware_concurrency is used only if that
    // query fails.
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return CPU_COUNT(&cpus) > 1;
#endif
    return std::thread::hardware_concurrency() > 1;
}

void KeystreamAhead::Produce() {
    for (std::size_t piece = 0; piece * kPiece < size_; ++piece) {
        // Piece p reuses the slot of piece p - kPieces, so it waits until that one is consumed;
        // with 4 slots, piece 4 needs consumed_ of at least 1.
        for (std::size_t seen = consumed_.load(); piece >= seen + kPieces; seen = consumed_.load()) {
            consumed_.wait(seen);
        }
        if (stop_.load()) return;
        // The last piece is shorter: size_ minus the bytes already generated.
        generator_.Generate(ring_.get() + (piece % kPieces) * kPiece, std::min(kPiece, size_ - piece * kPiece));
        // Stored only after the bytes are written, so a reader that sees the count also sees the
        // bytes.
        produced_.store(piece + 1);
        produced_.notify_one();
    }
}

void KeystreamAhead::Xor(std::uint8_t* out, const std::uint8_t* in, std::size_t size) {
    while (size > 0) {
        const std::size_t piece = position_ / kPiece;
        for (std::size_t ready = produced_.load(); ready <= piece; ready = produced_.load()) produced_.wait(ready);
        const std::size_t offset = position_ % kPiece;
        // A take never crosses the end of a piece, so each XorBytes call reads one slot only.
        const std::size_t take = std::min(size, kPiece - offset);
        XorBytes(out, in, ring_.get() + (piece % kPieces) * kPiece + offset, take);
        position_ += take;
        out += take;
        in += take;
        size -= take;
        // A piece is released only after its last byte is used; a partly read piece stays held.
        if (position_ % kPiece == 0) {
            consumed_.store(piece + 1);
            consumed_.notify_one();
        }
    }
}

SharedKeystream::SharedKeystream(std::string_view key, std::size_t cap)
    : cap_(cap), generator_(key) {}

SharedKeystream::Field SharedKeystream::Begin(std::size_t size) {
    Extend(std::min(size, cap_));
    // The field gets all cached bytes, which may exceed `size` when an earlier field was longer.
    // It gets a generator only for bytes past the cache. Example: with a 16 MiB cap and a 20 MiB
    // field, 4 MiB continue from generator_. The field points into bytes_, which a later growing
    // Begin replaces.
    return Field(bytes_.get(), size_, size > size_ ? &generator_ : nullptr, size > size_ ? size - size_ : 0);
}

void SharedKeystream::Extend(std::size_t size) {
    if (size <= size_) return;
    if (size > capacity_) {
        // Grow geometrically so that slowly lengthening fields stay linear,
        // but never past the cap.
        const std::size_t capacity = std::min(std::max(size, capacity_ * 2), cap_);
        auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }
    // Only the new part is generated, continuing from the end of the cache.
    generator_.Generate(bytes_.get() + size_, size - size_);
    size_ = size;
}

SharedKeystream::Field::Field(const std::uint8_t* cached, std::size_t cachedSize, const Rc4* past,
                              std::size_t pastSize)
    : cached_(cached), cachedSize_(cachedSize) {
    if (past == nullptr) return;
    if (pastSize >= kLeastAhead && KeystreamAhead::Worthwhile()) {
        try {
            ahead_ = std::make_unique<KeystreamAhead>(*past, pastSize);
            return;
        } catch (const std::system_error&) {
            // No thread to be had: generate here instead.
        }
    }
    // A copy, so the shared generator_ stays at the end of the cache.
    past_.emplace(*past);
}

void SharedKeystream::Field::Xor(std::uint8_t* out, const std::uint8_t* in, std::size_t size) {
    if (position_ < cachedSize_) {
        const std::size_t fromCache = std::min(size, cachedSize_ - position_);
        XorBytes(out, in, cached_ + position_, fromCache);
        position_ += fromCache;
        out += fromCache;
        in += fromCache;
        size -= fromCache;
    }
    if (size == 0) return;
    // Advanced past the cache before the work, since only the cache comparison reads it.
    position_ += size;
    if (ahead_) {
        ahead_->Xor(out, in, size);
        return;
    }
    // Apply works in place, so the input is copied to out first.
    if (out != in) std::memmove(out, in, size);
    past_->Apply(out, size);
}

}  // namespace qob
