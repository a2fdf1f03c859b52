// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <streambuf>
#include <string>

namespace qob::cli {

// Passes UTF-8 text on to `target` with every control character but tab and
// line feed written as a visible escape ("\x1b", "\u009b"), so that a book's
// bytes cannot move the cursor, retitle the window or write the clipboard of
// the terminal that shows them.
class ControlEscaper : public std::streambuf {
public:
    explicit ControlEscaper(std::streambuf* target) : target_(target) {}
    ControlEscaper(const ControlEscaper&) = delete;
    ControlEscaper& operator=(const ControlEscaper&) = delete;
    ~ControlEscaper() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

private:
    void Put(unsigned char byte);
    void Pass(const char* text, std::streamsize size);

    std::streambuf* target_;
    bool failed_ = false;
    // The lead byte of a two-byte character, held until the next byte says
    // whether it is a C1 control.
    bool leadHeld_ = false;
};

}  // namespace qob::cli
