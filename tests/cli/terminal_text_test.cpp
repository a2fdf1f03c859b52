// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "terminal_text.h"

namespace qob::cli {
namespace {

// The pieces are written one after another, as a command's output comes.
std::string Escaped(const std::vector<std::string>& pieces) {
    std::ostringstream target;
    {
        ControlEscaper escaper(target.rdbuf());
        std::ostream out(&escaper);
        for (const std::string& piece : pieces) out << piece;
        out.put('!');
    }
    return target.str();
}

TEST(ControlEscaper, EscapesEveryControlButTabAndLineFeed) {
    const struct {
        std::vector<std::string> pieces;
        std::string shown;
    } cases[] = {
        {{"plain 中文\ttab\n"}, "plain 中文\ttab\n"},
        {{"\x1b]52;c;eA==\x07"}, "\\x1b]52;c;eA==\\x07"},
        {{std::string("a\0b\rc\x7f", 6)}, "a\\x00b\\x0dc\\x7f"},
        {{"\xc2\x9b" "31m"}, "\\u009b31m"},
        {{"x\xc2", "\x85y"}, "x\\u0085y"},                 // a C1 control split between two writes
        {{"\xc2\xa0 no-break space"}, "\xc2\xa0 no-break space"},
        {{"\xc2", "\xc2\x9b"}, "\xc2\\u009b"},
        {{"end\xc2"}, "end\xc2"},                        // held, then let go before the "!"
    };
    for (const auto& c : cases) EXPECT_EQ(Escaped(c.pieces), c.shown + "!") << c.shown;
}

}  // namespace
}  // namespace qob::cli
