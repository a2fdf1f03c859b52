// SPDX-License-Identifier: GPL-3.0-or-later
#include "wide_text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace qob {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

// GB18030 code ranges. Four-byte codes are b1 b2 b3 b4 with b1, b3 in
// 0x81..0xFE and b2, b4 in 0x30..0x39; they are counted in one linear
// sequence, the Basic Multilingual Plane from 0x81308130, the other planes
// from 0x90308130, code point by code point.
constexpr unsigned char kLeadFirst = 0x81;
constexpr unsigned char kLeadLast = 0xFE;
constexpr unsigned char kDigitFirst = 0x30;
constexpr unsigned char kDigitLast = 0x39;
constexpr unsigned char kPlaneLeadFirst = 0x90;
constexpr std::size_t kFourByteBmpCodes = 4 * 10 * 126 * 10;  // leads 0x81..0x84
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// A table entry: the code point in the low 21 bits, and flags.
constexpr std::uint32_t kCodePointBits = 0x1FFFFF;
constexpr std::uint32_t kValid = 1u << 24;
constexpr std::uint32_t kInexact = 1u << 25;  // stores back as other bytes

// Characters that text editors replace when they give their text out
// (paragraph and line separators, frame marks, the no-break space).
bool EditorsChange(char32_t unit) {
    return unit == 0x00A0 || unit == kLineSeparator || unit == kParagraphSeparator || unit == 0xFDD0 ||
           unit == 0xFDD1;
}

bool IsDigit(unsigned char byte) { return byte >= kDigitFirst && byte <= kDigitLast; }
bool IsLead(unsigned char byte) { return byte >= kLeadFirst && byte <= kLeadLast; }

std::size_t FourByteIndex(const unsigned char* code, unsigned char firstLead) {
    return ((static_cast<std::size_t>(code[0] - firstLead) * 10 + (code[1] - kDigitFirst)) * 126 +
            (code[2] - kLeadFirst)) * 10 + (code[3] - kDigitFirst);
}

// Bytes of one code packed big-endian; their count follows from the value,
// since multi-byte codes start at 0x81.
std::uint32_t Pack(const unsigned char* code, std::size_t size) {
    std::uint32_t packed = 0;
    for (std::size_t i = 0; i < size; ++i) packed = (packed << 8) | code[i];
    return packed;
}

void AppendPacked(std::string& out, std::uint32_t packed) {
    if (packed > 0xFFFF) {
        out += static_cast<char>(packed >> 24);
        out += static_cast<char>(packed >> 16);
    }
    if (packed > 0xFF) out += static_cast<char>(packed >> 8);
    out += static_cast<char>(packed);
}

class SystemConverter {
public:
    SystemConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    SystemConverter(const SystemConverter&) = delete;
    SystemConverter& operator=(const SystemConverter&) = delete;
    ~SystemConverter() {
        if (Usable()) iconv_close(cd_);
    }

    // The output of converting exactly `input`, or empty if the system
    // refuses any of it.
    std::string Whole(const void* input, std::size_t size) {
        if (!Usable()) return {};
        char buffer[16];
        char* in = static_cast<char*>(const_cast<void*>(input));  // iconv does not write through it
        char* out = buffer;
        std::size_t inLeft = size;
        std::size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return {};
        return std::string(buffer, static_cast<std::size_t>(out - buffer));
    }

private:
    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

struct Tables {
    std::array<std::uint32_t, 256> single{};                 // bytes 0x80..0xFF alone
    std::vector<std::uint32_t> twoByte = std::vector<std::uint32_t>(126 * 256);  // [lead - 0x81][trail]
    std::vector<std::uint32_t> fourByte = std::vector<std::uint32_t>(kFourByteBmpCodes);
    std::vector<std::uint32_t> store = std::vector<std::uint32_t>(0x10000);  // packed code of a unit, 0: none
    // The few characters beyond the BMP that have a code of their own
    // instead of the linear four-byte one (some two-byte codes), in order.
    std::vector<std::pair<char32_t, std::uint32_t>> storeAbove;
};

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

char32_t FromSurrogates(char32_t high, char32_t low) { return kFirstSupplementary + ((high - 0xD800) << 10) + (low - 0xDC00); }

// The linear four-byte code of a character beyond the BMP.
std::uint32_t LinearCode(char32_t code) {
    std::uint32_t linear = code - kFirstSupplementary;
    const std::uint32_t b4 = kDigitFirst + linear % 10;
    linear /= 10;
    const std::uint32_t b3 = kLeadFirst + linear % 126;
    linear /= 126;
    const std::uint32_t b2 = kDigitFirst + linear % 10;
    const std::uint32_t b1 = kPlaneLeadFirst + linear / 10;
    return (b1 << 24) | (b2 << 16) | (b3 << 8) | b4;
}

std::uint32_t StoredCode(const Tables& tables, char32_t code) {
    if (code < kFirstSupplementary) return tables.store[code];
    const auto found = std::lower_bound(tables.storeAbove.begin(), tables.storeAbove.end(),
                                        std::pair<char32_t, std::uint32_t>(code, 0));
    return found != tables.storeAbove.end() && found->first == code ? found->second : LinearCode(code);
}

// The one character of the system's decoding of `code`, as a table entry
// without flags; 0 when it is not exactly one character.
std::uint32_t Decoded(SystemConverter& decoder, const unsigned char* code, std::size_t size) {
    const std::string utf16 = decoder.Whole(code, size);
    const auto unit = [&utf16](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                     (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
    };
    if (utf16.size() == 2 && !IsHighSurrogate(unit(0)) && !IsLowSurrogate(unit(0))) return kValid | unit(0);
    if (utf16.size() == 4 && IsHighSurrogate(unit(0)) && IsLowSurrogate(unit(1))) {
        return kValid | FromSurrogates(unit(0), unit(1));
    }
    return 0;
}

// Records how the system stores a character beyond the BMP that a short
// code gave, when that is not the linear code.
void NoteStoreAbove(Tables& tables, SystemConverter& encoder, std::uint32_t entry) {
    const char32_t code = entry & kCodePointBits;
    if (entry == 0 || code < kFirstSupplementary) return;
    const char32_t offset = code - kFirstSupplementary;
    const unsigned char utf16[4] = {static_cast<unsigned char>(0xD800 + (offset >> 10)),
                                    static_cast<unsigned char>((0xD800 + (offset >> 10)) >> 8),
                                    static_cast<unsigned char>(0xDC00 + (offset & 0x3FF)),
                                    static_cast<unsigned char>((0xDC00 + (offset & 0x3FF)) >> 8)};
    const std::string stored = encoder.Whole(utf16, 4);
    if (stored.empty() || stored.size() > 4) return;
    const std::uint32_t packed = Pack(reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
    if (packed != LinearCode(code)) tables.storeAbove.emplace_back(code, packed);
}

void FillStore(Tables& tables, SystemConverter& encoder) {
    for (std::uint32_t unit = 0x80; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const unsigned char utf16[2] = {static_cast<unsigned char>(unit), static_cast<unsigned char>(unit >> 8)};
        const std::string code = encoder.Whole(utf16, 2);
        if (!code.empty() && code.size() <= 4) {
            tables.store[unit] = Pack(reinterpret_cast<const unsigned char*>(code.data()), code.size());
        }
    }
}

// Marks the entries whose character does not store back as their own code.
void MarkInexact(const Tables& tables, std::uint32_t& entry, const unsigned char* code, std::size_t size) {
    if (entry == 0) return;
    const char32_t character = entry & kCodePointBits;
    if (EditorsChange(character) || StoredCode(tables, character) != Pack(code, size)) entry |= kInexact;
}

// Each entry is filled by `decode(entry, code, size)`, then marked.
template <typename Decode>
void ForEachShortCode(Tables& tables, Decode decode) {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const unsigned char code[1] = {static_cast<unsigned char>(byte)};
        decode(tables.single[byte], code, 1);
    }
    for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            if (IsDigit(static_cast<unsigned char>(trail))) continue;
            const unsigned char code[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            decode(tables.twoByte[(lead - kLeadFirst) * 256 + trail], code, 2);
        }
    }
    for (std::size_t index = 0; index < kFourByteBmpCodes; ++index) {
        const unsigned char code[4] = {static_cast<unsigned char>(kLeadFirst + index / 12600),
                                       static_cast<unsigned char>(kDigitFirst + index / 1260 % 10),
                                       static_cast<unsigned char>(kLeadFirst + index / 10 % 126),
                                       static_cast<unsigned char>(kDigitFirst + index % 10)};
        decode(tables.fourByte[index], code, 4);
    }
}

Tables BuildTables() {
    Tables tables;
    SystemConverter encoder("GB18030", "UTF-16LE");
    SystemConverter decoder("UTF-16LE", "GB18030");
    FillStore(tables, encoder);
    ForEachShortCode(tables, [&](std::uint32_t& entry, const unsigned char* code, std::size_t size) {
        entry = Decoded(decoder, code, size);
        NoteStoreAbove(tables, encoder, entry);
    });
    std::sort(tables.storeAbove.begin(), tables.storeAbove.end());
    ForEachShortCode(tables, [&](std::uint32_t& entry, const unsigned char* code, std::size_t size) {
        MarkInexact(tables, entry, code, size);
    });
    return tables;
}

const Tables& TheTables() {
    static const Tables tables = BuildTables();
    return tables;
}

// One character of a book text as the walk below finds it.
struct Character {
    enum Kind { Plain, Break, Invalid } kind;
    char32_t code;     // for Plain
    std::size_t size;  // bytes it takes
    bool exact;
};

// A four-byte code at `p` (four bytes available, the second a digit).
Character FourByteCharacter(const Tables& tables, const unsigned char* p) {
    constexpr Character invalid{Character::Invalid, kReplacement, 1, false};
    if (!IsLead(p[2]) || !IsDigit(p[3])) return invalid;
    if (p[0] < kPlaneLeadFirst) {
        const std::size_t index = FourByteIndex(p, kLeadFirst);
        if (index >= kFourByteBmpCodes || tables.fourByte[index] == 0) return invalid;
        const std::uint32_t entry = tables.fourByte[index];
        return {Character::Plain, entry & kCodePointBits, 4, (entry & kInexact) == 0};
    }
    const char32_t code = kFirstSupplementary + static_cast<char32_t>(FourByteIndex(p, kPlaneLeadFirst));
    if (code > kLastCodePoint) return invalid;
    return {Character::Plain, code, 4, true};
}

Character NextCharacter(const Tables& tables, const unsigned char* p, const unsigned char* end) {
    const unsigned char byte = *p;
    if (byte == '\r' || byte == '\n') {
        const bool pair = byte == '\r' && end - p > 1 && p[1] == '\n';
        return {Character::Break, byte, pair ? 2u : 1u, pair};
    }
    if (byte < 0x80) return {Character::Plain, byte, 1, true};
    std::uint32_t entry = tables.single[byte];
    std::size_t size = 1;
    if (IsLead(byte) && end - p > 1) {
        if (IsDigit(p[1])) {
            if (end - p > 3) return FourByteCharacter(tables, p);
            entry = 0;
        } else {
            entry = tables.twoByte[(byte - kLeadFirst) * 256 + p[1]];
            size = 2;
        }
    }
    if (entry == 0) return {Character::Invalid, kReplacement, 1, false};
    return {Character::Plain, entry & kCodePointBits, size, (entry & kInexact) == 0};
}

// Calls `visit` with each character of `bytes` in order until it returns false.
template <typename Visit>
void ForEachCharacter(std::string_view bytes, Visit visit) {
    const Tables& tables = TheTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        const Character character = NextCharacter(tables, p, end);
        if (!visit(character)) return;
        p += character.size;
    }
}

std::size_t UnitsOf(const Character& character) { return character.code >= kFirstSupplementary ? 2 : 1; }

// Chooses the unit for each line break of a grouped text.
class BreakGrouper {
public:
    char16_t Next(std::size_t unitsSoFar) {
        if (++lines_ < kLinesPerParagraph && unitsSoFar - paragraphStart_ < kUnitsPerParagraph) return kLineSeparator;
        lines_ = 0;
        paragraphStart_ = unitsSoFar + 1;
        return kParagraphSeparator;
    }

private:
    int lines_ = 0;
    std::size_t paragraphStart_ = 0;
};

char16_t NewLineBreak(const Character& character) {
    return character.size == 2 ? u'\n' : static_cast<char16_t>(character.code);
}

}  // namespace

// Texts are mostly two-byte characters and ASCII letters, which take the
// short way here; breaks and everything else take the general one.
Utf16Conversion BookBytesToUtf16(std::string_view bytes, char16_t* out, ShownBreaks breaks) {
    const Tables& tables = TheTables();
    Utf16Conversion result;
    BreakGrouper grouper;
    char16_t* next = out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        const unsigned char byte = *p;
        if (byte >= kLeadFirst && byte <= kLeadLast && end - p > 1 && p[1] > kDigitLast) {
            const std::uint32_t entry = tables.twoByte[(byte - kLeadFirst) * 256 + p[1]];
            if ((entry & ~0xFFFFu) == kValid) {
                *next++ = static_cast<char16_t>(entry);
                p += 2;
                continue;
            }
        } else if (byte < 0x80 && byte != '\r' && byte != '\n') {
            *next++ = byte;
            ++p;
            continue;
        }
        const Character character = NextCharacter(tables, p, end);
        result.exact = result.exact && character.exact;
        if (character.kind == Character::Break) {
            const auto written = static_cast<std::size_t>(next - out);
            *next++ = breaks == ShownBreaks::Grouped ? grouper.Next(written) : NewLineBreak(character);
        } else if (character.code >= kFirstSupplementary) {
            const char32_t offset = character.code - kFirstSupplementary;
            *next++ = static_cast<char16_t>(0xD800 + (offset >> 10));
            *next++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            *next++ = static_cast<char16_t>(character.code);
        }
        p += character.size;
    }
    result.length = static_cast<std::size_t>(next - out);
    return result;
}

std::size_t Utf16Length(std::string_view bytes) {
    std::size_t units = 0;
    ForEachCharacter(bytes, [&](const Character& character) {
        units += UnitsOf(character);
        return true;
    });
    return units;
}

std::string_view Utf16Prefix(std::string_view bytes, std::size_t units) {
    std::size_t used = 0;
    std::size_t size = 0;
    ForEachCharacter(bytes, [&](const Character& character) {
        used += UnitsOf(character);
        if (used > units) return false;
        size += character.size;
        return true;
    });
    return bytes.substr(0, size);
}

std::size_t CharacterBoundary(std::string_view bytes, std::size_t limit) {
    std::size_t boundary = 0;
    ForEachCharacter(bytes, [&](const Character& character) {
        if (boundary + character.size > limit) return false;
        boundary += character.size;
        return true;
    });
    return boundary;
}

std::string Utf16ToBookBytes(std::u16string_view text) {
    const Tables& tables = TheTables();
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            if (unit == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += '\r';
            out += static_cast<char>(unit);
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendPacked(out, StoredCode(tables, FromSurrogates(unit, text[i + 1])));
            ++i;
        } else if (tables.store[unit] != 0) {
            AppendPacked(out, tables.store[unit]);
        } else {
            out += '?';
        }
    }
    // Most texts are Chinese, two bytes a unit; others leave slack.
    if (out.capacity() - out.size() > out.size() / 8) out.shrink_to_fit();
    return out;
}

}  // namespace qob
