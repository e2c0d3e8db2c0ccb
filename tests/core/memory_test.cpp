#include "core/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

// A number from a "key value" file as a person would read it; -1 when absent.
long long FileValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::istringstream rest(line.substr(key.size()));
        long long v = -1;
        if (rest >> v) return v;
    }
    return -1;
}

} // namespace

// What the kernel says is available, and never more than the control group
// (v2 or v1) leaves: the figure the readers hold a file's rows to.
TEST(AvailableMemory, TheKernelsFigureWithinTheControlGroup) {
    const long long kib = FileValue("/proc/meminfo", "MemAvailable:");
    if (kib < 0) GTEST_SKIP() << "no MemAvailable in /proc/meminfo";
    double expected = static_cast<double>(kib) * 1024;
    for (const auto& [limitFile, usageFile] :
         {std::pair{"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"},
          std::pair{"/sys/fs/cgroup/memory/memory.limit_in_bytes",
                    "/sys/fs/cgroup/memory/memory.usage_in_bytes"}}) {
        const long long limit = FileValue(limitFile, ""), used = FileValue(usageFile, "");
        if (limit >= 0 && used >= 0)
            expected = std::min(expected, static_cast<double>(limit > used ? limit - used : 0));
    }
    // The figures move between the readings: a tenth, and 64 MiB, either way.
    const double available = static_cast<double>(AvailableMemory());
    EXPECT_GE(available, expected * 0.9 - (64 << 20));
    EXPECT_LE(available, expected * 1.1 + (64 << 20));
}

// The tables that count on empty memory get it: a large block from the
// kernel, a small one cleared (also when the heap hands back a used one); a
// block prepared for writing keeps what it holds.
TEST(LargeBlocks, ZeroedWhenAskedAndKeptWhenPrepared) {
    for (const std::size_t bytes : {std::size_t(1000), (std::size_t(3) << 20) + 5}) {
        void* used = AllocateLarge(bytes);
        std::memset(used, 0xA5, bytes);
        FreeLarge(used, bytes);
        auto* p = static_cast<unsigned char*>(AllocateLargeZeroed(bytes));
        EXPECT_TRUE(std::all_of(p, p + bytes, [](unsigned char c) { return c == 0; })) << bytes;
        std::memset(p, 0x5A, bytes);
        PrepareForWriting(p + 1, bytes - 2);
        EXPECT_TRUE(std::all_of(p, p + bytes, [](unsigned char c) { return c == 0x5A; })) << bytes;
        FreeLarge(p, bytes);
    }
}
