// SPDX-License-Identifier: GPL-3.0-or-later
#include "heap_meter.h"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstdint>

namespace qob::fuzz {

namespace {

// Only the metered thread counts; libFuzzer's own threads allocate too.
thread_local bool metering = false;
// Signed because a block allocated before metering began but freed during it still subtracts its
// size, so the running total can drop below zero.
thread_local std::int64_t liveBytes = 0;
thread_local std::int64_t peakBytes = 0;

// Each allocation on this thread while metering adds its requested size; the peak is the highest
// running total seen since the meter was built.
void OnAllocate(const volatile void*, std::size_t size) {
    if (!metering) return;
    liveBytes += static_cast<std::int64_t>(size);
    peakBytes = std::max(peakBytes, liveBytes);
}

// Frees subtract the allocator's recorded size of the block, skipping null and blocks the
// sanitizer does not own.
void OnFree(const volatile void* pointer) {
    const void* block = const_cast<const void*>(pointer);
    if (!metering || block == nullptr || !__sanitizer_get_ownership(block)) return;
    liveBytes -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(block));
}

bool InstallHooks() { return __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0; }

}  // namespace

HeapMeter::HeapMeter() {
    // Hooks are installed once per process, on the first meter; each new meter resets both
    // counters before turning metering on.
    static const bool installed = InstallHooks();
    static_cast<void>(installed);
    liveBytes = 0;
    peakBytes = 0;
    metering = true;
}

HeapMeter::~HeapMeter() { metering = false; }

std::size_t HeapMeter::PeakBytes() const { return static_cast<std::size_t>(peakBytes); }

}  // namespace qob::fuzz
