#pragma once
// Common points made from a known seven-parameter set: six points spread over
// some 50 km, their old coordinates as a between-ellipsoid window shows them
// and the new coordinates that the set gives them, typed with 10 decimals.
// The positions come from the points' true latitude and longitude and the
// set itself, not from the window's own conversion path.
#include "conversion/sevenparameters.h"
#include "core/geodesy.h"
#include "core/numbers.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

struct TruePoint {
    const char* name;
    long double B, L, H; // decimal degrees, normal height in metres
};

// About 50 km by 55 km around 34.7° N, 114.1° E, heights 60 to 480 m.
inline const std::vector<TruePoint> kSpreadPoints = {
    {"G01", 34.50L, 113.82L, 61.250L},  {"G02", 34.52L, 114.37L, 480.125L},
    {"G03", 34.93L, 113.85L, 150.500L}, {"G04", 34.95L, 114.40L, 95.750L},
    {"G05", 34.71L, 114.08L, 320.000L}, {"G06", 34.62L, 114.21L, 210.375L},
};

// Shifts of tens of metres, rotations of a few arc seconds, a scale of 4.5 ppm.
inline const SevenParameterTexts kKnownSetTexts{"-25.3", "48.7", "12.9",     "1.8",
                                                "-2.6",  "3.1",  "1.0000045"};

struct CommonPointRow {
    std::string name;
    std::array<std::string, 3> oldSide; // c1, c2, c3 as typed
    std::array<std::string, 3> newSide; // c1', c2', c3' as typed
};

// The window reads typed coordinates back with XYtoBL and BLHtoXYZ, whose
// inverses (BLtoXY, the closed-form XYZtoBLH) agree with them to some 1e-7 m
// and 1e-6 m. The set's scale is shown with 10 decimals (5e-11 times 6.4e6 m
// is 0.3 mm), so data of that consistency are not exact enough to show a set
// coming back whole; these refine the typed values until the window's own
// reading gives the intended position to rounding.

// (x, y) with XYtoBL(x, y) = (B, l), on the current ellipsoid.
inline XY PlaneFor(long double B, long double l) {
    XY xy = BLtoXY(B, l);
    for (int i = 0; i < 3; ++i) {
        const BL back = XYtoBL(xy.x, xy.y);
        const XY there = BLtoXY(back.B, back.L), want = BLtoXY(B, l);
        xy = {xy.x + want.x - there.x, xy.y + want.y - there.y};
    }
    return xy;
}

// (B, L, H) with BLHtoXYZ(B, L, H) = p, on the current ellipsoid.
inline BLH GeodeticFor(const XYZ& p) {
    BLH g = XYZtoBLH(p.X, p.Y, p.Z);
    for (int i = 0; i < 3; ++i) {
        const XYZ q = BLHtoXYZ(g.B, g.L, g.H);
        const long double dX = p.X - q.X, dY = p.Y - q.Y, dZ = p.Z - q.Z;
        const long double b = g.B * kPi / 180, l = g.L * kPi / 180;
        const long double r = GlobalA + g.H; // radius of curvature, near enough for a correction
        const long double up =
            std::cos(b) * std::cos(l) * dX + std::cos(b) * std::sin(l) * dY + std::sin(b) * dZ;
        const long double north =
            -std::sin(b) * std::cos(l) * dX - std::sin(b) * std::sin(l) * dY + std::cos(b) * dZ;
        const long double east = -std::sin(l) * dX + std::cos(l) * dY;
        g = {g.B + north / r * 180 / kPi, g.L + east / (r * std::cos(b)) * 180 / kPi, g.H + up};
    }
    return g;
}

// X with ApplySevenParameters(set, X) = p.
inline XYZ UnapplySevenParameters(const SevenParameterSet& set, const XYZ& p) {
    XYZ x{(p.X - set.DX) / set.K, (p.Y - set.DY) / set.K, (p.Z - set.DZ) / set.K};
    for (int i = 0; i < 5; ++i) {
        const XYZ q = ApplySevenParameters(set, x.X, x.Y, x.Z);
        x = {x.X + (p.X - q.X) / set.K, x.Y + (p.Y - q.Y) / set.K, x.Z + (p.Z - q.Z) / set.K};
    }
    return x;
}

// A frame position as a side's three texts, on the current ellipsoid: plane
// x, y (+ constant + zone) with the longitude counted from the frame meridian
// plus `shift`, or B, L (+ M) as d.mmss; the height less the anomaly.
inline std::array<std::string, 3> SideTexts(CoordinateSide side, const XYZ& p, long double M,
                                            long double shift, long double constant,
                                            long double anomaly, long double zone) {
    const BLH g = GeodeticFor(p);
    const std::string h = NumToStr(10, g.H - anomaly);
    if (side == CoordinateSide::Geodetic)
        return {NumToStr(10, DegToDms(g.B)), NumToStr(10, DegToDms(g.L + M)), h};
    const XY xy = PlaneFor(g.B, g.L + shift);
    return {NumToStr(10, xy.x), NumToStr(10, xy.y + constant + zone), h};
}

// The true points lie on the new side where it is geodetic (its d.mmss texts,
// 1e-6″ or 0.03 mm apart, are then exact), else on the old side; the other
// side follows through the set. `zone` (e.g. 38000000) is added to every y
// typed on a plane side.
inline std::vector<CommonPointRow> MakeCommonPoints(const BetweenEllipsoidKind& kind,
                                                    const BetweenEllipsoidSettings& s,
                                                    const SevenParameterSet& set,
                                                    const std::vector<TruePoint>& points,
                                                    long double zone = 0) {
    const long double M = kind.frameOnNewMeridian ? s.LL2 : s.LL1;
    std::vector<CommonPointRow> rows;
    for (const TruePoint& p : points) {
        XYZ old, moved;
        if (kind.newSide == CoordinateSide::Geodetic) {
            GlobalA = s.a2;
            GlobalB = s.b2;
            moved = BLHtoXYZ(p.B, p.L - M, p.H + s.Dh2);
            old = UnapplySevenParameters(set, moved);
        } else {
            GlobalA = s.a1;
            GlobalB = s.b1;
            old = BLHtoXYZ(p.B, p.L - M, p.H + s.Dh1);
            moved = ApplySevenParameters(set, old.X, old.Y, old.Z);
        }
        CommonPointRow row{p.name, {}, {}};
        GlobalA = s.a1;
        GlobalB = s.b1;
        row.oldSide = SideTexts(kind.oldSide, old, M, M - s.LL1, s.YY1, s.Dh1, zone);
        GlobalA = s.a2;
        GlobalB = s.b2;
        row.newSide = SideTexts(kind.newSide, moved, M, 0, s.YY2, s.Dh2, zone);
        rows.push_back(row);
    }
    return rows;
}

// The rows into columns 0-6 of a common-point grid (the row count follows).
inline void FillCommonPoints(Grid& grid, const std::vector<CommonPointRow>& rows) {
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grid.setCell(0, r, rows[i].name);
        for (int c = 0; c < 3; ++c) {
            grid.setCell(1 + c, r, rows[i].oldSide[c]);
            grid.setCell(4 + c, r, rows[i].newSide[c]);
        }
    }
}

// Distance in metres between two texts of one coordinate of the side
// (plane metres, or d.mmss latitude / longitude at latitude B degrees).
inline long double CoordinateDistance(CoordinateSide side, int c, const std::string& a,
                                      const std::string& b, long double latitude) {
    const long double u = StrToNum(a), v = StrToNum(b);
    if (side == CoordinateSide::Plane || c == 2) return std::abs(u - v);
    const long double metresPerDegree = 111000.0L;
    const long double d = std::abs(DmsToDeg(u) - DmsToDeg(v)) * metresPerDegree;
    return c == 0 ? d : d * std::cos(latitude * kPi / 180);
}
