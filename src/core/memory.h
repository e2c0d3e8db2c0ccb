#pragma once
// How much memory the program may still take.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// Bytes of memory available now: the kernel's estimate of what can be
// allocated without swapping (MemAvailable), less where the process's control
// group allows less. A large number when neither can be read.
std::size_t AvailableMemory();

// Large blocks (from 2 MiB) straight from the kernel: they hold zeros until
// written, and nothing is touched before that (the kernel clears each page
// where it is first written, on whichever core writes it; a part about to
// write a run of rows has them mapped at once, PrepareForWriting). Only what
// is written takes memory. Smaller blocks as new.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* p, std::size_t bytes) noexcept;
// AllocateLarge, the block holding zeros (a small one is cleared here).
void* AllocateLargeZeroed(std::size_t bytes);

// Has the kernel map the pages of [p, p + bytes) writable now (the fresh ones
// cleared here, on the calling thread), for memory about to be written that
// would otherwise be read first: a first read maps the shared zero page, and
// the write after it faults again and flushes the page from every core's TLB.
// A hint: the contents stay as they are, and without kernel support nothing
// happens.
void PrepareForWriting(void* p, std::size_t bytes) noexcept;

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

// The same for a table of trivial values whose zero bytes are the empty
// value, kept by a container that leaves its memory past the end zero (it
// clears what it drops): the blocks come zero-filled, so a new element is
// the zeros already there, and a million fresh cells about to be written
// are not written with zeros first (which would also make the calling
// thread take every page fault while the other cores wait).
template <typename T> struct ZeroedBlockAllocator : LargeBlockAllocator<T> {
    static_assert(std::is_trivial_v<T>);
    ZeroedBlockAllocator() = default;
    template <typename U> ZeroedBlockAllocator(const ZeroedBlockAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeZeroed(n * sizeof(T)));
    }
    // A value-initialised element: the zeros in place.
    template <typename U> void construct(U*) noexcept {}
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
