// SPDX-License-Identifier: GPL-3.0-or-later
#include "trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace qob {

void TrimWorkingSet() {
#if defined(__GLIBC__)
    // A pad of 0 keeps no spare memory at the top of the heap. On other C libraries this does
    // nothing.
    malloc_trim(0);
#endif
}

void PopulatePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // The page size is queried once; the masks below assume it is a power of two.
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    // madvise needs a page-aligned start, so start rounds up and end rounds down. With 4096-byte
    // pages, data 0x1010 and size 0x3000 give 0x2000 to 0x4000, which is two whole pages.
    const std::uintptr_t start = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + size) & ~(page - 1);
    // Kernels before 5.14 refuse the advice; the pages then fault in as usual.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

}  // namespace qob
