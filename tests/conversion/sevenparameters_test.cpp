#include "conversion/sevenparameters.h"

#include "../support/common_points.h"
#include "core/errors.h"
#include "grid/cellerror.h"
#include "grid/ellipsoidlist.h"

#include <gtest/gtest.h>

namespace {

constexpr long double kArcSecond = kPi / 180 / 3600;

// The text of the error f() throws ("" when it throws none).
template <typename F> std::string ErrorOf(F f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.what();
    }
    return "";
}

// Krassovsky on both sides unless changed; meridians in d.mmss texts.
BetweenEllipsoidSettings Settings(const BetweenEllipsoidKind& kind, int oldItem = 0,
                                  int newItem = 0, const char* LL1 = "114",
                                  const char* LL2 = "114") {
    SettingTexts t;
    t[static_cast<int>(SettingField::A1)] = kEllipsoidItems[oldItem].a;
    t[static_cast<int>(SettingField::B1)] = kEllipsoidItems[oldItem].b;
    t[static_cast<int>(SettingField::A2)] = kEllipsoidItems[newItem].a;
    t[static_cast<int>(SettingField::B2)] = kEllipsoidItems[newItem].b;
    t[static_cast<int>(SettingField::LL1)] = LL1;
    t[static_cast<int>(SettingField::LL2)] = LL2;
    t[static_cast<int>(SettingField::YY1)] = "500000";
    t[static_cast<int>(SettingField::YY2)] = "500000";
    t[static_cast<int>(SettingField::Dh1)] = "-2.5";
    t[static_cast<int>(SettingField::Dh2)] = "1.25";
    return ReadBetweenEllipsoidSettings(kind, t);
}

Grid CommonGrid(const std::vector<CommonPointRow>& rows) {
    Grid grid(10, 2);
    FillCommonPoints(grid, rows);
    return grid;
}

std::vector<TruePoint> FirstPoints(std::size_t n) {
    return {kSpreadPoints.begin(), kSpreadPoints.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace

TEST(ApplySevenParameters, CoordinateFrameSignsAndScaleOnTheDiagonalOnly) {
    const long double R = 6378137;
    EXPECT_EQ(ApplySevenParameters({}, R, 2, -3).X, R); // the default set changes nothing
    EXPECT_EQ(ApplySevenParameters({}, R, 2, -3).Z, -3);
    const long double w = 1e-5L;
    SevenParameterSet p{.DX = 10, .DY = 20, .DZ = 30, .WZ = w, .K = 2};
    const XYZ onX = ApplySevenParameters(p, R, 0, 0);
    EXPECT_EQ(onX.X, 2 * R + 10);
    EXPECT_EQ(onX.Y, -w * R + 20); // K does not multiply the rotation
    EXPECT_EQ(onX.Z, 30);
    p = {.WX = w, .WY = w};
    const XYZ onZ = ApplySevenParameters(p, 0, 0, R);
    EXPECT_EQ(onZ.X, -w * R);
    EXPECT_EQ(onZ.Y, w * R);
    EXPECT_EQ(onZ.Z, R);
}

TEST(SevenParameterTexts, RotationsInArcSecondsAndTenDecimals) {
    const SevenParameterSet p =
        SevenParametersFromTexts({"1.5", " -2 ", "", "3600", "-1", "0.5", "1.000001"});
    EXPECT_EQ(p.DX, 1.5L);
    EXPECT_EQ(p.DY, -2);
    EXPECT_EQ(p.DZ, 0); // an empty text reads 0
    EXPECT_EQ(p.WX, kPi / 180);
    EXPECT_EQ(p.WY, -1.0L / 3600 * kPi / 180);
    EXPECT_EQ(p.K, 1.000001L);
    EXPECT_EQ(
        SevenParameterTextsOf(p),
        (SevenParameterTexts{"1.5000000000", "-2.0000000000", "0.0000000000", "3600.0000000000",
                             "-1.0000000000", "0.5000000000", "1.0000010000"}));
    EXPECT_EQ(SevenParameterTextsOf(SevenParametersFromTexts(kDefaultSevenParameterTexts))[6],
              "1.0000000000");
    EXPECT_EQ(ErrorOf([] {
                  SevenParametersFromTexts({"0", "0", "0", "0", "1,5", "x", "1"});
              }),
              "'1,5' is not a valid floating point value"); // the first bad text
}

TEST(SolveNormalEquations, EliminatesInOrderAndLeavesTheCallersArrays) {
    NormalMatrix N{};
    NormalVector U{};
    // 4x + 2y = 8, 2x + 3y + z = 11, y + 5z = 17 -> (1, 2, 3); unknowns 4-7 unused.
    N[0] = {4, 2, 0};
    N[1] = {2, 3, 1};
    N[2] = {0, 1, 5};
    U = {8, 11, 17};
    const NormalMatrix keep = N;
    const NormalVector S = SolveNormalEquations(3, N, U);
    EXPECT_NEAR(S[0], 1.0L, 1e-15L);
    EXPECT_NEAR(S[1], 2.0L, 1e-15L);
    EXPECT_NEAR(S[2], 3.0L, 1e-15L);
    EXPECT_EQ(N, keep);
    // Widely different magnitudes of the unknowns' columns do not make a pivot vanish.
    NormalMatrix scaled{};
    NormalVector rhs{};
    for (int i = 0; i < kSevenParameterUnknowns; ++i) {
        const long double scale = i < 3 ? 1 : 4e13L;
        scaled[i][i] = scale;
        rhs[i] = 2 * scale;
    }
    scaled[0][6] = scaled[6][0] = 6e6L;
    rhs[0] += 12e6L;
    rhs[6] += 6e6L * 2;
    const NormalVector T = SolveNormalEquations(kSevenParameterUnknowns, scaled, rhs);
    for (int i = 0; i < kSevenParameterUnknowns; ++i)
        EXPECT_NEAR(T[i], 2.0L, 1e-15L) << i;
}

TEST(SolveNormalEquations, RefusesAVanishingPivot) {
    const auto refuses = [](NormalMatrix N) {
        EXPECT_THROW(SolveNormalEquations(kSevenParameterUnknowns, N, {}),
                     SingularNormalMatrixError);
    };
    NormalMatrix N{};
    refuses(N); // all zero
    for (int i = 0; i < kSevenParameterUnknowns; ++i)
        N[i][i] = 1;
    N[3][3] = 0; // an unknown that no equation holds
    refuses(N);
    N[3][3] = 1;
    // Column 6 = 2 * column 5, so the last pivot falls to rounding of 4e13-sized entries.
    N[5][5] = 1e13L;
    N[5][6] = N[6][5] = 2e13L;
    N[6][6] = 4e13L;
    refuses(N);
    N[6][6] = 4e13L * (1 + 1e-9L); // determined, if barely: solved
    EXPECT_NO_THROW(SolveNormalEquations(kSevenParameterUnknowns, N, {}));
    EXPECT_EQ(ErrorOf([] { SolveNormalEquations(kSevenParameterUnknowns, {}, {}); }),
              "公共点不足或分布不当,无法解算七参数。");
}

TEST(EstimateSevenParameters, TooFewOrCollinearPointsAreRefused) {
    const BetweenEllipsoidSettings s = Settings(kGeodeticToGeodetic, 3, 0);
    const SevenParameterSet set = SevenParametersFromTexts(kKnownSetTexts);
    const auto estimate = [&](const std::vector<TruePoint>& points) {
        const Grid grid = CommonGrid(MakeCommonPoints(kGeodeticToGeodetic, s, set, points));
        return EstimateSevenParameters(kGeodeticToGeodetic, s, grid);
    };
    EXPECT_THROW(estimate(FirstPoints(1)), SingularNormalMatrixError);
    EXPECT_THROW(estimate(FirstPoints(2)), SingularNormalMatrixError);
    // Three points on one straight line (the third halfway along the chord of
    // the other two, some 50 m below their mean height) leave the rotation
    // about it open.
    std::vector<TruePoint> line = FirstPoints(2);
    GlobalA = s.a1;
    GlobalB = s.b1;
    const XYZ p1 = BLHtoXYZ(line[0].B, line[0].L - s.LL1, line[0].H + s.Dh1);
    const XYZ p2 = BLHtoXYZ(line[1].B, line[1].L - s.LL1, line[1].H + s.Dh1);
    const BLH mid = XYZtoBLH((p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2, (p1.Z + p2.Z) / 2);
    line.push_back({"MID", mid.B, mid.L + s.LL1, mid.H - s.Dh1});
    ASSERT_LT(line[2].H, (line[0].H + line[1].H) / 2 - 40);
    EXPECT_THROW(estimate(line), SingularNormalMatrixError);
    // The grid as a window opens: three empty rows are one point three times.
    EXPECT_THROW(EstimateSevenParameters(kPlaneToPlane, s, Grid(10, 4)), SingularNormalMatrixError);
    // Three points off one line determine the set.
    const SevenParameterSet three = estimate(FirstPoints(3));
    EXPECT_NEAR(three.K, set.K, 1e-8L);
    EXPECT_NEAR(three.DX, set.DX, 0.01L);
}

TEST(EstimateSevenParameters, ReadsEveryCellBeforeSolving) {
    const BetweenEllipsoidSettings s = Settings(kPlaneToPlane);
    // Two points would be refused, but the bad cell of the last row is met first.
    Grid grid = CommonGrid(MakeCommonPoints(kPlaneToPlane, s, {}, FirstPoints(2)));
    grid.setCell(6, 2, "1.2.3");
    EXPECT_EQ(ErrorOf([&] { EstimateSevenParameters(kPlaneToPlane, s, grid); }),
              "'1.2.3' is not a valid floating point value");
    try { // the error names its cell
        EstimateSevenParameters(kPlaneToPlane, s, grid);
    } catch (const ConversionError& e) {
        ASSERT_NE(ErrorCell(e), nullptr);
        EXPECT_EQ(ErrorCell(e)->grid, &grid);
        EXPECT_EQ(ErrorCell(e)->col, 6);
        EXPECT_EQ(ErrorCell(e)->row, 2);
    }
    BetweenEllipsoidSettings zero = s;
    zero.b2 = 0;
    grid.setCell(6, 2, "100");
    EXPECT_THROW(EstimateSevenParameters(kPlaneToPlane, zero, grid), ArithmeticError);
}

TEST(EstimateSevenParameters, TheSetBelongsToItsFrameMeridian) {
    const BetweenEllipsoidSettings s = Settings(kGeodeticToGeodetic, 3, 0, "114");
    const SevenParameterSet known = SevenParametersFromTexts(kKnownSetTexts);
    const std::vector<CommonPointRow> rows =
        MakeCommonPoints(kGeodeticToGeodetic, s, known, kSpreadPoints);
    const SevenParameterSet p = EstimateSevenParameters(kGeodeticToGeodetic, s, CommonGrid(rows));
    Grid input(4, 2);
    input.setCell(1, 1, rows[4].oldSide[0]);
    input.setCell(2, 1, rows[4].oldSide[1]);
    input.setCell(3, 1, rows[4].oldSide[2]);
    Grid same(4), other(4);
    ConvertBetweenEllipsoids(kGeodeticToGeodetic, s, p, input, same);
    ConvertBetweenEllipsoids(kGeodeticToGeodetic, Settings(kGeodeticToGeodetic, 3, 0, "111"), p,
                             input, other);
    const long double B = kSpreadPoints[4].B;
    EXPECT_LT(CoordinateDistance(CoordinateSide::Geodetic, 1, std::string(same.cell(2, 1)),
                                 rows[4].newSide[1], B),
              1e-4L);
    // Shifts of tens of metres in another frame move the point by metres.
    EXPECT_GT(CoordinateDistance(CoordinateSide::Geodetic, 1, std::string(other.cell(2, 1)),
                                 rows[4].newSide[1], B) +
                  CoordinateDistance(CoordinateSide::Geodetic, 0, std::string(other.cell(1, 1)),
                                     rows[4].newSide[0], B),
              1.0L);
}

TEST(SevenParameterResiduals, ComputedMinusGivenInTheUnitsOfTheNewSide) {
    // The default set between equal settings: a residual is just the offset typed in.
    Grid geodetic(10, 3);
    const char* points[2][2] = {{"10.0000000000", "114.0000000000"},
                                {"60.0000000000", "114.0000000000"}};
    for (int r = 1; r <= 2; ++r) {
        geodetic.setCell(1, r, points[r - 1][0]);
        geodetic.setCell(2, r, points[r - 1][1]);
        geodetic.setCell(3, r, "100");
        geodetic.setCell(4, r, points[r - 1][0]);
        geodetic.setCell(5, r, "114.0001000000"); // 1″ east of the old point
        geodetic.setCell(6, r, "99.5");
    }
    BetweenEllipsoidSettings s = Settings(kGeodeticToGeodetic);
    s.Dh1 = s.Dh2 = 0;
    WriteSevenParameterResiduals(kGeodeticToGeodetic, s, {}, geodetic);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_NEAR(StrToNum(geodetic.cell(7, r)), 0, 1e-6L) << r;
        EXPECT_EQ(geodetic.cell(8, r), "-1.000000") << r; // the same 1″ at every latitude
        EXPECT_NEAR(StrToNum(geodetic.cell(9, r)), 0.5L, 1e-4L) << r;
    }

    // Plane: the given y with or without its zone number gives the same residual.
    s = Settings(kPlaneToPlane);
    Grid plane(10, 3);
    const char* y[2] = {"38512345.6789", "512345.6789"};
    for (int r = 1; r <= 2; ++r) {
        plane.setCell(1, r, "3843210.1234");
        plane.setCell(2, r, "512345.6789");
        plane.setCell(3, r, "50");
        plane.setCell(4, r, "3843210.1034");
        plane.setCell(5, r, y[r - 1]);
        plane.setCell(6, r, "50");
    }
    s.Dh1 = s.Dh2;
    WriteSevenParameterResiduals(kPlaneToPlane, s, {}, plane);
    EXPECT_EQ(plane.cell(8, 1), plane.cell(8, 2));
    for (int r = 1; r <= 2; ++r) {
        EXPECT_NEAR(StrToNum(plane.cell(7, r)), 0.02L, 1e-4L) << r;
        EXPECT_NEAR(StrToNum(plane.cell(8, r)), 0, 1e-4L) << r;
        EXPECT_NEAR(StrToNum(plane.cell(9, r)), 0, 1e-4L) << r;
    }
}

TEST(ConvertBetweenEllipsoids, AFaultEndsTheCommandAtItsRow) {
    Grid input(4, 4);
    for (int r = 1; r <= 3; ++r) {
        input.setCell(0, r, "P" + std::to_string(r));
        input.setCell(1, r, "34.3");
        input.setCell(2, r, "114.1");
    }
    input.setCell(2, 2, "114°");
    Grid output(4, 5);
    for (int r = 1; r <= 4; ++r)
        output.setCell(1, r, "old");
    const BetweenEllipsoidSettings s = Settings(kGeodeticToPlane, 3, 0);
    try {
        ConvertBetweenEllipsoids(kGeodeticToPlane, s, {}, input, output);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) { // at the cell it read
        ASSERT_NE(ErrorCell(e), nullptr);
        EXPECT_EQ(ErrorCell(e)->grid, &input);
        EXPECT_EQ(ErrorCell(e)->col, 2);
        EXPECT_EQ(ErrorCell(e)->row, 2);
    }
    EXPECT_EQ(output.rowCount(), 4);
    EXPECT_EQ(output.cell(0, 1), "P1");
    EXPECT_NE(output.cell(1, 1), "old");
    EXPECT_EQ(output.cell(0, 2), "");
    EXPECT_EQ(output.cell(1, 2), ""); // nothing of the previous input stays
    EXPECT_EQ(output.cell(1, 3), "");

    BetweenEllipsoidSettings zero = s;
    zero.a1 = 0;
    EXPECT_THROW(ConvertBetweenEllipsoids(kGeodeticToPlane, zero, {}, input, output),
                 ArithmeticError);
}

// Wherever a geodetic side is read (the points to convert, the old and the new
// side of the common points), a B beyond ±90° is a conversion error of its row
// at its cell; ±90° itself converts.
TEST(ConvertBetweenEllipsoids, ALatitudeBeyondNinetyDegreesIsRefusedAtItsCell) {
    static constexpr const char* kNorthing = "5030848.237";
    const auto refusal = [](int row) {
        return "第" + std::to_string(row) + "行的纬度“" + std::string(kNorthing) +
               "”超出范围(-90°至90°)。";
    };
    const auto expectAt = [](const std::exception& e, const Grid& grid, int col, int row) {
        ASSERT_NE(ErrorCell(e), nullptr);
        EXPECT_EQ(ErrorCell(e)->grid, &grid);
        EXPECT_EQ(ErrorCell(e)->col, col);
        EXPECT_EQ(ErrorCell(e)->row, row);
    };
    for (const BetweenEllipsoidKind* kind : {&kGeodeticToPlane, &kGeodeticToGeodetic}) {
        const BetweenEllipsoidSettings s = Settings(*kind, 3, 0);
        Grid input(4, 4);
        const char* const latitudes[] = {"90", kNorthing, "-90"};
        for (int r = 1; r <= 3; ++r) {
            input.setCell(0, r, "P" + std::to_string(r));
            input.setCell(1, r, latitudes[r - 1]);
            input.setCell(2, r, "114.1");
        }
        Grid output(4);
        try {
            ConvertBetweenEllipsoids(*kind, s, {}, input, output);
            ADD_FAILURE() << kind->window;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), refusal(2)) << kind->window;
            expectAt(e, input, 1, 2);
        }
        EXPECT_NE(output.cell(1, 1), "") << kind->window; // the pole converts
        EXPECT_EQ(output.cell(1, 2), "");
        input.setCell(1, 2, "34.3");
        ConvertBetweenEllipsoids(*kind, s, {}, input, output);
        EXPECT_NE(output.cell(1, 3), "") << kind->window;
    }
    // Common points: the old side's B of a geodetic old side, the new side's
    // B of a geodetic new side; the plane side's x is no latitude.
    const struct {
        const BetweenEllipsoidKind* kind;
        int col;
        bool refused;
    } commonCases[] = {{&kGeodeticToPlane, 1, true},    {&kGeodeticToPlane, 4, false},
                       {&kPlaneToGeodetic, 1, false},   {&kPlaneToGeodetic, 4, true},
                       {&kGeodeticToGeodetic, 1, true}, {&kGeodeticToGeodetic, 4, true}};
    for (const auto& c : commonCases) {
        const BetweenEllipsoidSettings s = Settings(*c.kind, 3, 0);
        Grid grid = CommonGrid(MakeCommonPoints(*c.kind, s, {}, kSpreadPoints));
        grid.setCell(c.col, 3, kNorthing);
        try {
            EstimateSevenParameters(*c.kind, s, grid);
            EXPECT_FALSE(c.refused) << c.kind->window << " " << c.col;
        } catch (const ConversionError& e) {
            EXPECT_TRUE(c.refused) << c.kind->window << " " << c.col << ": " << e.what();
            EXPECT_EQ(e.what(), refusal(3));
            expectAt(e, grid, c.col, 3);
        } catch (const AppError&) {
            EXPECT_FALSE(c.refused) << c.kind->window << " " << c.col;
        }
    }
}

TEST(BetweenEllipsoidSettings, ReadsOnlyTheWindowsFieldsInItsOrder) {
    SettingTexts t;
    t.fill("1");
    t[static_cast<int>(SettingField::LL1)] = "bad LL1";
    t[static_cast<int>(SettingField::YY1)] = "bad YY1";
    // plane->geodetic reads YY1 before LL1
    EXPECT_EQ(ErrorOf([&] { ReadBetweenEllipsoidSettings(kPlaneToGeodetic, t); }),
              "'bad YY1' is not a valid floating point value");
    // geodetic->geodetic has neither Y constant nor a second meridian
    t[static_cast<int>(SettingField::LL1)] = "114.3";
    t[static_cast<int>(SettingField::LL2)] = "bad LL2";
    t[static_cast<int>(SettingField::YY2)] = "bad YY2";
    const BetweenEllipsoidSettings s = ReadBetweenEllipsoidSettings(kGeodeticToGeodetic, t);
    EXPECT_EQ(s.LL1, DmsToDeg(114.3L));
    EXPECT_EQ(s.YY1, 0);
    EXPECT_EQ(s.LL2, 0);
    EXPECT_FALSE(HasSetting(kGeodeticToGeodetic, SettingField::YY2));
    EXPECT_TRUE(HasSetting(kGeodeticToPlane, SettingField::YY2));
    EXPECT_FALSE(HasSetting(kGeodeticToPlane, SettingField::LL2));
}
