// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "book_file.h"

namespace qob::cli {

// An operand of "-" means standard input where a command reads a book or a
// text, and standard output where it writes one file.
bool IsStandardStream(const std::string& operand);

// How messages name an operand: "standard input" for "-".
std::string InputName(const std::string& operand);
std::string OutputName(const std::string& operand);

// A path from which the library can read the operand: the operand itself,
// or for "-" standard input, first copied into memory when it is a pipe or a
// terminal, since books and texts are read as regular files. Nothing, with
// the reason, when standard input cannot be read.
std::optional<std::string> ReadablePath(const std::string& operand, std::error_code& error);

// Where a writer puts the operand: the file it names, or standard output.
WriteTarget WriteTargetFor(const std::string& operand);

// True when `operand` is "-" and standard output is a terminal, which must
// not receive a book's binary bytes.
bool IsTerminalOutput(const std::string& operand);

}  // namespace qob::cli
