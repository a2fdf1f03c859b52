// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The wait cursor over every window of the program while one lives, for a
// command that may run for seconds on a large book. Message boxes belong
// after its scope, so that they get the usual arrow.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
