#include "conversion/sevenparameters.h"

#include "core/fpguard.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "grid/cellerror.h"
#include "grid/computerows.h"

#include <algorithm>
#include <cfenv>
#include <span>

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

// A side's cells, read from `grid` at columns firstCol .. firstCol + 2 of
// `row`, as a position in the frame, on the side's ellipsoid. A geodetic
// side's B must be a latitude.
XYZ Cartesian(const Side& side, const BetweenEllipsoidSettings& s, const SideCells& c,
              const Grid& grid, int firstCol, int row) {
    GlobalA = side.a;
    GlobalB = side.b;
    BL bl;
    if (side.kind == CoordinateSide::Plane) {
        bl = XYtoBL(c.c1, StripZoneNumber(c.c2) - side.constant);
        if (side.fromLL1ToLL2) bl.L = bl.L + s.LL1 - s.LL2;
    } else {
        bl = {DmsToDeg(c.c1), DmsToDeg(c.c2) - s.LL1};
        CheckLatitudeCell(grid, firstCol, row, bl.B);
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

// The point's three rows of the design matrix; unknowns DX, DY, DZ, WX, WY, WZ,
// K. Each entry is a constant or a coordinate of the old point.
enum class Term { Zero, One, X, Y, Z, MinusX, MinusY, MinusZ };
constexpr Term kDesign[3][kSevenParameterUnknowns] = {
    {Term::One, Term::Zero, Term::Zero, Term::Zero, Term::MinusZ, Term::Y, Term::X},
    {Term::Zero, Term::One, Term::Zero, Term::Z, Term::Zero, Term::MinusX, Term::Y},
    {Term::Zero, Term::Zero, Term::One, Term::MinusY, Term::X, Term::Zero, Term::Z},
};

long double TermOf(Term term, const XYZ& o) {
    switch (term) {
    case Term::Zero:
        return 0;
    case Term::One:
        return 1;
    case Term::X:
        return o.X;
    case Term::Y:
        return o.Y;
    case Term::Z:
        return o.Z;
    case Term::MinusX:
        return -o.X;
    case Term::MinusY:
        return -o.Y;
    case Term::MinusZ:
        return -o.Z;
    }
    return 0;
}

using DesignRows = std::array<std::array<long double, kSevenParameterUnknowns>, 3>;
DesignRows Design(const XYZ& o) {
    DesignRows A;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < kSevenParameterUnknowns; ++i)
            A[r][i] = TermOf(kDesign[r][i], o);
    return A;
}

void AddObservations(const XYZ& o, const XYZ& n, NormalMatrix& N, NormalVector& U) {
    const DesignRows A = Design(o);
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

// One common point in the frame, old and new, with the fault flags its reading
// and conversion raised (the row's check waits for its sums).
struct FramePoints {
    XYZ o{}, n{};
    int faults = 0;
};

FramePoints ConvertCommonPoint(const BetweenEllipsoidKind& kind, const BetweenEllipsoidSettings& s,
                               const Grid& common, int r) {
    ClearFpFaults();
    const SideCells oldCells = ReadCells(common, kOldColumn, r);
    const SideCells newCells = ReadCells(common, kNewColumn, r);
    FramePoints p;
    p.o = Cartesian(OldSide(kind, s), s, oldCells, common, kOldColumn, r);
    p.n = Cartesian(NewSide(kind, s), s, newCells, common, kNewColumn, r);
    p.faults = std::fetestexcept(kFpFaults);
    return p;
}

// The sums of a run of points on every core: each entry of N (on and above
// the diagonal; N is symmetric, its two halves receiving the same terms) and
// of U is a sum of its own, formed over the points in order exactly as
// AddObservations adds them one point after another, the entries shared out
// over the parts. False, with N and U as they were, when a point's conversion
// or a sum faulted: the points are then added one by one, which finds the row.
bool AddObservationsOnEveryCore(std::span<const FramePoints> points, NormalMatrix& N,
                                NormalVector& U) {
    if (std::any_of(points.begin(), points.end(), [](const FramePoints& p) { return p.faults; }))
        return false;
    constexpr int n = kSevenParameterUnknowns;
    constexpr int kUpper = n * (n + 1) / 2; // N's entries on and above the diagonal
    constexpr int kSums = kUpper + n;       // then U's
    const NormalMatrix startN = N;
    const NormalVector startU = U;
    const int parts = std::min(PartsFor(points.size()), kSums);
    std::vector<int> faults(static_cast<std::size_t>(parts));
    RunParts(parts, [&](int part) {
        ClearFpFaults();
        for (int sum = static_cast<int>(PartBegin(kSums, parts, part));
             sum < static_cast<int>(PartBegin(kSums, parts, part + 1)); ++sum) {
            if (sum < kUpper) {
                int i = 0, j = sum;
                while (j >= n - i) {
                    j -= n - i;
                    ++i;
                }
                j += i;
                long double entry = N[i][j];
                for (const FramePoints& p : points) {
                    entry = entry + TermOf(kDesign[0][i], p.o) * TermOf(kDesign[0][j], p.o);
                    entry = entry + TermOf(kDesign[1][i], p.o) * TermOf(kDesign[1][j], p.o);
                    entry = entry + TermOf(kDesign[2][i], p.o) * TermOf(kDesign[2][j], p.o);
                }
                N[i][j] = entry;
            } else {
                const int i = sum - kUpper;
                long double entry = U[i];
                for (const FramePoints& p : points) {
                    entry = entry + TermOf(kDesign[0][i], p.o) * p.n.X;
                    entry = entry + TermOf(kDesign[1][i], p.o) * p.n.Y;
                    entry = entry + TermOf(kDesign[2][i], p.o) * p.n.Z;
                }
                U[i] = entry;
            }
        }
        faults[static_cast<std::size_t>(part)] = std::fetestexcept(kFpFaults);
    });
    if (std::any_of(faults.begin(), faults.end(), [](int f) { return f != 0; })) {
        N = startN;
        U = startU;
        return false;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            N[i][j] = N[j][i];
    return true;
}

// Columns 7-9 of row r: computed minus given, formatted; the row's fault ends it.
std::array<std::string, 3> ResidualTexts(const BetweenEllipsoidKind& kind,
                                         const BetweenEllipsoidSettings& s,
                                         const SevenParameterSet& p, const Grid& common, int r) {
    FpGuard guard;
    const bool plane = kind.newSide == CoordinateSide::Plane;
    const XYZ old =
        Cartesian(OldSide(kind, s), s, ReadCells(common, kOldColumn, r), common, kOldColumn, r);
    const XYZ moved = ApplySevenParameters(p, old.X, old.Y, old.Z);
    const SideCells computed = NewSideOf(kind, s, moved);
    const SideCells given = ReadCells(common, kNewColumn, r);
    std::array<std::string, 3> texts;
    if (plane) {
        texts[0] = NumToStr(4, computed.c1 - given.c1);
        texts[1] = NumToStr(4, computed.c2 - StripZoneNumber(given.c2));
    } else {
        texts[0] = NumToStr(6, (computed.c1 - DmsToDeg(given.c1)) * 3600);
        texts[1] = NumToStr(6, (computed.c2 - DmsToDeg(given.c2)) * 3600);
    }
    texts[2] = NumToStr(4, computed.c3 - given.c3);
    guard.check();
    return texts;
}

} // namespace

// ---------------------------------------------------------------- commands

void ConvertBetweenEllipsoids(const BetweenEllipsoidKind& kind, const BetweenEllipsoidSettings& s,
                              const SevenParameterSet& p, const Grid& input, Grid& output) {
    const bool plane = kind.newSide == CoordinateSide::Plane;
    const std::array<int, 3> decimals = plane ? std::array{4, 4, 4} : std::array{10, 10, 4};
    ComputeRows<3, 3>(input, output, decimals, [&](const std::array<long double, 3>& v, int row) {
        const XYZ old =
            Cartesian(OldSide(kind, s), s, SideCells{v[0], v[1], v[2]}, input, kOldColumn, row);
        const XYZ moved = ApplySevenParameters(p, old.X, old.Y, old.Z);
        const SideCells out = NewSideOf(kind, s, moved);
        if (plane) return std::array<long double, 3>{out.c1, out.c2, out.c3};
        return std::array<long double, 3>{DegToDms(out.c1), DegToDms(out.c2), out.c3};
    });
}

// The points are read and converted on every core for a large grid; the sums
// are formed here, row by row in order, so the set is that of one core to the
// last bit, and so is the error: the first row in order whose cells, points
// or sums fault.
SevenParameterSet EstimateSevenParameters(const BetweenEllipsoidKind& kind,
                                          const BetweenEllipsoidSettings& s, const Grid& common) {
    NormalMatrix N{};
    NormalVector U{};
    ProduceInOrder(
        static_cast<std::size_t>(std::max(common.rowCount() - 1, 0)),
        [&](std::size_t i) { return ConvertCommonPoint(kind, s, common, 1 + static_cast<int>(i)); },
        [&](std::size_t, FramePoints&& p) {
            ClearFpFaults();
            AddObservations(p.o, p.n, N, U);
            if (const int faults = p.faults | std::fetestexcept(kFpFaults)) RaiseFpFault(faults);
        },
        [&](std::size_t, std::span<FramePoints> points) {
            return AddObservationsOnEveryCore(points, N, U);
        });
    FpGuard guard;
    const NormalVector S = SolveNormalEquations(kSevenParameterUnknowns, N, U);
    guard.check();
    return {S[0], S[1], S[2], S[3], S[4], S[5], S[6]};
}

// Computed and formatted on every core for a large grid, stored here in row
// order up to the first row that faults.
void WriteSevenParameterResiduals(const BetweenEllipsoidKind& kind,
                                  const BetweenEllipsoidSettings& s, const SevenParameterSet& p,
                                  Grid& common) {
    Grid::Batch batch(common);
    ProduceInOrder(
        static_cast<std::size_t>(std::max(common.rowCount() - 1, 0)),
        [&](std::size_t i) { return ResidualTexts(kind, s, p, common, 1 + static_cast<int>(i)); },
        [&](std::size_t i, std::array<std::string, 3>&& texts) {
            for (int c = 0; c < 3; ++c)
                common.setCell(kResidualColumn + c, 1 + static_cast<int>(i), texts[c]);
        });
}
