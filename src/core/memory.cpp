#include "core/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

// The number after `key` in a "key value" file (/proc/meminfo, cgroup files);
// false when the file or the key is missing or the value is not a number.
bool ReadValue(const char* path, const char* key, unsigned long long& value) {
    std::FILE* f = std::fopen(path, "re");
    if (!f) return false;
    char line[256];
    bool found = false;
    const std::size_t keyLength = std::strlen(key);
    while (!found && std::fgets(line, sizeof line, f))
        found = std::strncmp(line, key, keyLength) == 0 &&
                std::sscanf(line + keyLength, "%llu", &value) == 1;
    std::fclose(f);
    return found;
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
