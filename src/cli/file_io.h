// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace qob::cli {

// An open directory, closed when it goes.
class Directory {
public:
    Directory() = default;
    explicit Directory(int fd) : fd_(fd) {}
    Directory(Directory&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory();

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // The names of its entries, "." and ".." left out, in no order; nothing
    // when it cannot be read.
    std::optional<std::vector<std::string>> EntryNames(std::error_code& error) const;

private:
    int fd_ = -1;
};

// Creates `name` in `directory` holding `bytes`, whole or not at all; never
// through a link or over a file that is already there, whoever put it
// there. The error, or none.
std::error_code WriteNewFileInside(const Directory& directory, const std::string& name, std::string_view bytes);

}  // namespace qob::cli
