#pragma once
// How much memory the program may still take.
#include <cstddef>
#include <new>

// Bytes of memory available now: the kernel's estimate of what can be
// allocated without swapping (MemAvailable), less where the process's control
// group allows less. A large number when neither can be read.
std::size_t AvailableMemory();

// Large blocks (from 2 MiB) on huge pages where the kernel offers them: a
// million-row grid is touched in 2 MiB pages instead of 4 KiB ones, which
// takes most of the page faults out of filling it. Smaller blocks as new.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* p, std::size_t bytes) noexcept;

// An allocator for the big tables (the cells of a grid) through AllocateLarge.
template <typename T> struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <typename U> LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
    template <typename U> bool operator==(const LargeBlockAllocator<U>&) const { return true; }
};
