#include "core/parallel.h"

#include "core/ellipsoid.h"

#include <algorithm>
#include <cfenv>
#include <exception>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

ParallelPolicy& CurrentParallelPolicy() {
    static ParallelPolicy policy;
    return policy;
}

ScopedParallelPolicy::ScopedParallelPolicy(const ParallelPolicy& policy)
    : saved_(CurrentParallelPolicy()) {
    CurrentParallelPolicy() = policy;
}

ScopedParallelPolicy::~ScopedParallelPolicy() {
    CurrentParallelPolicy() = saved_;
}

int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

int PartsFor(std::size_t items) {
    const ParallelPolicy& policy = CurrentParallelPolicy();
    if (items < policy.minItems || items < 2) return 1;
    const std::size_t cores =
        static_cast<std::size_t>(policy.workers > 0 ? policy.workers : AvailableCores());
    const std::size_t bySize = items / std::max<std::size_t>(policy.minItemsPerPart, 1);
    return static_cast<int>(std::clamp<std::size_t>(std::min(cores, bySize), 1, items));
}

int RunsFor(std::size_t items, int parts) {
    if (parts <= 1) return 1;
    // A few runs per part, none much shorter than an eighth of the smallest part.
    constexpr std::size_t kRunsPerPart = 8;
    const std::size_t shortest =
        std::max<std::size_t>(CurrentParallelPolicy().minItemsPerPart / 8, 1);
    const std::size_t runs =
        std::min(static_cast<std::size_t>(parts) * kRunsPerPart, items / shortest);
    return static_cast<int>(std::clamp<std::size_t>(runs, static_cast<std::size_t>(parts),
                                                    std::max<std::size_t>(items, 1)));
}

void RunParts(int parts, const std::function<void(int)>& part) {
    if (parts <= 1) {
        part(0);
        return;
    }
    std::fenv_t environment;
    std::fegetenv(&environment);
    const long double a = GlobalA, b = GlobalB;
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(parts));
    const auto run = [&](int p) {
        try {
            part(p);
        } catch (...) {
            errors[static_cast<std::size_t>(p)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(parts - 1));
    int started = 1;
    try {
        for (; started < parts; ++started) {
            threads.emplace_back([&, p = started] {
                std::fesetenv(&environment);
                GlobalA = a;
                GlobalB = b;
                run(p);
            });
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the parts left run here.
    }
    run(0);
    for (int p = started; p < parts; ++p)
        run(p);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

void NoteFailedRow(std::atomic<int>& firstFailed, int row) {
    int known = firstFailed.load();
    while (row < known && !firstFailed.compare_exchange_weak(known, row)) {
    }
}
