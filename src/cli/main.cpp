// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <iostream>
#include <optional>

#include "qob_tool.h"
#include "terminal_text.h"

namespace {

// A terminal sees a book's texts with their control characters escaped; a
// pipe or a file gets the bytes unchanged.
std::streambuf* ForTerminalIfOne(int fd, std::ostream& stream, std::optional<qob::cli::ControlEscaper>& escaper) {
    if (!::isatty(fd)) return stream.rdbuf();
    return &escaper.emplace(stream.rdbuf());
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::optional<qob::cli::ControlEscaper> outEscaper;
    std::optional<qob::cli::ControlEscaper> errEscaper;
    std::ostream out(ForTerminalIfOne(STDOUT_FILENO, std::cout, outEscaper));
    std::ostream err(ForTerminalIfOne(STDERR_FILENO, std::cerr, errEscaper));
    return qob::cli::RunQob({argv + 1, argv + argc}, {out, err});
}
