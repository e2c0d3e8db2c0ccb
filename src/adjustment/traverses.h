#pragma once
// The computations of the seven traverse windows and the levelling line, on
// plain values. Each takes the known points and the observations as numbers
// and returns what its "计算" shows and keeps: the misclosures behind the
// result labels, the positions written into the grid, and the entries of
// TraverseResults. Nothing is rounded; the texts are made by the callers
// (adjustment/resultlabels.h, adjustment/adjustmentgrid.h).
//
//   const TraverseAdjustment r = ConnectingTraverse(a, b, c, d, angles, sides);
//   r.misclosures.fx;            // metres, computed minus known
//   r.x[0], r.y[0];              // P1
//
// - Angles are left angles in radians; azimuths grid bearings clockwise from
//   north (+x), carried across a station as previous + angle − π and brought
//   into [0, 2π) by at most one addition and one subtraction of 2π (angles
//   outside −180° .. 540° are used unchanged).
// - Misclosures are distributed in proportion to the leg lengths.
// - An exact closure (fs = 0) computes: the corrections are zero and
//   `relative` is empty (K=1/∞). With a zero total length as well the relative
//   misclosure 0 ÷ 0 is the invalid operation.
// - Faults throw ArithmeticError where the arithmetic meets them: two
//   identical points for an azimuth ("Invalid floating point operation"), a
//   zero total length with a misclosure, an overflow. Each function clears the
//   fault flags first; it has no side effects, so a fault loses nothing.
// - The observation spans must have the sizes each function names
//   (std::invalid_argument otherwise); the grid callers refuse grids too small
//   for the kind before they get here.
#include "adjustment/traverseresults.h"

#include <optional>
#include <span>
#include <vector>

struct PlanePoint {
    long double x = 0; // north
    long double y = 0; // east
};

struct SpacePoint {
    long double x = 0;
    long double y = 0;
    long double h = 0;
};

// Misclosures of one computation, computed minus known.
struct Misclosures {
    long double f = 0; // orientation misclosure, radians, in [−π, π]
    long double v = 0; // the correction of each observed angle, −f ÷ stations
    long double fx = 0;
    long double fy = 0;
    long double fs = 0;
    long double fh = 0;
    long double total = 0; // ΣS, the total length of the legs (levelling: ΣL)
    // ΣS ÷ fs; empty for an exact closure.
    std::optional<long double> relative;
};

struct TraverseAdjustment {
    Misclosures misclosures;
    // The positions the grid receives, in row order (h only for the
    // coordinate-measured kinds).
    std::vector<long double> x;
    std::vector<long double> y;
    std::vector<long double> h;
    ResultUpdate results;
};

// Shared steps.
// a brought into [0, 2π): below 0 add 2π once, then from 2π on subtract 2π once.
long double IntoFullCircle(long double a);
// The azimuth after a station with left angle beta.
long double CarryAzimuth(long double previous, long double beta);
// An angular misclosure brought into [−π, π].
long double IntoHalfCircle(long double f);

// TFormBJFH, connecting traverse oriented at both ends (A→B, C→D). angles: the
// m stations B, P1 … PN, C (m ≥ 2); sides: the m − 1 legs B→P1 … PN→C.
// Positions: P1 … PN.
TraverseAdjustment ConnectingTraverse(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d,
                                      std::span<const long double> angles,
                                      std::span<const long double> sides);

// TFormDBFH, start oriented (A→B), end point C known. angles and sides: the n
// legs B→P1 … PN→C, each with the angle at its start (n ≥ 1). Positions: P1 … PN.
TraverseAdjustment SingleSideTraverse(PlanePoint a, PlanePoint b, PlanePoint c,
                                      std::span<const long double> angles,
                                      std::span<const long double> sides);

// TFormZDX, open traverse from A→B, no check. angles and sides: the n legs
// B→P1 … P(N−1)→PN (n ≥ 0). Positions: P1 … PN.
TraverseAdjustment OpenTraverse(PlanePoint a, PlanePoint b, std::span<const long double> angles,
                                std::span<const long double> sides);

// TFormWDX, between A and E without orientation: carried from due north,
// turned about A onto A→E (no scale), closed at E. angles and sides: the n legs
// A→P1 … PN→E (n ≥ 1); the angle at A has no effect. Positions: P1 … PN.
TraverseAdjustment UnorientedTraverse(PlanePoint a, PlanePoint e,
                                      std::span<const long double> angles,
                                      std::span<const long double> sides);

// TFormZBFH, recorded coordinates, oriented at both ends. recorded: the
// instrument's X, Y, H of P1 … PN, C, D (n ≥ 2 points; D's height unused).
// Positions: P1 … PN with heights.
TraverseAdjustment RecordedConnectingTraverse(PlanePoint a, SpacePoint b, SpacePoint c,
                                              PlanePoint d, std::span<const SpacePoint> recorded);

// TFormZBFH1, recorded coordinates, start oriented, end point C known.
// recorded: P1 … PN, C (n ≥ 1). Positions: P1 … PN.
TraverseAdjustment RecordedSingleSideTraverse(PlanePoint a, SpacePoint b, SpacePoint c,
                                              std::span<const SpacePoint> recorded);

// TFormZBwdx, recorded coordinates in the instrument's own frame, between S and
// E without orientation: turned about S onto S→E (no scale), moved onto S,
// closed at E. recorded: S, P1 … PN, E (m ≥ 2). Positions: P1 … PN and E.
TraverseAdjustment RecordedUnorientedTraverse(SpacePoint s, SpacePoint e,
                                              std::span<const SpacePoint> recorded);

// The corrections (CorrH, metres), the adjusted height differences (IncH) and
// the heights (Heights: the start benchmark, the new points, the recomputed
// end benchmark) are the entries of `results`.
struct LevellingAdjustment {
    Misclosures misclosures; // fh and total (ΣL)
    ResultUpdate results;
};

// TFormGCFH: from the start benchmark to the end benchmark; lengths (or
// set-ups) and observed height differences of each leg (equal sizes, maybe 0).
LevellingAdjustment LevellingLine(long double startHeight, long double endHeight,
                                  std::span<const long double> lengths,
                                  std::span<const long double> rises);
