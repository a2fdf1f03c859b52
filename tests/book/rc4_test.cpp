// SPDX-License-Identifier: GPL-3.0-or-later
#include "rc4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qob {
namespace {

// Two lowercase hex digits per byte, high half first, so 0x9a becomes "9a" and 16 bytes give 32
// characters.
std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t n = 0; n < size; ++n) {
        hex += kDigits[bytes[n] >> 4];
        hex += kDigits[bytes[n] & 0xf];
    }
    return hex;
}

// Generates the first size bytes of a fresh cipher's stream for key.
std::vector<std::uint8_t> Keystream(std::string_view key, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    Rc4(key).Generate(bytes.data(), size);
    return bytes;
}

struct KeystreamVector {
    std::string key;
    std::size_t offset;
    std::string hex;  // 16 keystream bytes at `offset`
};

// RFC 6229, keys of 40 and 128 bits.
const std::string k40Bit = "\x01\x02\x03\x04\x05";
const std::string k128Bit = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10";
// The offsets check the very first bytes, the next block and bytes thousands of steps into the
// stream.
const KeystreamVector kRfc6229[] = {
    {k40Bit, 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {k40Bit, 16, "6982944f18fc82d589c403a47a0d0919"},
    {k40Bit, 240, "28cb1132c96ce286421dcaadb8b69eae"},
    {k40Bit, 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
    {k40Bit, 4080, "068326a2118416d21f9d04b2cd1ca050"},
    {k128Bit, 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {k128Bit, 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    {k128Bit, 240, "065902e4b620f6cc36c8589f66432f2b"},
    {k128Bit, 4080, "ff38265c1642c1abe8d3c2fe5e572bf8"},
};

TEST(Rc4, MatchesPublishedKeystream) {
    for (const auto& vector : kRfc6229) {
        // Generates offset + 16 bytes so the 16 at offset exist; for offset 4080 that is 4096
        // bytes.
        const auto stream = Keystream(vector.key, vector.offset + 16);
        EXPECT_EQ(Hex(stream.data() + vector.offset, 16), vector.hex)
            << "key of " << vector.key.size() << " bytes, offset " << vector.offset;
    }
}

TEST(Rc4, EnciphersPublishedPlaintexts) {
    struct Case {
        std::string key, plain, cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& c : cases) {
        std::string bytes = c.plain;
        auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
        // Apply XORs the stream into the bytes in place. A second fresh cipher with the same key
        // then restores the plaintext.
        Rc4(c.key).Apply(data, bytes.size());
        EXPECT_EQ(Hex(data, bytes.size()), c.cipherHex) << c.key;
        Rc4(c.key).Apply(data, bytes.size());
        EXPECT_EQ(bytes, c.plain) << "deciphering is the same operation";
    }
}

// The book keystream is generated piece by piece and continued past its
// cache, so a stream made in pieces must equal the published one.
TEST(Rc4, ContinuesAcrossCallsOfAnySize) {
    // Piece sizes that do and do not divide 4096, from single bytes up.
    for (std::size_t piece : {1, 3, 8, 15, 64, 1000}) {
        Rc4 cipher(k40Bit);
        std::vector<std::uint8_t> stream(4096);
        for (std::size_t done = 0; done < stream.size(); done += piece) {
            const std::size_t size = std::min(piece, stream.size() - done);
            // Pieces alternate between Generate and Apply over zero bytes, e.g. with piece 3,
            // bytes 0 to 2 are generated and 3 to 5 applied. Both must advance the same stream by
            // the same amount.
            if ((done / piece) % 2 == 0) {
                cipher.Generate(stream.data() + done, size);
            } else {
                cipher.Apply(stream.data() + done, size);  // over zero bytes
            }
        }
        // Bytes 4080 to 4095 must match the k40Bit row at offset 4080 in kRfc6229.
        EXPECT_EQ(Hex(stream.data() + 4080, 16), "068326a2118416d21f9d04b2cd1ca050") << piece;
    }
}

// The textbook algorithm, one byte at a time: the fast loop must give the
// same stream for every key, also where j lands on an S[i] it loaded early.
std::vector<std::uint8_t> TextbookKeystream(std::string_view key, std::size_t size) {
    // Key scheduling: the identity permutation, with each position swapped with one chosen from
    // the key and the running j.
    std::uint8_t s[256];
    for (int n = 0; n < 256; ++n) s[n] = static_cast<std::uint8_t>(n);
    for (std::size_t n = 0, j = 0; n < 256; ++n) {
        // The key repeats every key.size() bytes. An empty key would divide by zero, so every key
        // passed in must have at least one byte.
        j = (j + s[n] + static_cast<std::uint8_t>(key[n % key.size()])) & 0xff;
        std::swap(s[n], s[j]);
    }
    std::vector<std::uint8_t> stream(size);
    // One output byte per step: i moves by 1, j by S[i], the two swap, and the byte is S[S[i] +
    // S[j]], all modulo 256.
    for (std::size_t n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        stream[n] = s[(s[i] + s[j]) & 0xff];
    }
    return stream;
}

TEST(Rc4, MatchesTheTextbookLoopOverLongStreams) {
    // Each key's first 1 MiB of stream is compared byte for byte.
    for (const std::string key : {"123456789", "-2147483648", "0", "987654321"}) {
        EXPECT_EQ(Keystream(key, 1 << 20), TextbookKeystream(key, 1 << 20)) << key;
    }
}

}  // namespace
}  // namespace qob
