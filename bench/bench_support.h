// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: the CPU they ran on, filler texts and a place
// for their books.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qob::bench {

inline std::string CpuName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "unknown CPU";
}

// Bytes 1..255: book texts never hold a NUL.
inline std::string Filler(std::size_t size, std::uint32_t seed) {
    std::string text(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : text) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(1 + state % 255);
    }
    return text;
}

// A fresh directory under the system's temporary one; empty on failure.
inline std::string MakeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qob-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) == nullptr ? std::string() : pattern;
}

}  // namespace qob::bench
