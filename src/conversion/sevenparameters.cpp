#include "conversion/sevenparameters.h"

#include "core/fpguard.h"
#include "core/numbers.h"
#include "grid/cellerror.h"
#include "grid/computerows.h"

#include <algorithm>

// ---------------------------------------------------------------- the set

XYZ ApplySevenParameters(const SevenParameterSet& p, long double X, long double Y, long double Z) {
    return {p.K * X + p.WZ * Y - p.WY * Z + p.DX, p.K * Y - p.WZ * X + p.WX * Z + p.DY,
            p.K * Z + p.WY * X - p.WX * Y + p.DZ};
}

namespace {
long double SecondsToRadians(long double seconds) {
    return seconds / 3600 * kPi / 180;
}
long double RadiansToSeconds(long double radians) {
    return radians * 180 / kPi * 3600;
}
} // namespace

SevenParameterSet SevenParametersFromTexts(const SevenParameterTexts& t) {
    SevenParameterSet p;
    p.DX = StrToNum(t[0]);
    p.DY = StrToNum(t[1]);
    p.DZ = StrToNum(t[2]);
    p.WX = SecondsToRadians(StrToNum(t[3]));
    p.WY = SecondsToRadians(StrToNum(t[4]));
    p.WZ = SecondsToRadians(StrToNum(t[5]));
    p.K = StrToNum(t[6]);
    return p;
}

SevenParameterTexts SevenParameterTextsOf(const SevenParameterSet& p) {
    return {NumToStr(10, p.DX),
            NumToStr(10, p.DY),
            NumToStr(10, p.DZ),
            NumToStr(10, RadiansToSeconds(p.WX)),
            NumToStr(10, RadiansToSeconds(p.WY)),
            NumToStr(10, RadiansToSeconds(p.WZ)),
            NumToStr(10, p.K)};
}

// ---------------------------------------------------------------- normal equations

SingularNormalMatrixError::SingularNormalMatrixError()
    : AppError("公共点不足或分布不当,无法解算七参数。") {}

NormalVector SolveNormalEquations(int n, NormalMatrix N, NormalVector U) {
    n = std::clamp(n, 0, kSevenParameterUnknowns);
    NormalVector diagonal{};
    for (int i = 0; i < n; ++i)
        diagonal[i] = N[i][i];
    // Written so that a NaN pivot fails the test too.
    const auto checkPivot = [&](int i) {
        if (!(N[i][i] > kVanishingPivotRatio * diagonal[i])) throw SingularNormalMatrixError();
    };

    for (int i = 0; i < n - 1; ++i) {
        checkPivot(i);
        for (int k = i + 1; k < n; ++k) {
            const long double f = N[k][i] / N[i][i];
            for (int j = i; j < n; ++j)
                N[k][j] = N[k][j] - N[i][j] * f;
            U[k] = U[k] - U[i] * f;
        }
    }
    NormalVector S{};
    if (n == 0) return S;
    checkPivot(n - 1);
    S[n - 1] = U[n - 1] / N[n - 1][n - 1];
    for (int i = n - 2; i >= 0; --i) {
        long double t = 0;
        for (int j = i + 1; j < n; ++j)
            t = N[i][j] * S[j] + t;
        S[i] = (U[i] - t) / N[i][i];
    }
    return S;
}

// ---------------------------------------------------------------- settings

bool HasSetting(const BetweenEllipsoidKind& kind, SettingField field) {
    return std::find(kind.settings.begin(), kind.settings.end(), field) != kind.settings.end();
}

BetweenEllipsoidSettings ReadBetweenEllipsoidSettings(const BetweenEllipsoidKind& kind,
                                                      const SettingTexts& texts) {
    using S = BetweenEllipsoidSettings;
    // Indexed by SettingField.
    static constexpr long double S::*kMembers[kSettingFieldCount] = {
        &S::a1, &S::b1, &S::LL1, &S::YY1, &S::a2, &S::b2, &S::LL2, &S::YY2, &S::Dh1, &S::Dh2};
    S s;
    for (const SettingField field : kind.settings) {
        const int i = static_cast<int>(field);
        const long double v = StrToNum(texts[i]);
        const bool meridian = field == SettingField::LL1 || field == SettingField::LL2;
        s.*kMembers[i] = meridian ? DmsToDeg(v) : v;
    }
    return s;
}

// ---------------------------------------------------------------- one point

namespace {

// The three coordinate cells of a side, read with StrToNum (ReadCell).
struct SideCells {
    long double c1, c2, c3;
};

SideCells ReadCells(const Grid& grid, int firstCol, int row) {
    return {ReadCell(grid, firstCol, row), ReadCell(grid, firstCol + 1, row),
            ReadCell(grid, firstCol + 2, row)};
}

// What the frame needs of one side of a window.
struct Side {
    CoordinateSide kind;
    long double a, b;     // its ellipsoid
    long double constant; // YY of a plane side
    long double anomaly;  // Dh
    bool fromLL1ToLL2;    // plane longitudes come from LL1 and the frame is on LL2
};

Side OldSide(const BetweenEllipsoidKind& kind, const BetweenEllipsoidSettings& s) {
    return {kind.oldSide, s.a1, s.b1, s.YY1, s.Dh1, kind.frameOnNewMeridian};
}

// The new plane system's central meridian is the frame's.
Side NewSide(const BetweenEllipsoidKind& kind, const BetweenEllipsoidSettings& s) {
    return {kind.newSide, s.a2, s.b2, s.YY2, s.Dh2, false};
}

// A side's cells as a position in the frame, on the side's ellipsoid.
XYZ Cartesian(const Side& side, const BetweenEllipsoidSettings& s, const SideCells& c) {
    GlobalA = side.a;
    GlobalB = side.b;
    BL bl;
    if (side.kind == CoordinateSide::Plane) {
        bl = XYtoBL(c.c1, StripZoneNumber(c.c2) - side.constant);
        if (side.fromLL1ToLL2) bl.L = bl.L + s.LL1 - s.LL2;
    } else {
        bl = {DmsToDeg(c.c1), DmsToDeg(c.c2) - s.LL1};
    }
    return BLHtoXYZ(bl.B, bl.L, c.c3 + side.anomaly);
}

// A point of the frame as the new side shows it, on the new ellipsoid: plane
// x and y (with YY2), or B and L in decimal degrees (L from Greenwich); H normal.
SideCells NewSideOf(const BetweenEllipsoidKind& kind, const BetweenEllipsoidSettings& s,
                    const XYZ& p) {
    GlobalA = s.a2;
    GlobalB = s.b2;
    const BLH blh = XYZtoBLH(p.X, p.Y, p.Z);
    const long double H = blh.H - s.Dh2;
    if (kind.newSide == CoordinateSide::Plane) {
        const XY xy = BLtoXY(blh.B, blh.L);
        return {xy.x, xy.y + s.YY2, H};
    }
    return {blh.B, blh.L + s.LL1, H};
}

void AddObservations(const XYZ& o, const XYZ& n, NormalMatrix& N, NormalVector& U) {
    // The point's three rows of the design matrix; unknowns DX, DY, DZ, WX, WY, WZ, K.
    const long double A[3][kSevenParameterUnknowns] = {
        {1, 0, 0, 0, -o.Z, o.Y, o.X},
        {0, 1, 0, o.Z, 0, -o.X, o.Y},
        {0, 0, 1, -o.Y, o.X, 0, o.Z},
    };
    const long double L[3] = {n.X, n.Y, n.Z};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < kSevenParameterUnknowns; ++i) {
            for (int j = 0; j < kSevenParameterUnknowns; ++j)
                N[i][j] = N[i][j] + A[r][i] * A[r][j];
            U[i] = U[i] + A[r][i] * L[r];
        }
    }
}

constexpr int kOldColumn = 1;      // StringGrid3 columns 1-3 (and the input grid's)
constexpr int kNewColumn = 4;      // StringGrid3 columns 4-6
constexpr int kResidualColumn = 7; // StringGrid3 columns 7-9

} // namespace

// ---------------------------------------------------------------- commands

void ConvertBetweenEllipsoids(const BetweenEllipsoidKind& kind, const BetweenEllipsoidSettings& s,
                              const SevenParameterSet& p, const Grid& input, Grid& output) {
    const bool plane = kind.newSide == CoordinateSide::Plane;
    const std::array<int, 3> decimals = plane ? std::array{4, 4, 4} : std::array{10, 10, 4};
    ComputeRows<3, 3>(input, output, decimals, [&](const std::array<long double, 3>& v) {
        const XYZ old = Cartesian(OldSide(kind, s), s, SideCells{v[0], v[1], v[2]});
        const XYZ moved = ApplySevenParameters(p, old.X, old.Y, old.Z);
        const SideCells out = NewSideOf(kind, s, moved);
        if (plane) return std::array<long double, 3>{out.c1, out.c2, out.c3};
        return std::array<long double, 3>{DegToDms(out.c1), DegToDms(out.c2), out.c3};
    });
}

SevenParameterSet EstimateSevenParameters(const BetweenEllipsoidKind& kind,
                                          const BetweenEllipsoidSettings& s, const Grid& common) {
    NormalMatrix N{};
    NormalVector U{};
    for (int r = 1; r < common.rowCount(); ++r) {
        FpGuard guard;
        const SideCells oldCells = ReadCells(common, kOldColumn, r);
        const SideCells newCells = ReadCells(common, kNewColumn, r);
        const XYZ o = Cartesian(OldSide(kind, s), s, oldCells);
        const XYZ n = Cartesian(NewSide(kind, s), s, newCells);
        AddObservations(o, n, N, U);
        guard.check();
    }
    FpGuard guard;
    const NormalVector S = SolveNormalEquations(kSevenParameterUnknowns, N, U);
    guard.check();
    return {S[0], S[1], S[2], S[3], S[4], S[5], S[6]};
}

void WriteSevenParameterResiduals(const BetweenEllipsoidKind& kind,
                                  const BetweenEllipsoidSettings& s, const SevenParameterSet& p,
                                  Grid& common) {
    Grid::Batch batch(common);
    const bool plane = kind.newSide == CoordinateSide::Plane;
    for (int r = 1; r < common.rowCount(); ++r) {
        FpGuard guard;
        const XYZ old = Cartesian(OldSide(kind, s), s, ReadCells(common, kOldColumn, r));
        const XYZ moved = ApplySevenParameters(p, old.X, old.Y, old.Z);
        const SideCells computed = NewSideOf(kind, s, moved);
        const SideCells given = ReadCells(common, kNewColumn, r);
        std::string texts[3];
        if (plane) {
            texts[0] = NumToStr(4, computed.c1 - given.c1);
            texts[1] = NumToStr(4, computed.c2 - StripZoneNumber(given.c2));
        } else {
            texts[0] = NumToStr(6, (computed.c1 - DmsToDeg(given.c1)) * 3600);
            texts[1] = NumToStr(6, (computed.c2 - DmsToDeg(given.c2)) * 3600);
        }
        texts[2] = NumToStr(4, computed.c3 - given.c3);
        guard.check();
        for (int i = 0; i < 3; ++i)
            common.setCell(kResidualColumn + i, r, texts[i]);
    }
}
