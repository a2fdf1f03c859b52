// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using namespace std::string_view_literals;

struct SplitCase {
    // Printed instead of the raw bytes when a case fails, through PrintTo below.
    const char* name;
    // The whole command line, program name first; the sv literals keep embedded NULs inside the
    // view, which the NUL cases depend on, since a plain const char* would stop at the first NUL.
    std::string_view line;
    // The arguments after the program name, in order; the name itself never appears, so an empty
    // vector also covers a line that holds only a name.
    Args expected;
};

// Googletest finds PrintTo by argument-dependent lookup and uses it for parameter values, so
// failure messages show the case name rather than the bytes of the line.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

// "\xB4\xF2" is a double-byte character; its second byte may be anything.
const SplitCase kSplitCases[] = {
    // The program's own name.
    {"empty line", ""sv, {}},
    {"name only", "qob.exe"sv, {}},
    {"name and one space", "qob.exe "sv, {}},
    {"unquoted name ends at the first space", "qob.exe a.qob"sv, {"a.qob"}},
    {"unquoted name keeps a tab", "qob\t.exe a"sv, {"a"}},
    {"unquoted name keeps quotes", "q\"o b\" c"sv, {"b", " c"}},
    {"quoted name with spaces", "\"C:\\My Books\\qob.exe\" a.qob"sv, {"a.qob"}},
    {"quoted name skips one space only", "\"qob.exe\"  a"sv, {"a"}},
    {"quoted name without closing quote", "\"C:\\qob.exe a.qob"sv, {}},
    {"quoted name glued to an argument", "\"qob.exe\"a.qob"sv, {"a.qob"}},
    {"lead byte in the name takes a quote", "\"q\xB4\"\" a"sv, {"a"}},
    {"lead byte in the name takes a space", "q\xB4 x a"sv, {"a"}},
    // Separators.
    {"spaces between arguments", "qob a   b"sv, {"a", "b"}},
    {"control bytes separate", "qob a\tb\nc\x01" "d\x1f" "e"sv, {"a", "b", "c", "d", "e"}},
    {"leading and trailing separators", "qob \t a \t "sv, {"a"}},
    {"byte 127 is ordinary", "qob a\x7f" "b"sv, {"a\x7f" "b"}},
    // Quoted arguments.
    {"quoted argument keeps spaces", "qob \"D:\\My Books\\a.qob\""sv, {"D:\\My Books\\a.qob"}},
    {"two quotes give an empty argument", "qob \"\""sv, {""}},
    {"four quotes give two empty arguments", "qob \"\"\"\""sv, {"", ""}},
    {"unclosed quote runs to the end", "qob \"a b"sv, {"a b"}},
    {"lone quote at the end", "qob a \""sv, {"a", ""}},
    {"quote right after a plain argument", "qob ab\"c d\"e"sv, {"ab", "c d", "e"}},
    {"plain argument after a closing quote", "qob \"a\"b"sv, {"a", "b"}},
    {"quoted tab and control bytes kept", "qob \"a\tb\x01\""sv, {"a\tb\x01"}},
    // No escapes.
    {"backslash before a quote is ordinary", "qob \"a\\\" b"sv, {"a\\", "b"}},
    {"trailing backslashes kept", "qob C:\\dir\\ x"sv, {"C:\\dir\\", "x"}},
    // Double-byte characters.
    {"double-byte argument", "qob \xB4\xF2\xBF\xAA"sv, {"\xB4\xF2\xBF\xAA"}},
    {"second byte may be a space", "qob \xB4 b"sv, {"\xB4 b"}},
    {"second byte may be a quote", "qob \xB4\"b c"sv, {"\xB4\"b", "c"}},
    {"second byte may be a quote inside quotes", "qob \"\xB4\" b\""sv, {"\xB4\" b"}},
    {"second byte may be a control byte", "qob \xB4\tb"sv, {"\xB4\tb"}},
    {"second byte may be a lead byte", "qob \xB4\xB4\xB4 x"sv, {"\xB4\xB4\xB4 x"}},
    {"trailing lead byte is kept", "qob ab\xB4"sv, {"ab\xB4"}},
    {"trailing lead byte alone", "qob \xB4"sv, {"\xB4"}},
    {"trailing lead byte inside quotes", "qob \"a\xB4"sv, {"a\xB4"}},
    {"trailing lead byte in the name", "qob\xB4"sv, {}},
    // The text ends at NUL.
    {"NUL ends the line", "qob a\0b"sv, {"a"}},
    {"NUL inside quotes ends the line", "qob \"a\0b\" c"sv, {"a"}},
    {"NUL after a lead byte ends the line", "qob a\xB4\0b"sv, {"a\xB4"}},
    {"NUL first gives nothing", "\0qob a"sv, {}},
};

// Holds no state of its own; it only fixes the parameter type for TEST_P.
class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsByTheRules) {
    // Vector equality checks the number of arguments, their order and every byte, so an extra
    // empty argument fails as surely as a wrong one.
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, SplitCommandLineTest, testing::ValuesIn(kSplitCases));

// Every prefix of a line full of traps must split, and splitting must never
// read past the view: the view here is cut out of a longer buffer.
TEST(SplitCommandLine, EveryPrefixTerminatesWithinTheView) {
    // Mixes quotes, the lead byte the table uses and a final high byte, so cutting it at every
    // length leaves quotes open and lead bytes without their second byte.
    const std::string buffer = "\"q\xB4\" \xB4\"a\" \"\"b\"\xFF";
    // Length runs from 0 to size inclusive, so both the empty view and the whole buffer get split.
    for (std::size_t length = 0; length <= buffer.size(); ++length) {
        // No NUL follows the prefix except at full length, where std::string supplies one; a split
        // that looked for a terminator would read the buffer's next byte instead.
        const std::string_view prefix(buffer.data(), length);
        std::size_t bytes = 0;
        // Each argument holds bytes copied from the line with quotes dropped, so a total above the
        // view length can only come from bytes beyond the view.
        for (const std::string& argument : SplitCommandLine(prefix)) bytes += argument.size();
        EXPECT_LE(bytes, length) << "prefix length " << length;
    }
}

}  // namespace
