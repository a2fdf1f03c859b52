// SPDX-License-Identifier: GPL-3.0-or-later
#include "wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codec.h"

namespace qob {
namespace {

// The buffer gets one unit per input byte, which is enough for every code tested here because each
// takes at least as many bytes as it makes UTF-16 units. A four-byte code gives two units and
// "\r\n" gives one. The result is then cut to the length the converter reports.
std::u16string Shown(std::string_view bytes, ShownBreaks breaks = ShownBreaks::NewLine) {
    std::u16string out(bytes.size(), u'\0');
    out.resize(BookBytesToUtf16(bytes, out.data(), breaks).length);
    return out;
}

// Sizes the buffer the same way as Shown but keeps only the exact flag, which says whether storing
// the shown text would give back these very bytes.
bool Exact(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    return BookBytesToUtf16(bytes, out.data(), ShownBreaks::NewLine).exact;
}

// Encodes UTF-16 as UTF-8 for comparison with the system converter. A high surrogate takes the
// next unit as its low half. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, which is written as F0 9F 98 80.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A high surrogate at the very end is not joined and goes out as a three-byte sequence.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// What editors do to a text they give out: separators become "\n".
bool EditorsChangeSomething(const std::string& utf8) {
    // A text holding any of these sequences cannot store back as the same bytes once an editor has
    // turned them into "\n", even when the system converter round-trips it.
    for (const char* changed : {"\xC2\xA0", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91"}) {
        if (utf8.find(changed) != std::string::npos) return true;
    }
    return false;
}

// Each code followed by a letter, so that a code read as too long or too
// short shows in the letter too. Exact means the system stores the text
// back as the same bytes.
void ExpectSameAsSystem(const std::string& code) {
    // The trailing letter shows a lead byte that swallows the next byte, or a code cut too short.
    const std::string bytes = code + "x";
    const std::string system = Gb18030ToUtf8(bytes);
    const std::string shown = Utf8(Shown(bytes));
    ASSERT_EQ(shown, system) << "code " << testing::PrintToString(code);
    // Exact is expected only when the system converter gives back the same bytes and no editor
    // would change the text.
    const bool storesBack = Utf8ToGb18030(system) == bytes && !EditorsChangeSomething(system);
    ASSERT_EQ(Exact(bytes), storesBack) << "code " << testing::PrintToString(code);
}

TEST(WideText, ReadsEverySingleAndTwoByteCodeAsTheSystemDoes) {
    for (int lead = 0; lead <= 0xFF; ++lead) {
        // CR and LF are left out because their shown form depends on the line break rules, which
        // LineBreaksAndWhatStoresBack covers.
        if (lead == '\r' || lead == '\n') continue;
        ExpectSameAsSystem(std::string(1, static_cast<char>(lead)));
        // Trail bytes are tried only after leads 0x81 and above. Leads 0x00 to 0x80 are checked as
        // single bytes only.
        for (int trail = 0; lead >= 0x81 && trail <= 0xFF; ++trail) {
            if (trail == '\r' || trail == '\n') continue;
            ExpectSameAsSystem({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
}

// All of the Basic Multilingual Plane's four-byte codes, and samples of the
// other planes and of the unassigned leads.
TEST(WideText, ReadsFourByteCodesAsTheSystemDoes) {
    for (int b1 = 0x81; b1 <= 0xFE; ++b1) {
        for (int b2 = 0x30; b2 <= 0x39; ++b2) {
            for (int b3 = 0x81; b3 <= 0xFE; ++b3) {
                // Leads 0x81 to 0x84 are checked in full: 4 × 10 × 126 × 10 = 50400 codes. Above
                // 0x84, only third bytes 0x81, 0x99 and 0xFE are sampled.
                if (b1 > 0x84 && b3 != 0x81 && b3 != 0x99 && b3 != 0xFE) continue;
                for (int b4 = 0x30; b4 <= 0x39; ++b4) {
                    ExpectSameAsSystem({static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                                        static_cast<char>(b4)});
                }
            }
        }
    }
}

TEST(WideText, StoresEveryCharacterAsTheSystemDoes) {
    // Surrogates are skipped because a lone one stores as "?". The system's bytes are computed
    // after "\n" becomes "\r\n", because a lone line feed is stored as a pair.
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const std::u16string text(1, static_cast<char16_t>(unit));
        ASSERT_EQ(Utf16ToBookBytes(text), Utf8ToGb18030(LfToCrlf(Utf8(text)))) << "U+" << std::hex << static_cast<unsigned>(unit);
    }
    // Plane 1 to 16 code points are built as surrogate pairs. For example, 0x10FFFF gives 0xFFFFF
    // >> 10 = 0x3FF, so DBFF, and 0xFFFFF & 0x3FF = 0x3FF, so DFFF.
    for (char32_t code : {0x10000u, 0x1F600u, 0x10FFFFu}) {
        const std::u16string text = {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
                                     static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
        EXPECT_EQ(Utf16ToBookBytes(text), Utf8ToGb18030(Utf8(text)));
    }
}

TEST(WideText, LineBreaksAndWhatStoresBack) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string shown;
        bool exact;
        std::string storedAgain;
    };
    // Each case gives the bytes read, the text shown with NewLine breaks, whether it stores back
    // exactly, and the bytes written when the shown text is stored again.
    const Case cases[] = {
        {"pairs", "a\r\nb\r\n", u"a\nb\n", true, "a\r\nb\r\n"},
        {"lone carriage return", "a\rb", u"a\rb", false, "a\rb"},
        {"lone line feed", "a\nb", u"a\nb", false, "a\r\nb"},
        {"break cut in two", "a\r", u"a\r", false, "a\r"},
        {"bad byte", "a\xFF", u"a\uFFFD", false, "a\x84\x31\xA4\x37"},
        {"lead byte at the end", "\xD6", u"\uFFFD", false, "\x84\x31\xA4\x37"},
        {"two-byte character", "\xA1\xAA", u"\u2014", true, "\xA1\xAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.bytes), c.shown) << c.name;
        EXPECT_EQ(Exact(c.bytes), c.exact) << c.name;
        EXPECT_EQ(Utf16ToBookBytes(c.shown), c.storedAgain) << c.name;
        // Utf16Length must agree with the shown length without converting. For example,
        // "a\r\nb\r\n" is 6 bytes and 4 units.
        EXPECT_EQ(Utf16Length(c.bytes), c.shown.size()) << c.name;
    }
    // A high surrogate with no low half is stored as "?".
    EXPECT_EQ(Utf16ToBookBytes(u"a\xD800z"), "a?z");
}

// Paragraphs of as many lines as allowed, or fewer when the lines are long;
// with the separators as "\n" the text is the one with plain line breaks.
TEST(WideText, GroupsLinesIntoParagraphs) {
    // Each line counts its length plus one unit for its break. That is why the expected lines per
    // paragraph is the units limit divided by lineLength + 1, plus one, capped at the line limit.
    constexpr int kLines = 1000;
    for (const std::size_t lineLength : {std::size_t{5}, std::size_t{1500}}) {
        std::string bytes;
        for (int line = 0; line < kLines; ++line) bytes += std::string(lineLength, 'a' + line % 26) + "\r\n";
        const std::u16string grouped = Shown(bytes, ShownBreaks::Grouped);
        std::u16string asNewLines = grouped;
        // Turning both separators into "\n" must give the NewLine form, so grouping only chooses
        // which separator each break becomes.
        std::replace(asNewLines.begin(), asNewLines.end(), u'\u2028', u'\n');
        std::replace(asNewLines.begin(), asNewLines.end(), u'\u2029', u'\n');
        EXPECT_EQ(asNewLines, Shown(bytes));
        const std::size_t linesPerParagraph =
            std::min<std::size_t>(kLinesPerParagraph, kUnitsPerParagraph / (lineLength + 1) + 1);
        const auto paragraphs = std::count(grouped.begin(), grouped.end(), u'\u2029');
        // Integer division: a last paragraph shorter than the others gets no U+2029 after it.
        EXPECT_EQ(static_cast<std::size_t>(paragraphs), kLines / linesPerParagraph) << lineLength;
    }
}

TEST(WideText, PrefixesEndBetweenCharacters) {
    const std::string chapter = "\xB5\xDA\xD2\xBB\xD5\xC2";   // 第一章
    const std::string plane1 = "\x90\x30\x81\x30";             // U+10000, two units
    // The count is in UTF-16 units and the result is a byte prefix, so 2 units of this chapter
    // heading are its first 4 bytes.
    EXPECT_EQ(Utf16Prefix(chapter, 2), chapter.substr(0, 4));
    EXPECT_EQ(Utf16Prefix(chapter, 10), chapter);
    // Two units would split the two-unit plane 1 character after "a", so only "a" is kept.
    EXPECT_EQ(Utf16Prefix("a" + plane1, 2), "a");
    // "\r\n" is shown as one unit, so one unit takes both bytes.
    EXPECT_EQ(Utf16Prefix("\r\nb", 1), "\r\n");
    EXPECT_EQ(Utf16Prefix(chapter, 0), "");
    // CharacterBoundary moves a byte offset back to the nearest character start. Offset 3 falls
    // inside the second two-byte character, giving 2.
    EXPECT_EQ(CharacterBoundary(chapter, 3), 2u);
    // Offset 2 lies between CR and LF, which count as one character, so it moves back to 1.
    EXPECT_EQ(CharacterBoundary("a\r\nb", 2), 1u);
    EXPECT_EQ(CharacterBoundary("a" + plane1, 4), 1u);
    // An offset past the end is clamped to the size.
    EXPECT_EQ(CharacterBoundary(chapter, 100), chapter.size());
}

}  // namespace
}  // namespace qob
