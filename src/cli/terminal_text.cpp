// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_text.h"

#include <cstdio>

namespace qob::cli {

namespace {

// U+0080..U+009F are C2 80..C2 9F in UTF-8.
constexpr unsigned char kC1Lead = 0xC2;

// Carriage return is below 0x20 and so is escaped; DEL (0x7F) counts as a control as well.
bool IsC0Control(unsigned char byte) { return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F; }

bool IsC1Trail(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

// 0xC2 is not plain because it may begin a C1 control.
bool IsPlain(unsigned char byte) { return !IsC0Control(byte) && byte != kC1Lead; }

}  // namespace

// A lead byte held at the very end is followed by nothing: it goes out as
// it is.
ControlEscaper::~ControlEscaper() {
    // Flushes a lead byte still held at destruction, then syncs the target.
    if (leadHeld_) {
        const char lead = static_cast<char>(kC1Lead);
        Pass(&lead, 1);
    }
    target_->pubsync();
}

void ControlEscaper::Pass(const char* text, std::streamsize size) {
    // Failure is sticky: after one short write, everything later is dropped.
    if (!failed_ && target_->sputn(text, size) != size) failed_ = true;
}

void ControlEscaper::Put(unsigned char byte) {
    char escape[8];
    if (leadHeld_) {
        leadHeld_ = false;
        if (IsC1Trail(byte)) {
            Pass(escape, std::snprintf(escape, sizeof escape, "\\u%04x", byte));
            return;
        }
        // A lead not followed by a trail byte goes out as it is, and the new byte is handled
        // below, where it may itself be another held lead.
        const char lead = static_cast<char>(kC1Lead);
        Pass(&lead, 1);
    }
    if (byte == kC1Lead) {
        leadHeld_ = true;
    } else if (IsC0Control(byte)) {
        Pass(escape, std::snprintf(escape, sizeof escape, "\\x%02x", byte));
    } else {
        const char plain = static_cast<char>(byte);
        Pass(&plain, 1);
    }
}

ControlEscaper::int_type ControlEscaper::overflow(int_type c) {
    // EOF here only asks for a flush; not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    Put(static_cast<unsigned char>(traits_type::to_char_type(c)));
    return failed_ ? traits_type::eof() : c;
}

// Runs of plain bytes go on in one piece.
std::streamsize ControlEscaper::xsputn(const char* text, std::streamsize size) {
    std::streamsize done = 0;
    while (done < size && !failed_) {
        std::streamsize run = 0;
        // While a lead is held, the next byte must go through Put to decide what the lead is.
        if (!leadHeld_) {
            while (done + run < size && IsPlain(static_cast<unsigned char>(text[done + run]))) ++run;
        }
        if (run > 0) {
            Pass(text + done, run);
            done += run;
        } else {
            Put(static_cast<unsigned char>(text[done++]));
        }
    }
    // On failure nothing counts as written, even bytes already passed on.
    return failed_ ? 0 : size;
}

int ControlEscaper::sync() {
    return failed_ || target_->pubsync() != 0 ? -1 : 0;
}

}  // namespace qob::cli
