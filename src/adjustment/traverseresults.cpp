/*
 * Merges one computation's ResultUpdate into a window's kept TraverseResults, member by member. A
 * run either replaces a member whose end it reaches or overwrites only its own range inside a
 * longer member. AngleCorrection is replaced only when the update carries one.
 */
#include "adjustment/traverseresults.h"

#include <algorithm>

namespace {

void Store(std::vector<long double>& member, ResultRun&& run) {
    // This covers an empty run (count 0 in Run) and any run with no entry at or above `first`.
    if (run.entries.size() <= run.first) return; // writes nothing
    // Example: a member of size 5 and a run with first = 1 and 8 entries keep entry 0 of the
    // member, copy it into the run, and swap, so the member becomes the 8 entries.
    if (member.size() <= run.entries.size()) {
        // The run covers the member's end: keep the member's entries below it
        // and take the run's storage.
        const std::size_t kept = std::min(run.first, member.size());
        std::copy(member.begin(), member.begin() + static_cast<std::ptrdiff_t>(kept),
                  run.entries.begin());
        member.swap(run.entries);
        return;
    }
    // A shorter run writes only entries first .. end. Entries past it keep the values of an
    // earlier, longer computation.
    std::copy(run.entries.begin() + static_cast<std::ptrdiff_t>(run.first), run.entries.end(),
              member.begin() + static_cast<std::ptrdiff_t>(run.first));
}

} // namespace

void StoreResults(TraverseResults& results, ResultUpdate&& update) {
    Store(results.Azimuths, std::move(update.Azimuths));
    if (update.AngleCorrection) results.AngleCorrection = *update.AngleCorrection;
    Store(results.Lengths, std::move(update.Lengths));
    Store(results.IncX, std::move(update.IncX));
    Store(results.IncY, std::move(update.IncY));
    Store(results.IncH, std::move(update.IncH));
    Store(results.CorrX, std::move(update.CorrX));
    Store(results.CorrY, std::move(update.CorrY));
    Store(results.CorrH, std::move(update.CorrH));
    Store(results.Heights, std::move(update.Heights));
}
