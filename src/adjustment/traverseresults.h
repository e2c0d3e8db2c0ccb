#pragma once
// TraverseResults: the leg values an adjustment window keeps from its last
// "计算" for its Word report, which prints them and never recomputes.
//
// - One set per window: a report made in one window prints only what that
//   window computed. Before the first computation every entry reads 0.
// - Angles in radians, lengths in metres, all 80-bit values. Entry i of
//   `Azimuths` is leg i (entry 0 the orientation leg where a kind has one);
//   the leg members start at entry 1; `Heights` starts at entry 0 (the start
//   benchmark).
// - The members grow to the legs of the grid a computation ran on and never
//   shrink, so entries beyond the last computation keep what an earlier,
//   longer one left. Read them through Entry(), which gives 0 past the end.
#include <cstddef>
#include <optional>
#include <vector>

struct TraverseResults {
    std::vector<long double> Azimuths;
    long double AngleCorrection = 0; // the correction of every observed angle, radians
    std::vector<long double> Lengths;
    std::vector<long double> IncX;
    std::vector<long double> IncY;
    std::vector<long double> IncH;
    std::vector<long double> CorrX;
    std::vector<long double> CorrY;
    std::vector<long double> CorrH;
    std::vector<long double> Heights;
};

// Entry `index` of a member: 0 for an entry no computation has written.
inline long double Entry(const std::vector<long double>& member, long long index) {
    if (index < 0 || static_cast<unsigned long long>(index) >= member.size()) return 0;
    return member[static_cast<std::size_t>(index)];
}

// The entries of one member that a computation writes: entries[first] ..
// entries.back(), indexed as in the member (the ones below `first` are not
// written and hold 0).
struct ResultRun {
    std::size_t first = 0;
    std::vector<long double> entries;
};

// What one computation writes into TraverseResults; members it leaves empty
// keep their entries.
struct ResultUpdate {
    ResultRun Azimuths;
    std::optional<long double> AngleCorrection;
    ResultRun Lengths;
    ResultRun IncX;
    ResultRun IncY;
    ResultRun IncH;
    ResultRun CorrX;
    ResultRun CorrY;
    ResultRun CorrH;
    ResultRun Heights;
};

// Writes the update's entries into the members, each growing (zero-filled) to
// the highest entry written and never shrinking. A run that reaches the end of
// its member takes the member's place without a copy.
void StoreResults(TraverseResults& results, ResultUpdate&& update);
