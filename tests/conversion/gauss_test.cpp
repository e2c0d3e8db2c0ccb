/*
 * Tests the Gauss projection conversions (forward, inverse and zone change) by running
 * ReadGaussSettings and then GaussConvert on small grids of name, first coordinate and second
 * coordinate. Helpers build the field texts on the Krassovsky semi-axes with zones 117/500000 and
 * 120/500000 as defaults. They also build an input grid with a blank header row, convert into a
 * fresh three-column grid, and turn a settings error into its message. The tests cover both the
 * strictness of the field checks and what a failing row leaves in the output.
 */
#include "conversion/gauss.h"

#include "core/errors.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "grid/cellerror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;
using enum GaussConversion;

// The axes are kept as texts because the settings are parsed from field texts.
constexpr const char* kKrassA = "6378245.0000000000";
constexpr const char* kKrassB = "6356863.0187730473";

GaussFieldTexts Fields(const char* meridian = "117", const char* yConstant = "500000",
                       const char* meridian2 = "120", const char* yConstant2 = "500000") {
    return {.a = kKrassA,
            .b = kKrassB,
            .meridian = meridian,
            .yConstant = yConstant,
            .meridian2 = meridian2,
            .yConstant2 = yConstant2};
}

// Three columns and rows.size() + 1 rows; row 0 stays blank as the header and point r goes to grid
// row r + 1.
Grid Input(const std::vector<Row>& rows) {
    Grid g(3, static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c)
            g.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return g;
}

Row Cells(const Grid& g, int r) {
    return {std::string(g.cell(0, r)), std::string(g.cell(1, r)), std::string(g.cell(2, r))};
}

// Reads the settings for the chosen kind, then converts; an error from either step reaches the
// caller.
Grid Convert(GaussConversion kind, const GaussFieldTexts& fields, const std::vector<Row>& rows) {
    const Grid input = Input(rows);
    Grid output(3);
    GaussConvert(kind, ReadGaussSettings(kind, fields), input, output);
    return output;
}

// Only the settings step runs here, so this reports field errors and never row errors.
std::string Message(GaussConversion kind, const GaussFieldTexts& fields) {
    try {
        ReadGaussSettings(kind, fields);
    } catch (const AppError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(Gauss, WorkedExamplesOnKrassovsky) {
    struct Case {
        GaussConversion kind;
        GaussFieldTexts fields;
        Row in;
        Row out;
    };
    // Angles are d.mmss texts, so 33.3026 is 33°30'26"; plane outputs carry three decimals and
    // inverse angles carry ten.
    const Case cases[] = {
        {Forward, Fields(), {"P1", "33.3026", "116.1530"}, {"P1", "3709315.591", "431086.256"}},
        {Inverse,
         Fields(),
         {"P1", "3709315.591", "431086.256"},
         {"P1", "33.3025999988", "116.1530000007"}},
        // The zone number in the millions of the easting is dropped.
        {Inverse,
         Fields(),
         {"P1", "3709315.591", "39431086.256"},
         {"P1", "33.3025999988", "116.1530000007"}},
        {ZoneChange,
         Fields(),
         {"P1", "3709315.591", "431086.256"},
         {"P1", "3715343.236", "152240.624"}},
        // A point on the central meridian.
        {Forward, Fields(), {"P2", "33.3026", "117"}, {"P2", "3709069.357", "500000.000"}},
        // The default fields and an empty row: a point at 0.
        {Forward, Fields("0", "500000"), {"", "", ""}, {"", "0.000", "500000.000"}},
        // Forward and inverse read an empty meridian or constant as 0.
        {Forward, Fields("", "500000"), {"", "0", " 0.0000 "}, {"", "0.000", "500000.000"}},
        {Forward, Fields("117", ""), {"P2", "33.3026", "117"}, {"P2", "3709069.357", "0.000"}},
        // The constant is used as typed, a zone number in its millions included.
        {Forward,
         Fields("117", "39500000"),
         {"P1", "33.3026", "116.1530"},
         {"P1", "3709315.591", "39431086.256"}},
        {ZoneChange,
         Fields("117", "500000", "120", "40500000"),
         {"P1", "3709315.591", "39431086.256"},
         {"P1", "3715343.236", "40152240.624"}},
    };
    // Each case converts one row, so the output must hold the header plus that row.
    for (const Case& c : cases) {
        const Grid out = Convert(c.kind, c.fields, {c.in});
        ASSERT_EQ(out.rowCount(), 2);
        EXPECT_EQ(Cells(out, 1), c.out) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}

TEST(Gauss, ForwardThenInverseComesBack) {
    // Three points, one of them south of the equator, go out through the default zone and back.
    const Grid plane = Convert(Forward, Fields(),
                               {{"A", "33.3026", "116.1530"},
                                {"B", "45.0000", "118.3000"},
                                {"C", "-20.1545", "115.4510"}});
    Grid geodetic(3);
    GaussConvert(Inverse, ReadGaussSettings(Inverse, Fields()), plane, geodetic);
    const char* const expected[][2] = {
        {"33.3026", "116.1530"}, {"45.0000", "118.3000"}, {"-20.1545", "115.4510"}};
    // Compared in decimal degrees because texts either side of a minute, such as 33.3059999 and
    // 33.3100, are far apart as numbers but nearly equal as angles.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            // In degrees (d.mmss texts jump at a minute); 1 mm is some 1e-8 degrees.
            EXPECT_NEAR(static_cast<double>(DmsToDeg(StrToNum(geodetic.cell(c, r)))),
                        static_cast<double>(DmsToDeg(StrToNum(expected[r - 1][c - 1]))), 2e-8)
                << r << "," << c;
}

TEST(Gauss, ZoneChangeWithEqualZonesReturnsTheInput) {
    const std::vector<Row> points = {{"A", "3709315.591", "431086.256"},
                                     {"B", "4985032.291", "617523.104"},
                                     {"C", "2000000.000", "38400000.000"}};
    // Same zone in and out, so each point should come back within 1 mm.
    const Grid out = Convert(ZoneChange, Fields("117", "500000", "117", "500000"), points);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(out.cell(0, r), points[r - 1][0]);
        EXPECT_NEAR(static_cast<double>(StrToNum(out.cell(1, r))),
                    static_cast<double>(StrToNum(points[r - 1][1])), 0.001);
        // C comes back without its zone number.
        const double y = static_cast<double>(StrToNum(points[r - 1][2])) - (r == 3 ? 38e6 : 0);
        EXPECT_NEAR(static_cast<double>(StrToNum(out.cell(2, r))), y, 0.001);
    }
}

TEST(Gauss, ZoneFieldsAreStrictOnlyInTheZoneChange) {
    const std::string empty = "'' is not a valid floating point value";
    // In a zone change an empty or blank zone text is an error, while spaces around a number are
    // accepted.
    EXPECT_EQ(Message(ZoneChange, Fields("")), empty);
    EXPECT_EQ(Message(ZoneChange, Fields("117", "   ")),
              "'   ' is not a valid floating point value");
    EXPECT_EQ(Message(ZoneChange, Fields("117", "500000", "")), empty);
    EXPECT_EQ(Message(ZoneChange, Fields("117", "500000", "120", "")), empty);
    EXPECT_EQ(Message(ZoneChange, Fields(" 117 ", " 500000")), "no error");
    // Forward and inverse accept empty zone texts as 0 and never parse the second zone.
    for (const GaussConversion kind : {Forward, Inverse}) {
        EXPECT_EQ(Message(kind, Fields("", "")), "no error");
        // The second zone is not read.
        EXPECT_EQ(Message(kind, Fields("117", "500000", "x", "y")), "no error");
    }
}

TEST(Gauss, TheFirstBadFieldIsNamed) {
    for (const GaussConversion kind : {Forward, Inverse, ZoneChange}) {
        // With several bad fields the message shows the order of checks: b before the meridian,
        // the meridian before its constant, and the second zone last; a malformed constant is
        // refused even by forward and inverse.
        GaussFieldTexts f = Fields("1 17", "5e", "12O", "--1");
        EXPECT_EQ(Message(kind, f), "'1 17' is not a valid floating point value");
        f.b = "6356863,0187";
        EXPECT_EQ(Message(kind, f), "'6356863,0187' is not a valid floating point value");
        f.b = kKrassB;
        f.meridian = "117";
        EXPECT_EQ(Message(kind, f), "'5e' is not a valid floating point value");
    }
    // Only the zone change reaches the second zone, and there the meridian is checked before its
    // constant.
    EXPECT_EQ(Message(ZoneChange, Fields("117", "500000", "12O", "--1")),
              "'12O' is not a valid floating point value");
    EXPECT_EQ(Message(ZoneChange, Fields("117", "500000", "120", "--1")),
              "'--1' is not a valid floating point value");
}

TEST(Gauss, CheckWhileTypingIsStrict) {
    // The typing check accepts surrounding spaces and exponents but refuses empty or blank text,
    // commas, inner spaces and full-width digits, for meridian and constant fields alike.
    for (const char* good : {"117", " 117.3000 ", "-1.5e2", "0"})
        for (const bool meridian : {true, false})
            EXPECT_NO_THROW(CheckGaussField(good, meridian)) << good;
    for (const char* bad : {"", "  ", "abc", "1 17", "1,5", "１１７"}) {
        for (const bool meridian : {true, false}) {
            try {
                CheckGaussField(bad, meridian);
                ADD_FAILURE() << bad;
            } catch (const ConversionError& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("'") + bad + "' is not a valid floating point value");
            }
        }
    }
}

TEST(Gauss, BadCellEndsTheRunWithTheRowsBeforeWritten) {
    for (const GaussConversion kind : {Forward, Inverse, ZoneChange}) {
        // Row B uses a comma decimal; output rows 2 and 3 are pre-filled so the test can see them
        // cleared.
        const Grid input = Input({{"A", "33.3026", "116.1530"},
                                  {"B", "33.3026", "116,1530"},
                                  {"C", "33.3026", "116.1530"}});
        Grid output(3, 4);
        output.setCell(0, 2, "old B");
        output.setCell(0, 3, "old C");
        try {
            GaussConvert(kind, ReadGaussSettings(kind, Fields()), input, output);
            ADD_FAILURE();
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), "'116,1530' is not a valid floating point value");
        }
        // Row A is written before B fails, and the later rows are left blank rather than keeping
        // stale text.
        EXPECT_EQ(output.cell(0, 1), "A");
        EXPECT_NE(output.cell(1, 1), "");
        EXPECT_EQ(Cells(output, 2), (Row{"", "", ""})); // nothing of the previous input stays
        EXPECT_EQ(Cells(output, 3), (Row{"", "", ""}));
    }
}

// A latitude beyond ±90° (a northing typed in the forward window) is a
// conversion error of its row, named with its text; ±90° itself computes.
TEST(Gauss, ForwardRefusesALatitudeBeyondNinetyDegrees) {
    struct Case {
        const char* latitude;
        bool refused;
    };
    // In d.mmss, 90.6 reads as 90°60', which is past the pole, while 89.6 is 89°60', exactly 90°,
    // and computes; the northing-sized value is far out of range.
    const Case cases[] = {{"5030848.237", true}, {"90.0001", true},  {"-90.0001", true},
                          {"90.6", true},        {"90", false},      {"-90", false},
                          {"89.6", false},       {"-89.5959", false}};
    for (const Case& c : cases) {
        const Grid input = Input({{"A", "33.3026", "116.1530"},
                                  {"B", c.latitude, "116.1530"},
                                  {"C", "33.3026", "116.1530"}});
        Grid output(3, 4);
        // On success row C overwrites "old C"; on refusal rows 2 and 3 are blank.
        output.setCell(0, 3, "old C");
        try {
            GaussConvert(Forward, ReadGaussSettings(Forward, Fields()), input, output);
            EXPECT_FALSE(c.refused) << c.latitude;
            EXPECT_EQ(output.cell(0, 3), "C");
            EXPECT_NE(output.cell(1, 2), "") << c.latitude;
        } catch (const ConversionError& e) {
            EXPECT_TRUE(c.refused) << c.latitude << ": " << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "第2行的纬度“" + std::string(c.latitude) + "”超出范围(-90°至90°)。");
            // The error carries the offending cell: the input grid, latitude column 1, row 2.
            const CellLocation* at = ErrorCell(e);
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->grid, &input);
            EXPECT_EQ(at->col, 1);
            EXPECT_EQ(at->row, 2);
            EXPECT_EQ(Cells(output, 1)[0], "A");
            EXPECT_EQ(Cells(output, 2), (Row{"", "", ""}));
            EXPECT_EQ(Cells(output, 3), (Row{"", "", ""}));
        }
    }
    // At the pole the forward series still gives a finite point.
    const Grid pole = Convert(Forward, Fields(), {{"N", "90", "117"}, {"S", "-90", "117"}});
    EXPECT_EQ(Cells(pole, 1)[2], "500000.000");
    EXPECT_EQ(Cells(pole, 2)[2], "500000.000");
}

TEST(Gauss, ZeroSemiAxesFaultAtTheFirstRow) {
    // e2 = (a2 - b2) / a2 and e'2 = (a2 - b2) / b2: one zero axis divides by
    // zero, two give 0 / 0.
    struct Case {
        const char* a;
        const char* b;
        const char* message;
    };
    const Case cases[] = {{"", kKrassB, "Floating point division by zero"},
                          {kKrassA, "", "Floating point division by zero"},
                          {"", "", "Invalid floating point operation"},
                          {"0", "0.0", "Invalid floating point operation"}};
    for (const GaussConversion kind : {Forward, Inverse, ZoneChange}) {
        for (const Case& c : cases) {
            // Empty axes pass the settings step, and the fault that follows is an ArithmeticError
            // rather than a parse error.
            GaussFieldTexts f = Fields();
            f.a = c.a;
            f.b = c.b;
            const Grid input = Input({{"P1", "33.3026", "116.1530"}, {"P2", "1", "2"}});
            Grid output(3);
            try {
                GaussConvert(kind, ReadGaussSettings(kind, f), input, output);
                ADD_FAILURE() << c.a << "/" << c.b;
            } catch (const ArithmeticError& e) {
                EXPECT_STREQ(e.what(), c.message) << c.a << "/" << c.b;
            }
            // The output ends with the input's row count and a blank row 1, so the failed run
            // leaves no partial point.
            EXPECT_EQ(output.rowCount(), 3);
            EXPECT_EQ(Cells(output, 1), (Row{"", "", ""}));
        }
    }
}
