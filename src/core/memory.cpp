#include "core/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <unistd.h>

namespace {

// The number after `key` at the start of a line of a "key value" file
// (/proc/meminfo, cgroup files); false when the file or the key is missing or
// the value is not a number. One read into a buffer on the stack: a reader
// asks before every file it reads, and stdio would take a buffer from the
// heap each time.
bool ReadValue(const char* path, const char* key, unsigned long long& value) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[8192];
    std::size_t size = 0;
    while (size < sizeof text - 1) {
        const ssize_t n = ::read(fd, text + size, sizeof text - 1 - size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text[size] = '\0';
    const std::size_t keyLength = std::strlen(key);
    for (char* line = text; line < text + size;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = '\0'; // the number is on the key's line
        if (std::strncmp(line, key, keyLength) == 0 &&
            std::sscanf(line + keyLength, "%llu", &value) == 1)
            return true;
        if (!end) break;
        line = end + 1;
    }
    return false;
}

} // namespace

std::size_t AvailableMemory() {
    unsigned long long available = std::numeric_limits<std::size_t>::max();
    unsigned long long kib = 0;
    if (ReadValue("/proc/meminfo", "MemAvailable:", kib)) {
        available = kib * 1024;
    } else {
        const long pages = ::sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            available =
                static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
    }
    // The control group's limit (a container, a systemd slice), v2 or v1; v2
    // writes "max" for no limit, which reads as no number.
    const struct {
        const char* limit;
        const char* usage;
    } groups[] = {{"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"},
                  {"/sys/fs/cgroup/memory/memory.limit_in_bytes",
                   "/sys/fs/cgroup/memory/memory.usage_in_bytes"}};
    for (const auto& group : groups) {
        unsigned long long limit = 0, used = 0;
        if (ReadValue(group.limit, "", limit) && ReadValue(group.usage, "", used))
            available = std::min(available, limit > used ? limit - used : 0);
    }
    return static_cast<std::size_t>(available);
}

namespace {

// From this size a block is a mapping of its own.
constexpr std::size_t kLargeBlock = std::size_t(2) << 20;

std::size_t RoundedToPages(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

} // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kLargeBlock) return ::operator new(bytes);
    if (bytes > std::size_t(-1) / 2) throw std::bad_alloc();
    // Small pages, not huge ones: a huge page needs 2 MiB of free memory in
    // one piece, which a virtual machine's host may have taken back and must
    // supply again at the first touch, several times slower than the small
    // pages the kernel has at hand.
    void* p = ::mmap(nullptr, RoundedToPages(bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void* AllocateLargeZeroed(std::size_t bytes) {
    void* p = AllocateLarge(bytes);
    if (bytes < kLargeBlock) std::memset(p, 0, bytes);
    return p;
}

void PrepareForWriting(void* p, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    if (bytes == 0) return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    static_cast<void>(p);
    static_cast<void>(bytes);
#endif
}

void FreeLarge(void* p, std::size_t bytes) noexcept {
    if (bytes < kLargeBlock)
        ::operator delete(p);
    else
        ::munmap(p, RoundedToPages(bytes));
}
