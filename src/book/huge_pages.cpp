// SPDX-License-Identifier: GPL-3.0-or-later
#include "huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace qob {

namespace {

// Blocks of at least 2 MiB are counted as huge: their length is rounded up to, and their start
// aligned on, this size.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Rounds up to a multiple of `unit`, which need not be a power of two; for example 5000 with a
// unit of 4096 gives (5000 + 4095) / 4096 * 4096 = 8192, and 8192 stays 8192.
std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) { return (value + unit - 1) / unit * unit; }

std::uintptr_t PageSize() {
    // Queried once and kept in a function-local static.
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return page;
}

bool IsHuge(std::size_t size) { return size >= kHugePage; }

// What a block of `size` bytes really occupies.
std::uintptr_t MappedLength(std::size_t size) { return RoundUp(size, IsHuge(size) ? kHugePage : PageSize()); }

void Unmap(std::uintptr_t begin, std::uintptr_t end) {
    if (end > begin) munmap(reinterpret_cast<void*>(begin), end - begin);
}

}  // namespace

void* MapPages(std::size_t size) {
    // A zero-byte block is treated as one byte so that the mapping is never empty; UnmapPages and
    // ShrinkPages do the same, so all three compute the same length.
    if (size == 0) size = 1;
    const std::uintptr_t length = MappedLength(size);
    // Room to slide the block onto a huge-page boundary; the rest goes back.
    const std::uintptr_t slack = IsHuge(size) ? kHugePage : 0;
    void* raw = mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto rawBegin = reinterpret_cast<std::uintptr_t>(raw);
    // Example: length 4 MiB, slack 2 MiB, raw at 0x7f0000101000 gives begin 0x7f0000200000; the
    // head before begin is unmapped, and so is the tail, which holds what is left of the slack.
    const std::uintptr_t begin = slack > 0 ? RoundUp(rawBegin, kHugePage) : rawBegin;
    // When raw is already aligned, the head range is empty and Unmap skips it.
    Unmap(rawBegin, begin);
    Unmap(begin + length, rawBegin + length + slack);
#if defined(MADV_HUGEPAGE)
    if (IsHuge(size)) madvise(reinterpret_cast<void*>(begin), length, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(begin);
}

void UnmapPages(void* data, std::size_t size) {
    if (size == 0) size = 1;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // `size` must be what the block was mapped or shrunk to, so that MappedLength finds the same
    // length.
    Unmap(begin, begin + MappedLength(size));
}

void ShrinkPages(void* data, std::size_t size, std::size_t newSize) {
    if (size == 0) size = 1;
    if (newSize == 0) newSize = 1;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Example: 5 MiB maps 6 MiB; shrinking to 3 MiB keeps 4 MiB and frees 2 MiB; below 2 MiB the
    // new size rounds to ordinary pages.
    Unmap(begin + MappedLength(newSize), begin + MappedLength(size));
}

BookArena::~BookArena() { UnmapPages(data_, size_); }

std::shared_ptr<BookArena> BookArena::Map(std::size_t size) {
    void* data = MapPages(size);
    if (data == nullptr) return nullptr;
    return std::shared_ptr<BookArena>(new BookArena(static_cast<std::uint8_t*>(data), size));
}

void BookArena::Shrink(std::size_t size) {
    // Equal or larger sizes leave the block as it is.
    if (size >= size_) return;
    ShrinkPages(data_, size_, size);
    size_ = size;
}

std::optional<std::uint64_t> AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        // 13 skips "MemAvailable:"; strtoull skips the spaces, and the figure is in kB, hence the
        // 1024.
        if (line.rfind("MemAvailable:", 0) == 0) return std::strtoull(line.c_str() + 13, nullptr, 10) * 1024;
    }
    return std::nullopt;
}

}  // namespace qob
