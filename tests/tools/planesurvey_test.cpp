/*
 * Checks the plane survey helpers, which all read text and write text. CoordinateInverse and
 * CoordinateForward convert between two points and a distance with a bearing. For polar survey,
 * PolarSurveySetup reads the station texts and the chosen modes once into a PolarSetup and refuses
 * a bad setup before any row is touched. PolarSurveyRows then reduces each grid row's reading,
 * distance, vertical value and prism height into X, Y and H, and stops at the first bad row with
 * the rows before it already written. The last test attaches the polar row hooks to
 * GridRowCommands.
 */
#include "tools/planesurvey.h"

#include "core/errors.h"
#include "grid/rowcommands.h"

#include "../support/error_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One data row: circle reading, distance, vertical value, prism height.
struct Observation {
    const char* reading;
    const char* distance;
    const char* vertical;
    const char* prism;
};

Grid Observations(const std::vector<Observation>& rows) {
    // One header row, then one row per observation, named P1, P2 and so on.
    Grid g(PolarColumn::Count, static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        g.setCell(PolarColumn::Name, r, "P" + std::to_string(r));
        g.setCell(PolarColumn::Reading, r, rows[i].reading);
        g.setCell(PolarColumn::Distance, r, rows[i].distance);
        g.setCell(PolarColumn::Vertical, r, rows[i].vertical);
        g.setCell(PolarColumn::Prism, r, rows[i].prism);
    }
    return g;
}

// Returns the X, Y and H cells of row r, in that order.
std::vector<std::string> Results(const Grid& g, int r) {
    return {std::string(g.cell(PolarColumn::X, r)), std::string(g.cell(PolarColumn::Y, r)),
            std::string(g.cell(PolarColumn::H, r))};
}

// The backsight reading defaults to 0, so the bearing alone orients the station.
PolarStationTexts Station(const char* x, const char* y, const char* h, const char* i,
                          const char* bearing, const char* reading = "0.0000") {
    PolarStationTexts s;
    s.stationX = x;
    s.stationY = y;
    s.stationH = h;
    s.instrumentHeight = i;
    s.backsightBearing = bearing;
    s.backsightReading = reading;
    return s;
}

} // namespace

TEST(CoordinateProblem, InverseToTheFourAxesAndForwardFromTheOrigin) {
    struct Case {
        const char* x2;
        const char* y2;
        const char* distance;
        const char* bearing;
    };
    // X points north and bearings turn clockwise towards Y. For (3, 4), atan2(4, 3) is 53.130102°,
    // which prints in d.mmssss as 53.074837, i.e. 53°07′48.37″.
    const Case cases[] = {
        {"100", "0", "100.000", "0.000000"},    {"0", "100", "100.000", "90.000000"},
        {"-100", "0", "100.000", "180.000000"}, {"0", "-100", "100.000", "270.000000"},
        {"3", "4", "5.000", "53.074837"},
    };
    for (const Case& c : cases) {
        const CoordinateInverseTexts r = CoordinateInverse("0", "0", c.x2, c.y2);
        EXPECT_EQ(r.distance, c.distance) << c.x2 << "," << c.y2;
        EXPECT_EQ(r.bearing, c.bearing) << c.x2 << "," << c.y2;
    }
    // Bearing 0 over 100 leads straight up X.
    const PlanePointTexts p = CoordinateForward("0", "0", "100", "0.0000");
    EXPECT_EQ(p.x, "100.000");
    EXPECT_EQ(p.y, "0.000");
    // Back along the inverse's own bearing.
    const PlanePointTexts q = CoordinateForward(" 10", "20 ", "5.000", "53.074837");
    EXPECT_EQ(q.x, "13.000");
    EXPECT_EQ(q.y, "24.000");
}

TEST(CoordinateProblem, BadInputEndsInTheErrorText) {
    // Two identical points have no bearing, so this is an invalid operation; blank texts read as 0
    // and give the same case.
    EXPECT_EQ(ErrorText([] { CoordinateInverse("1", "2", "1", "2"); }),
              "Invalid floating point operation");
    EXPECT_EQ(ErrorText([] { CoordinateInverse("", "", "", ""); }),
              "Invalid floating point operation");
    EXPECT_EQ(ErrorText([] { CoordinateInverse("1", "x", "3", "4"); }),
              "'x' is not a valid floating point value");
    // 1e5000 cannot be read as a number at all, while 1e4900 is read but its square overflows.
    EXPECT_EQ(ErrorText([] { CoordinateForward("0", "0", "1e5000", "0"); }),
              "'1e5000' is not a valid floating point value");
    EXPECT_EQ(ErrorText([] { CoordinateInverse("0", "0", "1e4900", "1e4900"); }),
              "Floating point overflow");
}

TEST(PolarSurvey, RowsOfEachDistanceAndVerticalMode) {
    using D = PolarDistance;
    using V = PolarVertical;
    struct Case {
        D distance;
        V vertical;
        PolarStationTexts station;
        Observation row;
        std::vector<std::string> expected;
    };
    // Office: the backsight bearing is 30° at reading 0, so reading 60° gives bearing 90° and the
    // point lies 100 along Y; H is 50 + 1.5 (instrument) + 2 − 1.5 (prism) = 52.
    const PolarStationTexts office = Station("1000", "2000", "50", "1.5", "30.0000");
    const PolarStationTexts origin = Station("0", "0", "0", "0", "0.0000");
    // Worked cases: slope 100 at 30° gives D = 100 cos 30° = 86.603 and dh = 50; stadia gives D =
    // 100 cos² 30° = 75 and dh = 75 tan 30° = 43.301; slope 5 with vertical 3 gives D = 4; blank
    // cells give H = 50 + 1.5 = 51.5.
    const Case cases[] = {
        {D::Horizontal,
         V::Distance,
         office,
         {"60.0000", "100", "2", "1.5"},
         {"1000.000", "2100.000", "52.000"}},
        {D::Horizontal,
         V::Angle,
         office,
         {"60.0000", "100", "0.0000", "1.5"},
         {"1000.000", "2100.000", "50.000"}},
        {D::Horizontal,
         V::Zenith,
         office,
         {"60.0000", "100", "90.0000", "1.5"},
         {"1000.000", "2100.000", "50.000"}},
        {D::Slope,
         V::Angle,
         origin,
         {"0.0000", "100", "30.0000", ""},
         {"86.603", "0.000", "50.000"}},
        // Zenith 60° is the vertical angle 30°.
        {D::Slope,
         V::Zenith,
         origin,
         {"0.0000", "100", "60.0000", ""},
         {"86.603", "0.000", "50.000"}},
        // Stadia: D = d cos² v, dh = D tan v.
        {D::Stadia,
         V::Angle,
         origin,
         {"0.0000", "100", "30.0000", ""},
         {"75.000", "0.000", "43.301"}},
        // A slope distance with a vertical distance: D = √(d² − v²).
        // (cos 90° of the extended π/2 is a tiny negative: "-0.000", as written everywhere.)
        {D::Slope, V::Distance, origin, {"90.0000", "5", "3", "0"}, {"-0.000", "4.000", "3.000"}},
        {D::Slope, V::Distance, origin, {"0.0000", "5", "-5", "0"}, {"0.000", "0.000", "-5.000"}},
        // A vertical sight with a slope distance: straight up, D = 0, dh = d.
        {D::Slope,
         V::Angle,
         origin,
         {"0.0000", "10", "90.0000", "1"},
         {"-0.000", "0.000", "9.000"}},
        {D::Stadia, V::Zenith, origin, {"0.0000", "10", "", "0"}, {"0.000", "0.000", "-0.000"}},
        // A horizontal distance of zero with a vertical sight: the station itself.
        {D::Horizontal,
         V::Angle,
         origin,
         {"0.0000", "", "90.0000", "0"},
         {"0.000", "0.000", "0.000"}},
        // Blank cells read 0.
        {D::Horizontal, V::Distance, office, {"", "", "", ""}, {"1000.000", "2000.000", "51.500"}},
    };
    for (const Case& c : cases) {
        const PolarSurveyModes modes{.distance = c.distance, .vertical = c.vertical};
        Grid grid = Observations({c.row});
        // The same modes go to setup and to rows, as every caller here does.
        PolarSurveyRows(PolarSurveySetup(c.station, modes), modes, grid);
        EXPECT_EQ(Results(grid, 1), c.expected)
            << static_cast<int>(c.distance) << static_cast<int>(c.vertical) << " "
            << c.row.vertical;
        // Only the X, Y and H cells are written; name and reading stay as typed.
        EXPECT_EQ(grid.cell(PolarColumn::Name, 1), "P1");
        EXPECT_EQ(grid.cell(PolarColumn::Reading, 1), c.row.reading);
    }
}

TEST(PolarSurvey, OrientationWrapsAndComesFromTheBacksightPoint) {
    // Bearing 10°, backsight reading 350°: w = −340° + 360° = 20°.
    const PolarSurveyModes typed{};
    PolarSetup setup = PolarSurveySetup(Station("0", "0", "0", "0", "10.0000", "350.0000"), typed);
    EXPECT_NEAR(static_cast<double>(setup.orientation), 20 * 3.14159265358979 / 180, 1e-15);
    // backsightBearing is set only when the bearing is computed from a backsight point.
    EXPECT_FALSE(setup.backsightBearing);
    Grid grid = Observations({{"0.0000", "100", "0", "0"}, {"345.0000", "100", "0", "0"}});
    PolarSurveyRows(setup, typed, grid);
    // Bearing 20° over 100 gives 100 cos 20° = 93.969 and 100 sin 20° = 34.202.
    EXPECT_EQ(Results(grid, 1), (std::vector<std::string>{"93.969", "34.202", "0.000"}));
    // 345° + 20° folds to 5°.
    EXPECT_EQ(Results(grid, 2), (std::vector<std::string>{"99.619", "8.716", "0.000"}));

    // From the backsight point; the typed bearing is not read.
    const PolarSurveyModes fromPoint{.orientation = PolarOrientation::BacksightPoint};
    // "not read" would fail if it were parsed, so the setup succeeding shows the typed bearing is
    // skipped.
    PolarStationTexts station = Station("100", "100", "0", "0", "not read");
    station.backsightX = "100";
    station.backsightY = "200";
    setup = PolarSurveySetup(station, fromPoint);
    ASSERT_TRUE(setup.backsightBearing);
    // From (100, 100) to (100, 200): ΔX = 0 and ΔY = 100, so 90°.
    EXPECT_EQ(*setup.backsightBearing, "90.000000");
    Grid one = Observations({{"90.0000", "10", "0", "0"}});
    PolarSurveyRows(setup, fromPoint, one);
    // Orientation is 90° − 0 = 90°; reading 90° then gives bearing 180°, so X = 100 − 10 = 90.
    EXPECT_EQ(Results(one, 1), (std::vector<std::string>{"90.000", "100.000", "0.000"}));
}

TEST(PolarSurvey, BadSetupIsRefusedBeforeAnythingIsComputed) {
    struct Case {
        PolarSurveyModes modes;
        PolarStationTexts station;
        const char* message;
    };
    // A backsight on the station itself leaves no direction to take a bearing from.
    PolarStationTexts coincident = Station("5", "6", "0", "0", "");
    coincident.backsightX = "5";
    coincident.backsightY = "6";
    PolarStationTexts badBacksight = coincident;
    badBacksight.backsightY = "6m";
    const PolarSurveyModes fromPoint{.orientation = PolarOrientation::BacksightPoint};
    const Case cases[] = {
        {fromPoint, coincident, "Invalid floating point operation"},
        {fromPoint, badBacksight, "'6m' is not a valid floating point value"},
        {{}, Station("1", "2", "3", "i", "0"), "'i' is not a valid floating point value"},
        {{}, Station("1", "2", "3", "0", "0", "abc"), "'abc' is not a valid floating point value"},
        {{.distance = PolarDistance::Stadia},
         Station("1", "2", "3", "0", "0"),
         "视距不能用垂直距归算为水平距,请把竖角方式选为垂直角或天顶角。"},
    };
    // Setup alone raises each of these errors, with no grid involved.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText([&] { PolarSurveySetup(c.station, c.modes); }), c.message);
}

TEST(PolarSurvey, ABadRowEndsTheRunThereWithTheRowsBeforeWritten) {
    using D = PolarDistance;
    using V = PolarVertical;
    struct Case {
        PolarSurveyModes modes;
        Observation bad;
        const char* message;
    };
    // The default distance mode is horizontal, so a vertical sight cannot give a height difference
    // from it.
    const Case cases[] = {
        {{}, {"1.2.3", "1", "0", "0"}, "'1.2.3' is not a valid floating point value"},
        {{}, {"0", "1", "0", "x"}, "'x' is not a valid floating point value"},
        {{.distance = D::Slope}, {"0", "3", "4", "0"}, "第2行的垂直距大于斜距,无法归算水平距。"},
        {{.vertical = V::Angle},
         {"0", "10", "90.0000", "0"},
         "第2行的视线竖直,水平距无法算出高差。"},
        {{.vertical = V::Angle},
         {"0", "10", "-90.0000", "0"},
         "第2行的视线竖直,水平距无法算出高差。"},
        {{.vertical = V::Zenith}, {"0", "10", "", "0"}, "第2行的视线竖直,水平距无法算出高差。"},
        {{.vertical = V::Zenith},
         {"0", "10", "180.0000", "0"},
         "第2行的视线竖直,水平距无法算出高差。"},
        // d² overflows, and ∞ · sin 0 is invalid (reported first).
        {{.distance = D::Slope}, {"0", "1e4000", "0", "0"}, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        // A level sight: zenith angle 90°, vertical angle or distance 0.
        const char* level = c.modes.vertical == V::Zenith ? "90" : "0";
        // The bad row sits between two good ones; row 3's X is set to "old" to show that rows
        // after the failure are untouched.
        Grid grid = Observations({{"0", "1", level, "0"}, c.bad, {"0", "1", level, "0"}});
        grid.setCell(PolarColumn::X, 3, "old");
        // Station at the origin with zero heights and bearing, so a good row at reading 0 with
        // distance 1 gives (1, 0, 0).
        const PolarSetup setup = PolarSurveySetup(Station("0", "0", "0", "0", "0"), c.modes);
        // Messages use the grid row number, here 2.
        EXPECT_EQ(ErrorText([&] { PolarSurveyRows(setup, c.modes, grid); }), c.message);
        EXPECT_EQ(Results(grid, 1), (std::vector<std::string>{"1.000", "0.000", "0.000"}))
            << c.message;
        // The bad row gets nothing written, not even partial results.
        EXPECT_EQ(Results(grid, 2), (std::vector<std::string>{"", "", ""})) << c.message;
        EXPECT_EQ(grid.cell(PolarColumn::X, 3), "old") << c.message;
    }
}

TEST(PolarSurvey, RowCommandsFillThePrismHeightAndALevelSight) {
    // afterInsert captures vertical by reference, so each loop case changes what the next insert
    // writes.
    RowCommandVariant rows = kPolarSurveyRows;
    PolarVertical vertical = PolarVertical::Angle;
    rows.afterAppend = PolarAfterAppend;
    rows.afterInsert = [&vertical](Grid& g, int row) { PolarAfterInsert(g, row, vertical); };
    Grid grid = Observations({{"1", "2", "3", "1.8"}});
    // Append adds row 2 after the last row and makes it current; the hook copies the prism height
    // from the row above and leaves vertical blank.
    GridRowCommands::Append(grid, rows);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.cell(PolarColumn::Prism, 2), "1.8");
    EXPECT_EQ(grid.cell(PolarColumn::Vertical, 2), "");
    grid.setCell(PolarColumn::Prism, 2, "2.0");
    struct Case {
        PolarVertical vertical;
        const char* verticalCell;
    };
    // An insert at row 2 writes 90.0000 into vertical for the Angle and Zenith modes and leaves it
    // blank for Distance.
    for (const Case c :
         {Case{PolarVertical::Angle, "90.0000"}, Case{PolarVertical::Zenith, "90.0000"},
          Case{PolarVertical::Distance, ""}}) {
        vertical = c.vertical;
        grid.setRow(2);
        GridRowCommands::Insert(grid, rows);
        EXPECT_EQ(grid.row(), 2);
        EXPECT_EQ(grid.cell(PolarColumn::Vertical, 2), c.verticalCell);
        EXPECT_EQ(grid.cell(PolarColumn::Prism, 2), "2.0"); // from the row that was current
        EXPECT_EQ(grid.cell(PolarColumn::Name, 2), "");
        // Deleting the inserted row puts the grid back to three rows, so each case starts from the
        // same table.
        GridRowCommands::Delete(grid, rows);
    }
    EXPECT_EQ(grid.rowCount(), 3);
}
