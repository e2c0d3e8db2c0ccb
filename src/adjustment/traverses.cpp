/*
 * Computes the traverse kinds and the levelling line. Each entry point clears the floating-point
 * fault state and checks its own size rules. It then carries or derives the leg azimuths, forms
 * the coordinate increments, closes the carried end against the known point and spreads the
 * misclosures over the legs in proportion to their lengths. The helpers share the ResultUpdate in
 * r.results, so the order matters: azimuths must be stored before Increments, increments before
 * CarriedEnd and Distribute, and total with fx, fy (and fh) set before Distribute. The grid
 * receives r.x, r.y and r.h, and the report receives the result runs.
 */
#include "adjustment/traverses.h"

#include "core/errors.h"
#include "core/fpguard.h"
#include "core/geodesy.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace {

constexpr long double kTwoPi = 2 * kPi;

void Require(bool sizesFit) {
    if (!sizesFit) throw std::invalid_argument("traverse observations of the wrong size");
}

// Entries first .. first + count − 1 (the vector holds the ones below as 0).
ResultRun Run(std::size_t first, std::size_t count) {
    ResultRun run;
    run.first = first;
    // Example: Run(1, 3) holds 4 entries with entry 0 unused. A count of 0 gives an empty vector,
    // which Store treats as writing nothing.
    run.entries.resize(count == 0 ? 0 : first + count);
    return run;
}

// The entries of legs 1 .. legs of a run that starts at leg 1.
std::span<const long double> Legs(const ResultRun& run) {
    // Drops entry 0 so that span index k − 1 is leg k, the convention that Increments and
    // Distribute use for `lengths`.
    return run.entries.empty() ? std::span<const long double>()
                               : std::span<const long double>(run.entries).subspan(1);
}

long double AzimuthBetween(PlanePoint from, PlanePoint to) {
    return Azimuth(from.x, from.y, to.x, to.y);
}

long double AzimuthBetween(SpacePoint from, SpacePoint to) {
    return Azimuth(from.x, from.y, to.x, to.y);
}

PlanePoint Plane(SpacePoint p) {
    return {p.x, p.y};
}

// Heights are ignored, so recorded legs get plan lengths.
long double HorizontalDistance(SpacePoint from, SpacePoint to) {
    const long double dx = to.x - from.x;
    const long double dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The share of a misclosure that a leg takes: −f × length ÷ total.
long double Share(long double misclosure, long double length, long double total) {
    // Example: fx = 0.02 m on a 100 m leg of a 400 m traverse gives −0.005 m. Because total is the
    // sum of the same lengths, the shares of all legs add up to −f.
    return -misclosure * length / total;
}

// fx, fy, fs of a computed end point against the known one.
void CloseAt(Misclosures& m, PlanePoint computed, PlanePoint known) {
    // The misclosure is computed minus known, so the negative shares pull the carried end back
    // onto the known point.
    m.fx = computed.x - known.x;
    m.fy = computed.y - known.y;
    m.fs = std::sqrt(m.fx * m.fx + m.fy * m.fy);
}

// ΣS ÷ fs. An exact closure has none; 0 ÷ 0 is the invalid operation.
void RelativeMisclosure(Misclosures& m) {
    CheckFpFaults();
    // This is reached after the pending faults have been checked, so only the exact-closure case
    // is decided here.
    if (m.fs == 0) {
        if (m.total == 0) throw ArithmeticError::invalidOperation();
        m.relative.reset();
        return;
    }
    m.relative = m.total / m.fs;
    CheckFpFaults();
}

// The increments of legs 1 .. legs from their lengths (lengths[0] is leg 1)
// and their azimuths.
void Increments(TraverseAdjustment& r, std::span<const long double> lengths) {
    // Reads the azimuth run already stored, where entry i is leg i, so the azimuths must be
    // carried first. Each call replaces IncX and IncY, so UnorientedTraverse's second call
    // overwrites its provisional increments.
    const std::vector<long double>& az = r.results.Azimuths.entries;
    r.results.IncX = Run(1, lengths.size());
    r.results.IncY = Run(1, lengths.size());
    for (std::size_t i = 1; i <= lengths.size(); ++i) {
        r.results.IncX.entries[i] = lengths[i - 1] * std::cos(az[i]);
        r.results.IncY.entries[i] = lengths[i - 1] * std::sin(az[i]);
    }
}

// The end of the legs' increments added one by one to `start`.
PlanePoint CarriedEnd(const TraverseAdjustment& r, PlanePoint start) {
    const std::vector<long double>& incX = r.results.IncX.entries;
    const std::vector<long double>& incY = r.results.IncY.entries;
    // Starts at 1 because entry 0 of an increment run is never written; an empty run returns
    // `start` unchanged.
    for (std::size_t i = 1; i < incX.size(); ++i) {
        start.x = start.x + incX[i];
        start.y = start.y + incY[i];
    }
    return start;
}

// Distributes fx, fy (and fh) over the legs in proportion to their lengths
// and carries the adjusted positions from `start`; the first `written` of them
// are the positions the grid receives.
void Distribute(TraverseAdjustment& r, std::span<const long double> lengths, SpacePoint start,
                bool heights, std::size_t written) {
    // Runs first so that an exact closure over zero length throws before any correction is
    // written.
    RelativeMisclosure(r.misclosures);
    const Misclosures& m = r.misclosures;
    const std::size_t legs = lengths.size();
    ResultUpdate& u = r.results;
    u.CorrX = Run(1, legs);
    u.CorrY = Run(1, legs);
    if (heights) u.CorrH = Run(1, legs);
    // Only the first `written` positions are kept; the later legs end at known points. For
    // example, a connecting traverse with 3 legs and written = 2 keeps P1 and P2 and drops the
    // position reached at C.
    r.x.resize(written);
    r.y.resize(written);
    if (heights) r.h.resize(written);
    SpacePoint p = start;
    for (std::size_t i = 1; i <= legs; ++i) {
        const long double length = lengths[i - 1];
        u.CorrX.entries[i] = Share(m.fx, length, m.total);
        if (i == 1) CheckFpFaults(); // a zero total length faults at the first share
        u.CorrY.entries[i] = Share(m.fy, length, m.total);
        // Adds increment plus correction. In exact arithmetic the last position equals the known
        // end, since the corrections cancel fx and fy.
        p.x = p.x + u.IncX.entries[i] + u.CorrX.entries[i];
        p.y = p.y + u.IncY.entries[i] + u.CorrY.entries[i];
        if (heights) {
            u.CorrH.entries[i] = Share(m.fh, length, m.total);
            p.h = p.h + u.IncH.entries[i] + u.CorrH.entries[i];
        }
        if (i <= written) {
            r.x[i - 1] = p.x;
            r.y[i - 1] = p.y;
            if (heights) r.h[i - 1] = p.h;
        }
    }
    CheckFpFaults();
}

long double Sum(std::span<const long double> values) {
    long double sum = 0;
    for (const long double v : values)
        sum += v;
    return sum;
}

// The orientation misclosure f of a computed closing azimuth against the known
// one, and the correction −f ÷ stations of each angle.
void OrientationMisclosure(Misclosures& m, long double computed, long double known,
                           std::size_t stations) {
    // Brings the difference into (−π, π]. For example, a computed azimuth of 0.001 against a known
    // 2π − 0.001 gives f = 0.002 instead of nearly −2π.
    m.f = IntoHalfCircle(computed - known);
    // Example: f = 40″ over 4 stations gives v = −10″ for every angle.
    m.v = -m.f / static_cast<long double>(stations);
    CheckFpFaults();
}

// Azimuths 0 .. n: entry 0 `start`, then carried across each station.
std::vector<long double>& CarryAlong(TraverseAdjustment& r, long double start,
                                     std::span<const long double> angles) {
    // The run starts at 0 because entry 0 holds the start direction. It has n + 1 entries, one per
    // station plus the start.
    std::vector<long double>& az = (r.results.Azimuths = Run(0, angles.size() + 1)).entries;
    az[0] = start;
    for (std::size_t i = 1; i <= angles.size(); ++i)
        az[i] = CarryAzimuth(az[i - 1], angles[i - 1]);
    return az;
}

// Azimuths 0 .. n from the known start direction A→B.
std::vector<long double>& CarryFrom(TraverseAdjustment& r, PlanePoint a, PlanePoint b,
                                    std::span<const long double> angles) {
    const long double start = AzimuthBetween(a, b);
    CheckFpFaults();
    return CarryAlong(r, start, angles);
}

} // namespace

// A single step each way, so an input in [−2π, 4π) lands in [0, 2π); for example, −0.1 becomes 2π
// − 0.1.
long double IntoFullCircle(long double a) {
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

long double CarryAzimuth(long double previous, long double beta) {
    // Example: previous = 0 and beta = π give 0, so the line keeps its direction; beta = 3π/2
    // turns it to π/2.
    return IntoFullCircle(previous + beta - kPi);
}

long double IntoHalfCircle(long double f) {
    if (f < -kPi) f += kTwoPi;
    if (f > kPi) f -= kTwoPi;
    return f;
}

TraverseAdjustment ConnectingTraverse(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d,
                                      std::span<const long double> angles,
                                      std::span<const long double> sides) {
    const std::size_t m = angles.size();
    // m stations from B to C need m − 1 sides; with fewer than two stations nothing can be closed.
    Require(m >= 2 && sides.size() == m - 1);
    ClearFpFaults();
    TraverseAdjustment r;
    std::vector<long double>& az = CarryFrom(r, a, b, angles);
    const long double knownClosing = AzimuthBetween(c, d);
    CheckFpFaults();
    Misclosures& mc = r.misclosures;
    // az[m] is the carried closing direction C→D, compared with the known one.
    OrientationMisclosure(mc, az[m], knownClosing, m);
    r.results.AngleCorrection = mc.v;
    // The leg after the i-th station carries i corrections; az[m] stays as carried.
    for (std::size_t i = 1; i < m; ++i)
        az[i] = IntoFullCircle(az[i] + static_cast<long double>(i) * mc.v);
    mc.total = Sum(sides);
    Increments(r, sides);
    // The increments are carried from B and the result is compared with the known C.
    CloseAt(mc, CarriedEnd(r, b), c);
    // The m − 1 legs end at P1 … P(m − 2) and then at C, so only m − 2 positions are new. The
    // height of 0 is unused because heights are off.
    Distribute(r, sides, {b.x, b.y, 0}, false, m - 2);
    return r;
}

TraverseAdjustment SingleSideTraverse(PlanePoint a, PlanePoint b, PlanePoint c,
                                      std::span<const long double> angles,
                                      std::span<const long double> sides) {
    const std::size_t n = angles.size();
    Require(n >= 1 && sides.size() == n);
    ClearFpFaults();
    TraverseAdjustment r;
    // With no closing direction the azimuths stay as carried. f, v and AngleCorrection are not set
    // here.
    CarryFrom(r, a, b, angles);
    r.misclosures.total = Sum(sides);
    Increments(r, sides);
    CloseAt(r.misclosures, CarriedEnd(r, b), c);
    // The n legs end at n − 1 new points and then at C.
    Distribute(r, sides, {b.x, b.y, 0}, false, n - 1);
    return r;
}

TraverseAdjustment OpenTraverse(PlanePoint a, PlanePoint b, std::span<const long double> angles,
                                std::span<const long double> sides) {
    const std::size_t n = angles.size();
    // There is no lower bound, so no angles give no positions.
    Require(sides.size() == n);
    ClearFpFaults();
    TraverseAdjustment r;
    const std::vector<long double>& az = CarryFrom(r, a, b, angles);
    // The positions are carried without closure or distribution, so the only result run written is
    // the azimuths.
    r.x.resize(n);
    r.y.resize(n);
    PlanePoint p = b;
    for (std::size_t i = 1; i <= n; ++i) {
        p.x = p.x + sides[i - 1] * std::cos(az[i]);
        p.y = p.y + sides[i - 1] * std::sin(az[i]);
        r.x[i - 1] = p.x;
        r.y[i - 1] = p.y;
    }
    CheckFpFaults();
    return r;
}

TraverseAdjustment UnorientedTraverse(PlanePoint a, PlanePoint e,
                                      std::span<const long double> angles,
                                      std::span<const long double> sides) {
    const std::size_t n = angles.size();
    Require(n >= 1 && sides.size() == n);
    ClearFpFaults();
    TraverseAdjustment r;
    // Entry 0 is the provisional start direction, due north; it stays 0.
    std::vector<long double>& az = CarryAlong(r, 0, angles);
    Increments(r, sides);
    const PlanePoint provisionalEnd = CarriedEnd(r, a);
    const long double knownDirection = AzimuthBetween(a, e);
    // Turns the provisional chord A→end onto the known direction A→E. For example, a known 1.0 rad
    // against a provisional 0.3 rad adds 0.7 rad to every leg.
    const long double rotation = knownDirection - AzimuthBetween(a, provisionalEnd);
    CheckFpFaults();
    for (std::size_t i = 1; i <= n; ++i)
        az[i] = IntoFullCircle(az[i] + rotation);
    r.misclosures.total = Sum(sides);
    // Recomputed with the rotated azimuths. In exact arithmetic the carried end now lies on the
    // line A→E, so what remains of the misclosure lies along that line.
    Increments(r, sides);
    CloseAt(r.misclosures, CarriedEnd(r, a), e);
    // Azimuth entry 0 stays the provisional 0, and the last leg ends at E.
    Distribute(r, sides, {a.x, a.y, 0}, false, n - 1);
    return r;
}

TraverseAdjustment RecordedConnectingTraverse(PlanePoint a, SpacePoint b, SpacePoint c,
                                              PlanePoint d, std::span<const SpacePoint> recorded) {
    const std::size_t n = recorded.size();
    Require(n >= 2);
    ClearFpFaults();
    TraverseAdjustment r;
    // The azimuths come from the recorded coordinates instead of observed angles.
    std::vector<long double>& az = (r.results.Azimuths = Run(0, n + 1)).entries;
    az[0] = AzimuthBetween(a, Plane(b));
    const long double knownClosing = AzimuthBetween(Plane(c), d);
    // The recorded positions O_1 = B (known), O_2 … O_{n+1} = P1 … PN, C, D;
    // recorded azimuth i from O_i to O_{i+1}, the last one C→D.
    const auto position = [&](std::size_t i) { return i == 1 ? b : recorded[i - 2]; };
    for (std::size_t i = 1; i <= n; ++i)
        az[i] = AzimuthBetween(position(i), position(i + 1));
    CheckFpFaults();
    Misclosures& mc = r.misclosures;
    OrientationMisclosure(mc, az[n], knownClosing, n);
    r.results.AngleCorrection = mc.v;
    const std::size_t legs = n - 1; // B→P1 … PN→C
    std::vector<long double>& lengths = (r.results.Lengths = Run(1, legs)).entries;
    std::vector<long double>& incH = (r.results.IncH = Run(1, legs)).entries;
    for (std::size_t i = 1; i <= legs; ++i) {
        // Each leg's height rise and plan length come from recorded positions, which the azimuth
        // correction does not change.
        incH[i] = position(i + 1).h - position(i).h;
        az[i] = IntoFullCircle(az[i] + static_cast<long double>(i) * mc.v);
        lengths[i] = HorizontalDistance(position(i), position(i + 1));
        mc.total += lengths[i];
    }
    Increments(r, Legs(r.results.Lengths));
    CloseAt(mc, CarriedEnd(r, Plane(b)), Plane(c));
    mc.fh = position(n).h - c.h; // C's recorded height against its known one
    // Heights are carried from B's known height; the N = n − 2 new points are kept.
    Distribute(r, Legs(r.results.Lengths), b, true, n - 2);
    return r;
}

TraverseAdjustment RecordedSingleSideTraverse(PlanePoint a, SpacePoint b, SpacePoint c,
                                              std::span<const SpacePoint> recorded) {
    const std::size_t n = recorded.size();
    Require(n >= 1);
    ClearFpFaults();
    TraverseAdjustment r;
    ResultUpdate& u = r.results;
    std::vector<long double>& az = (u.Azimuths = Run(0, n + 1)).entries;
    // Only entry 0 is A→B. The leg azimuths below are taken from the recorded positions without
    // any correction.
    az[0] = AzimuthBetween(a, Plane(b));
    CheckFpFaults();
    u.IncX = Run(1, n);
    u.IncY = Run(1, n);
    u.IncH = Run(1, n);
    u.Lengths = Run(1, n);
    SpacePoint from = b;
    for (std::size_t i = 1; i <= n; ++i) {
        const SpacePoint to = recorded[i - 1];
        // The increments are the recorded coordinate differences, so Increments is not called.
        const long double dx = u.IncX.entries[i] = to.x - from.x;
        const long double dy = u.IncY.entries[i] = to.y - from.y;
        u.IncH.entries[i] = to.h - from.h;
        u.Lengths.entries[i] = std::sqrt(dx * dx + dy * dy);
        az[i] = AzimuthBetween(from, to);
        r.misclosures.total += u.Lengths.entries[i];
        from = to;
    }
    CheckFpFaults();
    // The increments add up to the last recorded position, so that position is the carried end
    // compared with the known C.
    CloseAt(r.misclosures, Plane(recorded[n - 1]), Plane(c));
    r.misclosures.fh = recorded[n - 1].h - c.h;
    Distribute(r, Legs(u.Lengths), b, true, n - 1);
    return r;
}

TraverseAdjustment RecordedUnorientedTraverse(SpacePoint s, SpacePoint e,
                                              std::span<const SpacePoint> recorded) {
    const std::size_t m = recorded.size();
    Require(m >= 2);
    ClearFpFaults();
    TraverseAdjustment r;
    ResultUpdate& u = r.results;
    const long double knownDirection = AzimuthBetween(s, e);
    // The rotation turns the recorded chord, from the first to the last recorded point, onto the
    // known direction S→E.
    const long double rotation = knownDirection - AzimuthBetween(recorded[0], recorded[m - 1]);
    CheckFpFaults();
    const std::size_t legs = m - 1; // S→P1 … PN→E
    // The azimuth run starts at 1 because this kind has no orientation leg; entry 0 reads 0.
    std::vector<long double>& az = (u.Azimuths = Run(1, legs)).entries;
    u.IncH = Run(1, legs);
    u.Lengths = Run(1, legs);
    long double sumH = 0;
    for (std::size_t j = 1; j <= legs; ++j) {
        const SpacePoint from = recorded[j - 1];
        const SpacePoint to = recorded[j];
        u.IncH.entries[j] = to.h - from.h;
        u.Lengths.entries[j] = HorizontalDistance(from, to);
        az[j] = IntoFullCircle(AzimuthBetween(from, to) + rotation);
        r.misclosures.total += u.Lengths.entries[j];
        sumH += u.IncH.entries[j];
    }
    Increments(r, Legs(u.Lengths));
    CheckFpFaults();
    Misclosures& mc = r.misclosures;
    // The increments are summed from the known S instead of being carried through CarriedEnd.
    mc.fx = s.x + Sum(Legs(u.IncX)) - e.x;
    mc.fy = s.y + Sum(Legs(u.IncY)) - e.y;
    mc.fs = std::sqrt(mc.fx * mc.fx + mc.fy * mc.fy);
    mc.fh = s.h + sumH - e.h;
    // written = legs, so the last kept position is E's adjusted position, which in exact
    // arithmetic equals the known E.
    Distribute(r, Legs(u.Lengths), s, true, legs);
    return r;
}

LevellingAdjustment LevellingLine(long double startHeight, long double endHeight,
                                  std::span<const long double> lengths,
                                  std::span<const long double> rises) {
    const std::size_t legs = lengths.size();
    Require(rises.size() == legs);
    ClearFpFaults();
    LevellingAdjustment r;
    ResultUpdate& u = r.results;
    std::vector<long double>& heights = (u.Heights = Run(0, legs + 1)).entries;
    std::vector<long double>& corr = (u.CorrH = Run(1, legs)).entries;
    std::vector<long double>& inc = (u.IncH = Run(1, legs)).entries;
    heights[0] = startHeight;
    Misclosures& m = r.misclosures;
    long double sumRise = 0;
    for (std::size_t i = 0; i < legs; ++i) {
        m.total += lengths[i];
        sumRise += rises[i];
    }
    // Example: start 10.000, rises summing to 2.012 and end 12.000 give fh = 0.012; a 100 m leg of
    // a 400 m line gets a correction of −0.003.
    m.fh = startHeight + sumRise - endHeight;
    CheckFpFaults();
    for (std::size_t i = 1; i <= legs; ++i) {
        corr[i] = Share(m.fh, lengths[i - 1], m.total);
        if (i == 1) CheckFpFaults(); // a zero total length faults at the first share
        inc[i] = rises[i - 1] + corr[i];
        // Heights are carried from the start, so in exact arithmetic the last one equals
        // endHeight.
        heights[i] = heights[i - 1] + inc[i];
    }
    CheckFpFaults();
    // No positions are written; the heights are the only carried values, and they sit in the
    // result runs.
    return r;
}
