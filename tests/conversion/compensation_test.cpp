/*
 * Tests the compensation-surface computation for a survey area, the ellipsoid enlarged through
 * that surface, and the conversion of grid rows of points onto it. Results are compared as
 * fixed-decimal strings from NumToStr, with long double inputs. The grid helpers leave row 0 empty
 * and put points from row 1, matching how the conversion reads and writes rows. Error tests check
 * which exception type is raised and how much of the output grid is written before the failure.
 */
#include "conversion/compensation.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "grid/ellipsoidlist.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

namespace {

// Semi-major and semi-minor axes, in metres, of the reference ellipsoid shared by all the cases.
const long double kA = 6378245.0L;
const long double kB = 6356863.0187730473L;

// The survey area of the worked example: Krassovsky, 33°30′, 50 km from the
// central meridian, levelled height 500 m, height anomaly -15 m.
const CompensationArea kArea{.a1 = kA,
                             .b1 = kB,
                             .latitudeDms = 33.30L,
                             .distance = 50000,
                             .levelledHeight = 500,
                             .heightAnomaly = -15};

// Builds a three-column grid with one more row than given; row 0 stays blank and the points fill
// rows 1 onward.
Grid PointRows(std::initializer_list<std::array<const char*, 3>> rows) {
    Grid grid(3, static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (const auto& row : rows) {
        for (int c = 0; c < 3; ++c)
            grid.setCell(c, r, row[static_cast<std::size_t>(c)]);
        ++r;
    }
    return grid;
}

// Joins a row's three cells with commas, so a blank row reads ",,".
std::string Row(const Grid& grid, int row) {
    return std::string(grid.cell(0, row)) + "," + std::string(grid.cell(1, row)) + "," +
           std::string(grid.cell(2, row));
}

} // namespace

TEST(CompensationSurfaceTest, DistortionAndSurfaceHeightOfTheArea) {
    const CompensationSurface surface = ComputeCompensationSurface(kArea);
    EXPECT_EQ(NumToStr(2, surface.distortionMm), "-45.34");
    EXPECT_EQ(NumToStr(0, surface.height), "289");
    // Reduced to the surface instead of the ellipsoid the distortion vanishes:
    // an area as high above the ellipsoid as it is above the surface has none.
    CompensationArea onSurface = kArea;
    // 485 is the area's ellipsoidal height, 500 + (-15). With a surface of about 289 m, this sets
    // the levelled height to about 211, giving an ellipsoidal height of about 196 = 485 - 289.
    onSurface.levelledHeight = 485 - surface.height - kArea.heightAnomaly;
    EXPECT_NEAR(static_cast<double>(ComputeCompensationSurface(onSurface).distortionMm), 0, 0.01);
}

TEST(CompensationSurfaceTest, EnlargedEllipsoidThroughTheSurface) {
    // With the surface height of 289 m, a grows by about 289.38 m and b by about 288.41 m.
    const Semiaxes enlarged = EnlargedEllipsoid(kA, kB, 33.30L, 289);
    EXPECT_EQ(NumToStr(4, enlarged.a), "6378534.3808");
    EXPECT_EQ(NumToStr(4, enlarged.b), "6357151.4295");
    // Same eccentricity.
    EXPECT_NEAR(static_cast<double>((enlarged.a * enlarged.a - enlarged.b * enlarged.b) /
                                    (enlarged.a * enlarged.a)),
                static_cast<double>((kA * kA - kB * kB) / (kA * kA)), 1e-15);
}

TEST(CompensationSurfaceTest, ZeroSurfaceHeightGivesTheReferenceEllipsoid) {
    // Latitudes are packed degrees-minutes-seconds: 33.30 is 33°30′ and 89.5959 is 89°59′59″; the
    // negative value covers the southern hemisphere.
    const long double latitudes[] = {0, 10.1530L, 33.30L, 45, 60.0001L, 89.5959L, -33.30L};
    // Covers each listed ellipsoid whose index is below kCustomEllipsoid, comparing the axes to 10
    // decimals.
    for (int item = 0; item < kCustomEllipsoid; ++item) {
        const EllipsoidItem& e = kEllipsoidItems[static_cast<std::size_t>(item)];
        const long double a = StrToNum(e.a);
        const long double b = StrToNum(e.b);
        for (const long double latitude : latitudes) {
            const Semiaxes same = EnlargedEllipsoid(a, b, latitude, 0);
            EXPECT_EQ(NumToStr(10, same.a), NumToStr(10, a)) << e.text << " " << latitude;
            EXPECT_EQ(NumToStr(10, same.b), NumToStr(10, b)) << e.text << " " << latitude;
        }
    }
}

// Both functions must raise ArithmeticError when either axis, or both, is zero. In contrast, zero
// distance and heights give zero distortion rather than an error.
TEST(CompensationSurfaceTest, ZeroSemiAxesRaiseTheArithmeticError) {
    const std::pair<long double, long double> axes[] = {{0, kB}, {kA, 0}, {0, 0}};
    for (const auto& [a, b] : axes) {
        CompensationArea area = kArea;
        area.a1 = a;
        area.b1 = b;
        EXPECT_THROW(ComputeCompensationSurface(area), ArithmeticError) << a << " " << b;
        EXPECT_THROW(EnlargedEllipsoid(a, b, 33.30L, 289), ArithmeticError) << a << " " << b;
    }
    // A flat area on the surface itself is no fault.
    CompensationArea flat = kArea;
    flat.distance = 0;
    flat.levelledHeight = 0;
    flat.heightAnomaly = 0;
    EXPECT_EQ(NumToStr(2, ComputeCompensationSurface(flat).distortionMm), "0.00");
}

// Row 1 moves by about +169.18 m in x and -3.12 m in y. The output grid grows to the input's two
// rows and is written with four decimals.
TEST(CompensationConversionTest, PointOntoTheEnlargedEllipsoid) {
    const Grid input = PointRows({{"P1", "3709315.591", "431086.256"}});
    Grid output(3);
    ConvertToEnlargedEllipsoid(
        input, output, {kA, kB, StrToNum("6378534.3808"), StrToNum("6357151.4295"), 500000});
    ASSERT_EQ(output.rowCount(), 2);
    EXPECT_EQ(Row(output, 1), "P1,3709484.7751,431083.1358");
}

TEST(CompensationConversionTest, SameEllipsoidGivesThePointBack) {
    // Eastings on both sides of the meridian, with and without a zone number
    // in the constant, and blank cells (a point at x 0 on the meridian).
    struct Case {
        long double constant;
        const char* x;
        const char* y;
    };
    // 38500000 carries a zone number in front of the 500 km constant, and so does the matching
    // easting. A constant of 0 uses a signed easting.
    const Case cases[] = {{500000, "3709315.591", "431086.256"},
                          {500000, "5540123.45", "612345.678"},
                          {38500000, "2501234.5", "38388765.4321"},
                          {0, "4985032.2905", "-150000"},
                          {500000, "", " "}};
    for (int item = 0; item < kCustomEllipsoid; ++item) {
        const EllipsoidItem& e = kEllipsoidItems[static_cast<std::size_t>(item)];
        const long double a = StrToNum(e.a);
        const long double b = StrToNum(e.b);
        for (const Case& c : cases) {
            const XY back =
                ToEnlargedEllipsoid(StrToNum(c.x), StrToNum(c.y), {a, b, a, b, c.constant});
            EXPECT_NEAR(static_cast<double>(back.x), static_cast<double>(StrToNum(c.x)), 1e-4)
                << e.text << " " << c.x;
            EXPECT_NEAR(static_cast<double>(back.y), static_cast<double>(StrToNum(c.y)), 1e-4)
                << e.text << " " << c.y;
        }
    }
}

TEST(CompensationConversionTest, ErrorEndsAtTheFailingRowWithTheRowsBeforeWritten) {
    // Both ellipsoids are the same, so row A comes back unchanged apart from the four-decimal
    // formatting. Only the bad cell in row B matters.
    const CompensationConversion same{kA, kB, kA, kB, 500000};
    const Grid input = PointRows({{"A", "3709315.591", "431086.256"},
                                  {"B", "3709315.591", "43l086.256"},
                                  {"C", "3709315.591", "431086.256"}});
    Grid output = PointRows({{"old", "1", "2"}, {"old", "3", "4"}, {"old", "5", "6"}});
    try {
        ConvertToEnlargedEllipsoid(input, output, same);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'43l086.256' is not a valid floating point value");
    }
    EXPECT_EQ(Row(output, 1), "A,3709315.5910,431086.2560");
    // The output is cleared to the input's size before conversion, so the old rows are gone. Rows
    // after the failure stay blank.
    EXPECT_EQ(Row(output, 2), ",,"); // nothing of the previous input stays
    EXPECT_EQ(Row(output, 3), ",,");
}

TEST(CompensationConversionTest, ZeroSemiAxesFailAtTheFirstRow) {
    // Empty a2/b2 read 0; a zero reference axis fails the same way.
    const CompensationConversion conversions[] = {{kA, kB, 0, 0, 500000},
                                                  {0, kB, 6378534.3808L, 6357151.4295L, 500000},
                                                  {kA, 0, 6378534.3808L, 6357151.4295L, 500000},
                                                  {0, 0, 0, 0, 500000}};
    // ArithmeticError is raised before any row is written, and it is not turned into a
    // ConversionError.
    for (const CompensationConversion& c : conversions) {
        const Grid input = PointRows({{"A", "3709315.591", "431086.256"}, {"B", "1", "2"}});
        Grid output(3);
        EXPECT_THROW(ConvertToEnlargedEllipsoid(input, output, c), ArithmeticError)
            << c.a1 << " " << c.b1 << " " << c.a2 << " " << c.b2;
        // The output has the input's rows, none of them written.
        ASSERT_EQ(output.rowCount(), 3);
        EXPECT_EQ(Row(output, 1), ",,");
    }
}
