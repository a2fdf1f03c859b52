// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

namespace qob {

// Zero-filled memory straight from the system. A large block is aligned to
// and advised into transparent huge pages: the first touch of a fresh 4 KiB
// page costs far more than copying it, so a large book read into small
// pages spends most of its time in the kernel. Nothing is committed until
// it is touched.
void* MapPages(std::size_t size);  // nullptr when the system refuses
void UnmapPages(void* data, std::size_t size);
// Gives back the pages past `newSize`; the block is `newSize` bytes after.
void ShrinkPages(void* data, std::size_t size, std::size_t newSize);

// One block of pages holding a book's bytes as read from its file; the
// articles read from it refer to their texts in it. Freeing it is one unmap.
class BookArena {
public:
    // nullptr when the system refuses the memory.
    static std::shared_ptr<BookArena> Map(std::size_t size);
    BookArena(const BookArena&) = delete;
    BookArena& operator=(const BookArena&) = delete;
    ~BookArena();

    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool Holds(const void* address) const {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        const auto begin = reinterpret_cast<std::uintptr_t>(data_);
        return at >= begin && at - begin < size_;
    }
    // Gives back the pages past `size`.
    void Shrink(std::size_t size);

private:
    BookArena(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t* data_;
    std::size_t size_;
};

// The memory the system can still give without swapping, when it says.
std::optional<std::uint64_t> AvailableMemory();

// Puts large arrays (a book's list of articles) in huge pages too; small
// ones come from the heap as usual.
template <class T>
struct PageAllocator {
    using value_type = T;

    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        if (!IsLarge(n)) return static_cast<T*>(::operator new(n * sizeof(T)));
        void* data = MapPages(n * sizeof(T));
        if (data == nullptr) throw std::bad_alloc();
        return static_cast<T*>(data);
    }

    void deallocate(T* data, std::size_t n) {
        if (IsLarge(n)) {
            UnmapPages(data, n * sizeof(T));
        } else {
            ::operator delete(data);
        }
    }

    friend bool operator==(const PageAllocator&, const PageAllocator&) { return true; }

private:
    static bool IsLarge(std::size_t n) { return n * sizeof(T) >= (std::size_t{1} << 20); }
};

}  // namespace qob
