#include "core/parallel.h"

#include "core/ellipsoid.h"

#include <algorithm>
#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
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

namespace {

// Threads kept for the life of the process, so that the parts of a
// computation start without a thread being made for each (a few tenths of a
// millisecond for the seven of a call on a loaded machine, and a large
// import or save makes a dozen calls). One call at a time uses them; a call
// made meanwhile, or from a part itself, makes threads of its own.
class Workers {
public:
    // Runs part(1) .. part(parts - 1) on the kept threads and part(0) here, and
    // waits for all; false (nothing run) when the threads are taken or none
    // can be had.
    bool run(int parts, const std::function<void(int)>& part) {
        if (inWorker || taken_.exchange(true)) return false;
        struct Release {
            std::atomic<bool>& taken;
            ~Release() { taken.store(false); }
        } release{taken_};
        try {
            while (threads_.size() < static_cast<std::size_t>(parts - 1))
                threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) return false; // with fewer, the caller takes the rest
        }
        Job job{&part, parts};
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            ++generation_;
        }
        wake_.notify_all();
        part(0);
        // A part no thread has begun yet (there may be too few of them) runs here.
        int finished = 0;
        for (int p; (p = job.next.fetch_add(1)) < parts; ++finished)
            part(p);
        std::unique_lock<std::mutex> lock(mutex_);
        job.left -= finished;
        done_.wait(lock, [&] { return job.left == 0 && job.attached == 0; });
        job_ = nullptr;
        return true;
    }

private:
    struct Job {
        const std::function<void(int)>* part;
        int parts;
        std::atomic<int> next{1};
        int left = parts - 1; // parts not yet done (under mutex_)
        int attached = 0;     // threads still looking at the job (under mutex_)
    };

    void work() {
        inWorker = true;
        std::uint64_t seen = 0;
        for (;;) {
            Job* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                job = job_;
                if (!job) continue;
                ++job->attached;
            }
            // One part each, so that with enough threads every part has its own.
            const int p = job->next.fetch_add(1);
            if (p < job->parts) (*job->part)(p);
            const std::lock_guard<std::mutex> lock(mutex_);
            job->left -= p < job->parts;
            --job->attached;
            if (job->left == 0 && job->attached == 0) done_.notify_all();
        }
    }

    static thread_local bool inWorker;
    std::atomic<bool> taken_{false}; // a call is using the threads
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    std::uint64_t generation_ = 0;
    Job* job_ = nullptr;
};

thread_local bool Workers::inWorker = false;

// Never destroyed: its threads wait until the process ends.
Workers& KeptWorkers() {
    static Workers* const workers = new Workers;
    return *workers;
}

} // namespace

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
    const std::function<void(int)> elsewhere = [&](int p) {
        if (p == 0) return run(0);
        std::fesetenv(&environment);
        GlobalA = a;
        GlobalB = b;
        run(p);
    };
    if (!KeptWorkers().run(parts, elsewhere)) {
        std::vector<std::thread> threads;
        threads.reserve(static_cast<std::size_t>(parts - 1));
        int started = 1;
        try {
            for (; started < parts; ++started)
                threads.emplace_back(elsewhere, started);
        } catch (const std::system_error&) {
            // No more threads to be had: the parts left run here.
        }
        run(0);
        for (int p = started; p < parts; ++p)
            run(p);
        for (std::thread& t : threads)
            t.join();
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

void NoteFailedRow(std::atomic<int>& firstFailed, int row) {
    int known = firstFailed.load();
    while (row < known && !firstFailed.compare_exchange_weak(known, row)) {
    }
}
