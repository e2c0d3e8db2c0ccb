/*
 * Checks map sheet numbers in two schemes: a ten-character new number and a hyphenated old number.
 * A point is latitude B and longitude L in arc seconds, built from d.mmss text by SheetPointOfDms
 * or from plane coordinates on a given ellipsoid by SheetPointOfPlane. GetNewTFH and GetOldTFH
 * name the sheet that holds a point, ParseNewTFH and ParseOldTFH turn a number back into a point
 * inside its sheet, and SheetTable lists the nine sheets around a point. The tests cover round
 * trips, the edges of the series, and the exact text of each error.
 */
#include "tools/mapsheet.h"

#include "../support/error_text.h"
#include "core/ellipsoid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Table = std::array<std::string, 9>;

// The table is laid out row by row, north first and west to east within a row, with the centre
// sheet at index 4; new-scheme row numbers grow southwards, so 059 is the northern row.
const Table kNewTable = {"I50G059008", "I50G059009", "I50G059010", "I50G060008", "I50G060009",
                         "I50G060010", "I50G061008", "I50G061009", "I50G061010"};
// The same nine sheets in the old scheme; the western column falls in 1:100 000 sheet 85, the rest
// in 86.
const Table kOldTable = {"I-50-85-(24)", "I-50-86-(17)", "I-50-86-(18)",
                         "I-50-85-(32)", "I-50-86-(25)", "I-50-86-(26)",
                         "I-50-85-(40)", "I-50-86-(33)", "I-50-86-(34)"};

// Semi-major and semi-minor axes in metres, as SheetPointOfPlane takes them.
constexpr long double kKrassovskyA = 6378245.0L;
constexpr long double kKrassovskyB = 6356863.0187730473L;

// Trims spaces only, so the expected message quotes the number the way the parser trimmed it; text
// made only of spaces becomes empty.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos
               ? std::string_view()
               : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

TEST(MapSheet, TheNineSheetsAroundAPointInBothSchemes) {
    // Longitude comes first, latitude second, both as d.mmss text.
    const SheetPoint p = SheetPointOfDms("114.3026", "33.3026");
    EXPECT_EQ(SheetTable(true, p), kNewTable);
    EXPECT_EQ(SheetTable(false, p), kOldTable);
    // Either number of the centre sheet stands for the same sheet.
    for (const SheetPoint& q : {ParseNewTFH("I50G060009"), ParseOldTFH("I-50-86-(25)"),
                                ParseNewTFH(" i50g060009 "), ParseOldTFH("i-50-86-(25)")}) {
        EXPECT_EQ(SheetTable(true, q), kNewTable);
        EXPECT_EQ(SheetTable(false, q), kOldTable);
    }
    // The south-west corner and one arc second into the sheet.
    const SheetPoint corner = ParseNewTFH("I50G060009");
    EXPECT_EQ(corner.B, 8 * 14400 + 36 * 150 + 1);
    // Column 50 starts 19 × 6° east of 0°, and sheet column 009 is 8 × 3′45″ (225″) further east.
    EXPECT_EQ(corner.L, 19 * 21600 + 8 * 225 + 1);
}

TEST(MapSheet, BordersArcSecondsAndNeighbours) {
    // A point on a sheet corner lies in the sheet north-east of it.
    const SheetPoint corner = SheetPointOfDms("114.3000", "33.2000");
    EXPECT_EQ(GetNewTFH(corner.B, corner.L), "I50G064009");
    EXPECT_EQ(GetOldTFH(corner.B, corner.L), "I-50-86-(57)");
    // d.mmss to arc seconds, before the 1e-7″.
    EXPECT_NEAR(double(SheetPointOfDms("33.0100", "0").L), 118860, 1e-6);
    EXPECT_NEAR(double(SheetPointOfDms("33.1000", "0").L), 119400, 1e-6);
    EXPECT_GT(SheetPointOfDms("33.0100", "0").L, 118860);
    // The western neighbour across a 1:100 000 border.
    EXPECT_EQ(SheetTable(false, ParseOldTFH("I-50-86-(25)"))[3], "I-50-85-(32)");
    // At the series' edges: no sheets south of the equator or north of 88°;
    // longitudes go round (the western neighbour of 0°E is in column 30).
    const Table south = SheetTable(true, SheetPointOfDms("0.0100", "0.0100"));
    EXPECT_EQ(south[6], "");
    EXPECT_EQ(south[8], "");
    EXPECT_EQ(south[4], "A31G096001");
    EXPECT_EQ(south[3], "A30G096096");
    // At 87°59′ N the northern row would pass 88°, so it is blank.
    const Table north = SheetTable(false, SheetPointOfDms("117", "87.5900"));
    EXPECT_EQ(north[1], "");
    EXPECT_EQ(north[4], "V-50-7-(1)");
    // 180° and beyond: column 1 on.
    EXPECT_EQ(GetNewTFH(0.5L, 180 * 3600 + 0.5L), "A1G096001");
    EXPECT_EQ(GetOldTFH(0.5L, 359 * 3600 + 0.5L), "A-30-143-(57)");
}

TEST(MapSheet, CentralMeridianOfTheZoneFromTheEasting) {
    // Fixes the ellipsoid so that each case passes only coordinates and zone width.
    const auto krassovsky = [](long double x, long double y, int zoneWidth) {
        return SheetPointOfPlane(kKrassovskyA, kKrassovskyB, x, y, zoneWidth);
    };
    // The easting prefix is the zone number: 20 × 6° − 3° = 117° and 39 × 3° = 117°; an easting of
    // exactly 500000 puts the point on that meridian, which is why L equals it.
    const SheetPoint six = krassovsky(3700000, 20500000, 6);
    const SheetPoint three = krassovsky(3700000, 39500000, 3);
    EXPECT_EQ(six.L, 117 * 3600);
    EXPECT_EQ(three.L, 117 * 3600);
    EXPECT_EQ(six.B, three.B);
    EXPECT_NEAR(double(six.B / 3600), 33.4, 0.1);
    // An easting with no zone prefix is refused, and a negative northing gives a latitude error;
    // substr(0, 6) keeps the message's first two UTF-8 characters.
    EXPECT_EQ(ErrorText([&] { krassovsky(3700000, 500000, 3); }),
              "Y坐标500000不含带号,无法确定中央子午线。");
    EXPECT_EQ(ErrorText([&] { krassovsky(-100000, 38500000, 3); }).substr(0, 6), "纬度");
}

TEST(MapSheet, PlaneCoordinatesOnTheEllipsoidGiven) {
    // Whatever ellipsoid was current before: the one given is used, and stays current.
    GlobalA = 6378137.0L;
    GlobalB = 6356752.3142451795L;
    const SheetPoint wgs84 = SheetPointOfPlane(GlobalA, GlobalB, 3700000, 39500000, 3);
    const SheetPoint krassovsky =
        SheetPointOfPlane(kKrassovskyA, kKrassovskyB, 3700000, 39500000, 3);
    EXPECT_EQ(GlobalA, kKrassovskyA);
    EXPECT_EQ(GlobalB, kKrassovskyB);
    // The latitudes differ, so the ellipsoid given was used, not the globals.
    EXPECT_NE(wgs84.B, krassovsky.B);
}

TEST(MapSheet, RandomPointsReadBackToTheirSheetInBothSchemes) {
    // A fixed seed makes the 20000 points the same on every run.
    std::mt19937_64 random(18);
    // These ranges match what is accepted: latitude from 0 to below 88° and longitude from 0 to
    // below 360°.
    std::uniform_real_distribution<long double> latitude(0, 88 * 3600);
    std::uniform_real_distribution<long double> longitude(0, 360 * 3600);
    for (int n = 0; n < 20000; ++n) {
        const long double B = latitude(random);
        const long double L = longitude(random);
        const std::string fresh = GetNewTFH(B, L);
        const std::string old = GetOldTFH(B, L);
        const SheetPoint fromNew = ParseNewTFH(fresh);
        const SheetPoint fromOld = ParseOldTFH(old);
        // A number parsed back must name the same sheet in its own scheme and in the other one, so
        // the two schemes cover the same sheets.
        ASSERT_EQ(GetNewTFH(fromNew.B, fromNew.L), fresh) << double(B) << " " << double(L);
        ASSERT_EQ(GetOldTFH(fromOld.B, fromOld.L), old) << double(B) << " " << double(L);
        ASSERT_EQ(GetOldTFH(fromNew.B, fromNew.L), old) << fresh;
        ASSERT_EQ(GetNewTFH(fromOld.B, fromOld.L), fresh) << old;
    }
}

TEST(MapSheet, MalformedNumbersAreConversionErrors) {
    // Each case must throw ConversionError; any other AppError, or no throw at all, counts as a
    // failure.
    const struct {
        bool newScheme;
        const char* text;
    } cases[] = {
        {true, ""},
        {true, "   "},
        {true, "I50G06000"},
        {true, "I50G0600091"},
        {true, "I50G06000A"},
        {true, "I5OG060009"},
        {true, "I50060009"},
        {true, "I500G060009"},
        {true, "I"},
        {false, ""},
        {false, "I-50-86-(25"},
        {false, "I-50-86(25)"},
        {false, "I-50--(25)"},
        {false, "I 50-86-(25)"},
        {false, "I-50-86-25"},
        {false, "I-50-86-()"},
        {false, "I-50-86-(25)x"},
        {false, "I-5a-86-(25)"},
        {false, "I-50-86-(25))"},
    };
    for (const auto& c : cases) {
        try {
            if (c.newScheme)
                ParseNewTFH(c.text);
            else
                ParseOldTFH(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ConversionError& e) {
            // The message quotes the trimmed text and gives an example of the expected format.
            EXPECT_EQ(e.what(), "图幅号“" + std::string(Trimmed(c.text)) + "”不符合" +
                                    (c.newScheme ? "新图幅的编号格式(如J50G001001)。"
                                                 : "旧图幅的编号格式(如J-50-5-(24))。"));
        } catch (const AppError& e) {
            ADD_FAILURE() << c.text << ": " << e.what();
        }
    }
}

TEST(MapSheet, ImpossibleNumbersAndPointsAreRefusedNamingTheValue) {
    const struct {
        bool newScheme;
        const char* text;
        const char* message;
    } numbers[] = {
        {true, "W50G001001", "图幅号“W50G001001”的行号字母“W”超出范围(A至V)。"},
        {true, "150G001001", "图幅号“150G001001”的行号字母“1”超出范围(A至V)。"},
        {true, "I61G001001", "图幅号“I61G001001”的列号61超出范围(1至60)。"},
        {true, "I0G001001", "图幅号“I0G001001”的列号0超出范围(1至60)。"},
        {true, "I50G097001", "图幅号“I50G097001”的1:1万图幅行号97超出范围(1至96)。"},
        {true, "I50G000001", "图幅号“I50G000001”的1:1万图幅行号0超出范围(1至96)。"},
        {true, "I50G001097", "图幅号“I50G001097”的1:1万图幅列号97超出范围(1至96)。"},
        {false, "I-50-145-(1)", "图幅号“I-50-145-(1)”的1:10万图幅编号145超出范围(1至144)。"},
        {false, "I-50-0-(1)", "图幅号“I-50-0-(1)”的1:10万图幅编号0超出范围(1至144)。"},
        {false, "I-50-86-(65)", "图幅号“I-50-86-(65)”的1:1万图幅编号65超出范围(1至64)。"},
        {false, "I-50-86-(0)", "图幅号“I-50-86-(0)”的1:1万图幅编号0超出范围(1至64)。"},
        {false, "I-61-1-(1)", "图幅号“I-61-1-(1)”的列号61超出范围(1至60)。"},
        {false, "Z-50-1-(1)", "图幅号“Z-50-1-(1)”的行号字母“Z”超出范围(A至V)。"},
    };
    // Range errors quote the whole number, name the part that is out of range and give the allowed
    // range.
    for (const auto& c : numbers)
        EXPECT_EQ(ErrorText([&] { c.newScheme ? ParseNewTFH(c.text) : ParseOldTFH(c.text); }),
                  c.message);

    const struct {
        const char* longitude;
        const char* latitude;
        const char* message; // "" accepted
    } points[] = {
        {"114", "-0.0001", "纬度-0°00′01.00″超出图幅的范围(0°至88°)。"},
        {"114", "88", "纬度88°00′00.00″超出图幅的范围(0°至88°)。"},
        {"114", "87.5959", ""},
        {"-0.0001", "33", "经度-0°00′01.00″超出图幅的范围(0°至360°)。"},
        {"360", "33", "经度360°00′00.00″超出图幅的范围(0°至360°)。"},
        {"359.5959", "33", ""},
        {"0", "0", ""},
        {"", "33", "'' is not a valid floating point value"},
        {"114", " ", "' ' is not a valid floating point value"},
        {"114", "x", "'x' is not a valid floating point value"},
    };
    // Both upper bounds are exclusive, so 88° and 360° are refused while 87°59′59″ and 359°59′59″
    // pass. Out-of-range values are printed as d°mm′ss.ss″, and text that is not a number fails
    // with the conversion message.
    for (const auto& c : points)
        EXPECT_EQ(ErrorText([&] { SheetPointOfDms(c.longitude, c.latitude); }), c.message)
            << c.longitude << " " << c.latitude;
}
