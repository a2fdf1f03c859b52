// SPDX-License-Identifier: GPL-3.0-or-later
#include "rc4.h"

#include <bit>
#include <cstring>

namespace qob {

namespace {

constexpr std::uint32_t kBlock = 8;

// (a + b) mod 256 where a < 256: on x86-64 one add to the low byte, which
// leaves the upper bits zero, instead of an add and a mask.
inline std::size_t AddModulo256(std::size_t a, std::size_t b) {
#if defined(__GNUC__) && defined(__x86_64__)
    asm("addb %b1, %b0" : "+q"(a) : "q"(b));
    return a;
#else
    return (a + b) & 0xff;
#endif
}

}  // namespace

Rc4::Rc4(std::string_view key) {
    for (std::uint32_t n = 0; n < 256; ++n) s_[n] = n;
    if (key.empty()) return;  // RC4 needs a key; ours never is empty
    std::uint32_t j = 0;
    for (std::uint32_t n = 0; n < 256; ++n) {
        const std::uint32_t x = s_[n];
        j = (j + x + static_cast<std::uint8_t>(key[n % key.size()])) & 0xff;
        s_[n] = s_[j];
        s_[j] = x;
    }
}

void Rc4::Apply(std::uint8_t* data, std::size_t size) { Run<true>(data, size); }

void Rc4::Generate(std::uint8_t* out, std::size_t size) { Run<false>(out, size); }

std::uint8_t Rc4::Next() {
    i_ = (i_ + 1) & 0xff;
    const std::uint32_t x = s_[i_];
    j_ = (j_ + x) & 0xff;
    const std::uint32_t y = s_[j_];
    s_[j_] = x;
    s_[i_] = y;
    return static_cast<std::uint8_t>(s_[(x + y) & 0xff]);
}

// One byte at a time until the next i starts a block of eight, then whole
// blocks. A block loads its eight S[i] before any of its stores, so that no
// load waits for the store to S[j] before it; when j lands on an S[i] still
// ahead in the block (about one block in ten), the rest are loaded again.
template <bool kXor>
void Rc4::Run(std::uint8_t* data, std::size_t size) {
    std::size_t n = 0;
    auto put = [data](std::size_t at, std::uint8_t byte) {
        data[at] = kXor ? static_cast<std::uint8_t>(data[at] ^ byte) : byte;
    };
    for (; n < size && (i_ + 1) % kBlock != 0; ++n) put(n, Next());
    std::uint32_t* const s = s_;
    std::size_t base = (i_ + 1) & 0xff;  // a multiple of 8, so a block never wraps
    std::size_t j = j_;
    for (; n + kBlock <= size; n += kBlock) {
        std::uint32_t* const row = s + base;
        std::uint32_t x[kBlock];
#pragma GCC unroll 8
        for (std::uint32_t k = 0; k < kBlock; ++k) x[k] = row[k];
        std::uint64_t stream = 0;
        auto step = [s, row, &j, &stream](std::uint32_t k, std::size_t xk) {
            j = AddModulo256(j, xk);
            const std::size_t y = s[j];
            s[j] = static_cast<std::uint32_t>(xk);
            row[k] = static_cast<std::uint32_t>(y);
            stream |= std::uint64_t{s[AddModulo256(y, xk)]} << (8 * k);
        };
        std::uint32_t k = 0;
#pragma GCC unroll 8
        for (; k < kBlock; ++k) {
            step(k, x[k]);
            // j landed on an S[i] still ahead in this block: its loaded copy is stale.
            if (__builtin_expect(j - base - k - 1 < kBlock - 1 - k, 0)) {
                ++k;
                break;
            }
        }
        for (; k < kBlock; ++k) step(k, row[k]);
        base = (base + kBlock) & 0xff;
        if constexpr (std::endian::native == std::endian::big) stream = __builtin_bswap64(stream);
        if (kXor) {
            std::uint64_t bytes;
            std::memcpy(&bytes, data + n, sizeof bytes);
            stream ^= bytes;
        }
        std::memcpy(data + n, &stream, sizeof stream);
    }
    i_ = static_cast<std::uint32_t>((base + 0xff) & 0xff);
    j_ = static_cast<std::uint32_t>(j);
    for (; n < size; ++n) put(n, Next());
}

}  // namespace qob
