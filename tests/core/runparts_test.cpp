// The parts of a computation run on threads kept from call to call: every
// part exactly once, each with the caller's rounding and ellipsoid, part 0 on
// the calling thread, the first error in part order rethrown, and the same
// when a part runs parts of its own or two threads run parts at once.
#include "core/ellipsoid.h"
#include "core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What each part of one call saw.
struct Seen {
    std::vector<int> runs;       // how often each part ran
    std::vector<int> rounding;   // its rounding mode
    std::vector<long double> a;  // its current ellipsoid's semi-major axis
    std::thread::id firstThread; // where part 0 ran
};

Seen RunAndLook(int parts, int rounding, long double a) {
    Seen seen{std::vector<int>(std::size_t(parts)),
              std::vector<int>(std::size_t(parts)),
              std::vector<long double>(std::size_t(parts)),
              {}};
    const int saved = std::fegetround();
    std::fesetround(rounding);
    GlobalA = a;
    RunParts(parts, [&](int p) {
        ++seen.runs[std::size_t(p)];
        seen.rounding[std::size_t(p)] = std::fegetround();
        seen.a[std::size_t(p)] = GlobalA;
        if (p == 0) seen.firstThread = std::this_thread::get_id();
    });
    std::fesetround(saved);
    return seen;
}

void ExpectEveryPartOnceAsTheCaller(const Seen& seen, int rounding, long double a) {
    for (std::size_t p = 0; p < seen.runs.size(); ++p) {
        EXPECT_EQ(seen.runs[p], 1) << "part " << p;
        EXPECT_EQ(seen.rounding[p], rounding) << "part " << p;
        EXPECT_EQ(seen.a[p], a) << "part " << p;
    }
}

} // namespace

TEST(RunParts, EveryPartOnceWithTheCallersRoundingAndEllipsoid) {
    // Calls of several sizes one after another (the kept threads grow), each
    // with another rounding mode and ellipsoid than the one before.
    const int modes[] = {FE_DOWNWARD, FE_TONEAREST, FE_UPWARD, FE_TOWARDZERO};
    for (int call = 0; call < 40; ++call) {
        const int parts = 2 + call % 9;
        const int mode = modes[call % 4];
        const long double a = 6378000.0L + call;
        const Seen seen = RunAndLook(parts, mode, a);
        ExpectEveryPartOnceAsTheCaller(seen, mode, a);
        EXPECT_EQ(seen.firstThread, std::this_thread::get_id());
    }
}

TEST(RunParts, TheFirstErrorInPartOrder) {
    for (int call = 0; call < 20; ++call) {
        std::atomic<int> ran{0};
        try {
            RunParts(6, [&](int p) {
                ++ran;
                if (p == 2 || p == 4 || (call % 2 == 0 && p == 5))
                    throw std::runtime_error("part " + std::to_string(p));
            });
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "part 2");
        }
        EXPECT_EQ(ran, 6); // the others still ran
    }
}

// A part that runs parts of its own, and two threads running parts at the
// same time: each call still runs all its parts with its own settings.
TEST(RunParts, NestedAndAtTheSameTime) {
    std::vector<Seen> inner(4);
    RunParts(4, [&](int p) { inner[std::size_t(p)] = RunAndLook(3, FE_UPWARD, 7.0L + p); });
    for (int p = 0; p < 4; ++p)
        ExpectEveryPartOnceAsTheCaller(inner[std::size_t(p)], FE_UPWARD, 7.0L + p);

    std::mutex failures;
    std::vector<std::string> wrong;
    const auto caller = [&](int id) {
        for (int call = 0; call < 30; ++call) {
            const int mode = id == 0 ? FE_DOWNWARD : FE_UPWARD;
            const Seen seen = RunAndLook(2 + call % 5, mode, 100.0L * id + call);
            for (std::size_t p = 0; p < seen.runs.size(); ++p)
                if (seen.runs[p] != 1 || seen.rounding[p] != mode ||
                    seen.a[p] != 100.0L * id + call) {
                    const std::lock_guard<std::mutex> lock(failures);
                    wrong.push_back(std::to_string(id) + "/" + std::to_string(call) + "/" +
                                    std::to_string(p));
                }
        }
    };
    std::thread other(caller, 1);
    caller(0);
    other.join();
    EXPECT_EQ(wrong, std::vector<std::string>{}); // call/part of each wrong one
}
