#include "core/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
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
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kHugePage) return ::operator new(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = ::operator new(rounded, std::align_val_t(kHugePage));
    ::madvise(p, rounded, MADV_HUGEPAGE); // a hint: without huge pages nothing changes
    return p;
}

void FreeLarge(void* p, std::size_t bytes) noexcept {
    if (bytes < kHugePage)
        ::operator delete(p);
    else
        ::operator delete(p, std::align_val_t(kHugePage));
}
