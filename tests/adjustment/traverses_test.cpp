// The leg values the computations keep for the report, the shared azimuth
// steps, and TraverseResults growing per window.
#include "adjustment/traverses.h"

#include "adjustment/adjustmentgrid.h"
#include "core/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// A full circle in radians.
constexpr long double kTwoPi = 2 * kPi;

long double Radians(long double degrees, long double minutes = 0, long double seconds = 0) {
    return (degrees + minutes / 60 + seconds / 3600) * kPi / 180;
}

long double Seconds(long double radians) {
    return radians * 180 / kPi * 3600;
}

// Entry i of a run that starts at `first`.
long double At(const ResultRun& run, std::size_t i) {
    // `i` is an absolute index into the whole vector, not an offset from `first`. .at fails the
    // test if i is past the end.
    return run.entries.at(i);
}

// The entries written, first .. last.
std::size_t Written(const ResultRun& run) {
    // Counts the entries from `first` to the end, taking indexes below `first` as present but
    // unwritten.
    return run.entries.size() - run.first;
}

// Azimuths in arc seconds, to 0.005″.
void ExpectAzimuths(const ResultRun& run, std::size_t first,
                    const std::vector<long double>& radians) {
    // Checks the start index and the count first, then each azimuth to within 0.005″.
    EXPECT_EQ(run.first, first);
    ASSERT_EQ(Written(run), radians.size());
    for (std::size_t i = 0; i < radians.size(); ++i)
        EXPECT_NEAR(Seconds(At(run, first + i)), Seconds(radians[i]), 0.005)
            << "entry " << first + i;
}

// Same layout as the report tests: data row r goes to grid row r + 1.
Grid MakeGrid(int columns, const std::vector<std::vector<const char*>>& rows) {
    Grid g(columns, static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return g;
}

} // namespace

TEST(AzimuthSteps, OneAdditionAndOneSubtractionAtMost) {
    // A value below 0 gets one addition of 2π, and a value of 2π or more gets one subtraction.
    EXPECT_EQ(IntoFullCircle(-0.5L), kTwoPi - 0.5L);
    EXPECT_EQ(IntoFullCircle(kTwoPi), 0);
    EXPECT_EQ(IntoFullCircle(kTwoPi + 1), 1);
    EXPECT_EQ(IntoFullCircle(0), 0);
    // Outside −180° .. 540° the value is used unchanged after the one step.
    EXPECT_EQ(IntoFullCircle(-kTwoPi - 1), -1);
    EXPECT_EQ(IntoFullCircle(2 * kTwoPi + 1), kTwoPi + 1);
    // previous + angle − 180°: a left angle of 180° keeps the direction.
    EXPECT_NEAR(CarryAzimuth(1, kPi), 1, 1e-18L);
    // 0 + 0 − π = −π, which the single step brings to π.
    EXPECT_EQ(CarryAzimuth(0, 0), kPi);
    EXPECT_EQ(IntoHalfCircle(kPi), kPi);
    EXPECT_EQ(IntoHalfCircle(-kPi), -kPi);
    // 359°59′40″ lies past π, so it becomes −20″.
    EXPECT_NEAR(IntoHalfCircle(Radians(359, 59, 40)), -Radians(0, 0, 20), 1e-18L);
    EXPECT_NEAR(IntoHalfCircle(-Radians(359, 59, 40)), Radians(0, 0, 20), 1e-18L);
}

// An angular misclosure of 10″ over three angles gives a correction of −10/3″ each. B→P1 becomes
// 90°00′06.67″ and P1→C becomes 180°00′03.33″, while C→D stays at its fixed 90°00′10″.
TEST(ConnectingTraverse, KeepsCorrectedAzimuthsAndTheUncorrectedClosingOne) {
    const long double angles[] = {Radians(180, 0, 10), Radians(270), Radians(90)};
    const long double sides[] = {150, 120};
    const TraverseAdjustment r = ConnectingTraverse(
        {1000, 1000}, {1000, 1200}, {880.010L, 1350.020L}, {880.010L, 1450.020L}, angles, sides);
    ExpectAzimuths(
        r.results.Azimuths, 0,
        {Radians(90), Radians(90, 0, 6.6666667L), Radians(180, 0, 3.3333333L), Radians(90, 0, 10)});
    ASSERT_TRUE(r.results.AngleCorrection);
    EXPECT_NEAR(Seconds(*r.results.AngleCorrection), -10.0L / 3, 1e-9L);
    // Legs 1 and 2: increments from the corrected azimuths; the corrections
    // add up to minus the misclosure.
    for (const ResultRun* run :
         {&r.results.IncX, &r.results.IncY, &r.results.CorrX, &r.results.CorrY}) {
        EXPECT_EQ(run->first, 1u);
        EXPECT_EQ(Written(*run), 2u);
    }
    // P1→C runs due south at 180°, so X falls by about 120 m.
    EXPECT_NEAR(At(r.results.IncX, 2), -120, 1e-4L);
    EXPECT_NEAR(At(r.results.CorrX, 1) + At(r.results.CorrX, 2), -r.misclosures.fx, 1e-15L);
    // Corrections are split in proportion to the sides, 150 : 120.
    EXPECT_NEAR(At(r.results.CorrY, 1) / At(r.results.CorrY, 2), 150.0L / 120, 1e-15L);
    EXPECT_TRUE(r.results.Lengths.entries.empty());
    // `x` holds only the new point P1.
    EXPECT_EQ(r.x.size(), 1u);
}

TEST(UnorientedTraverse, KeepsTheProvisionalStartAndTheRotatedAzimuths) {
    // Whatever the angle at A, entry 0 is 0 and the oriented azimuths come out the same.
    for (const long double atA : {0.0L, Radians(123, 45, 12), Radians(270)}) {
        const long double angles[] = {atA, Radians(180, 0, 30)};
        const long double sides[] = {150, 150.05L};
        const TraverseAdjustment r = UnorientedTraverse({1000, 1000}, {1000, 1300}, angles, sides);
        // After rotation, the two legs lie 15″ either side of 90°, giving 89°59′45″ and 90°00′15″.
        ExpectAzimuths(r.results.Azimuths, 0, {0, Radians(89, 59, 45), Radians(90, 0, 15)});
        EXPECT_EQ(At(r.results.Azimuths, 0), 0);
        EXPECT_FALSE(r.results.AngleCorrection);
        EXPECT_EQ(Written(r.results.CorrY), 2u);
    }
}

TEST(OpenTraverse, WithoutLegsKeepsOnlyTheStartAzimuth) {
    // With no legs there are no increments and no new points. Only the azimuth A→B is kept, and
    // from (0,0) to (0,100) that is 90°.
    const TraverseAdjustment r = OpenTraverse({0, 0}, {0, 100}, {}, {});
    ExpectAzimuths(r.results.Azimuths, 0, {Radians(90)});
    EXPECT_TRUE(r.results.IncX.entries.empty());
    EXPECT_TRUE(r.x.empty());
}

TEST(RecordedConnectingTraverse, SixRowsKeepTwoLegsAndWriteOneRow) {
    // A and B are known points, P1 is recorded only, C is both known and recorded, and D gives the
    // closing direction.
    const Grid g = MakeGrid(7, {{"A", "", "", "", "0", "0", ""},
                                {"B", "", "", "", "100", "0", "10"},
                                {"P1", "200.001", "0.002", "10.1"},
                                {"C", "300", "0", "10.2", "300", "0", "10.25"},
                                {"D", "100300", "-4.848", "", "100300", "4.848", ""}});
    const GridAdjustment r = RecordedConnectingTraverseOnGrid(g);
    EXPECT_EQ(Written(r.results.Azimuths), 4u); // 0 .. 3
    for (const ResultRun* run :
         {&r.results.Lengths, &r.results.IncX, &r.results.IncY, &r.results.IncH, &r.results.CorrX,
          &r.results.CorrY, &r.results.CorrH}) {
        EXPECT_EQ(run->first, 1u);
        EXPECT_EQ(Written(*run), 2u);
    }
    // The recorded C→D azimuth, not corrected.
    EXPECT_NEAR(Seconds(At(r.results.Azimuths, 3)), Seconds(kTwoPi) - 10, 0.01L);
    // B (100, 0) to P1 (200.001, 0.002) is about 100.001 m.
    EXPECT_NEAR(At(r.results.Lengths, 1), 100.001L, 1e-6L);
    // The height difference P1→C: 10.2 − 10.1.
    EXPECT_NEAR(At(r.results.IncH, 2), 0.1L, 1e-15L);
    ASSERT_EQ(r.cells.size(), 3u);
    EXPECT_EQ(r.cells[0].firstRow, 3);
    EXPECT_EQ(r.cells[0].values.size(), 1u);
}

TEST(RecordedUnorientedTraverse, StartsItsAzimuthsAtEntryOne) {
    const SpacePoint recorded[] = {{500, 300, 5}, {500, 350, 6}, {400, 350, 6.5L}};
    const TraverseAdjustment r =
        RecordedUnorientedTraverse({1000, 2000, 10}, {1050, 2100, 11.5L}, recorded);
    // Azimuths start at entry 1. Lengths start at index 0 with an unwritten 0, followed by the
    // recorded legs of 50 m and 100 m.
    ExpectAzimuths(r.results.Azimuths, 1, {0, Radians(90)});
    EXPECT_EQ(r.results.Lengths.entries, (std::vector<long double>{0, 50, 100}));
    EXPECT_EQ(r.x.size(), 2u); // P1 and E
}

TEST(LevellingLine, KeepsTheAdjustedHeightDifferences) {
    const long double lengths[] = {3, 1};
    const long double rises[] = {0.600L, 0.412L};
    const LevellingAdjustment r = LevellingLine(100, 101, lengths, rises);
    // The rises sum to 0.600 + 0.412 = 1.012 against the 1.000 needed, so the misclosure is 0.012.
    // Split by length 3 : 1, the corrections are −0.009 and −0.003.
    EXPECT_NEAR(r.misclosures.fh, 0.012L, 1e-15L);
    EXPECT_EQ(r.results.IncH.first, 1u);
    ASSERT_EQ(Written(r.results.IncH), 2u);
    EXPECT_NEAR(At(r.results.IncH, 1), 0.591L, 1e-15L);
    EXPECT_NEAR(At(r.results.IncH, 2), 0.409L, 1e-15L);
    EXPECT_NEAR(At(r.results.CorrH, 1), -0.009L, 1e-15L);
    EXPECT_EQ(r.results.Heights.first, 0u);
    ASSERT_EQ(Written(r.results.Heights), 3u);
    EXPECT_EQ(At(r.results.Heights, 0), 100);
    // The end height is recomputed from the adjusted rises, so it matches 101 only to rounding.
    EXPECT_NEAR(At(r.results.Heights, 2), 101, 1e-13L); // the recomputed end benchmark
}

// Each computation throws std::invalid_argument when its angle, side or point counts do not fit
// together. For example, a connecting traverse needs one more angle than sides.
TEST(TraverseComputations, RefuseObservationsOfTheWrongSize) {
    const long double two[] = {1, 2};
    const long double one[] = {1};
    EXPECT_THROW(ConnectingTraverse({}, {}, {}, {}, two, two), std::invalid_argument);
    EXPECT_THROW(ConnectingTraverse({}, {}, {}, {}, one, {}), std::invalid_argument);
    EXPECT_THROW(SingleSideTraverse({}, {}, {}, {}, {}), std::invalid_argument);
    EXPECT_THROW(OpenTraverse({}, {}, two, one), std::invalid_argument);
    EXPECT_THROW(UnorientedTraverse({}, {}, {}, {}), std::invalid_argument);
    EXPECT_THROW(RecordedConnectingTraverse({}, {}, {}, {}, std::span<const SpacePoint>{}),
                 std::invalid_argument);
    EXPECT_THROW(LevellingLine(0, 0, two, one), std::invalid_argument);
}

TEST(StoreResults, GrowsAndNeverShrinks) {
    TraverseResults results;
    // Entry returns 0 for any index that is out of range, negative ones included.
    EXPECT_EQ(Entry(results.IncX, 5), 0); // before any computation
    EXPECT_EQ(Entry(results.IncX, -1), 0);

    ResultUpdate longer;
    longer.Azimuths = {0, {1, 2, 3, 4}};
    longer.IncX = {1, {0, 10, 20, 30}};
    longer.AngleCorrection = 0.5L;
    // A run writes from `first` upward and grows the vector as needed. Members with no run, like
    // Heights, stay as they were.
    StoreResults(results, std::move(longer));
    EXPECT_EQ(results.Azimuths, (std::vector<long double>{1, 2, 3, 4}));
    EXPECT_EQ(results.IncX, (std::vector<long double>{0, 10, 20, 30}));
    EXPECT_TRUE(results.Heights.empty()); // not written: reads 0
    EXPECT_EQ(Entry(results.Heights, 2), 0);
    EXPECT_EQ(results.AngleCorrection, 0.5L);

    // A second, shorter computation leaves the higher entries of the first.
    ResultUpdate shorter;
    shorter.Azimuths = {0, {7, 8}};
    shorter.IncX = {1, {0, 70}};
    StoreResults(results, std::move(shorter));
    EXPECT_EQ(results.Azimuths, (std::vector<long double>{7, 8, 3, 4}));
    EXPECT_EQ(results.IncX, (std::vector<long double>{0, 70, 20, 30}));
    EXPECT_EQ(results.AngleCorrection, 0.5L); // not written by this kind

    // A longer one keeps the entries below its first.
    ResultUpdate beyond;
    beyond.Azimuths = {1, {0, 5, 6, 7, 8, 9}};
    StoreResults(results, std::move(beyond));
    // Index 0, below the run's `first`, keeps 7 from the earlier update.
    EXPECT_EQ(results.Azimuths, (std::vector<long double>{7, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Entry(results.Azimuths, 9), 0);

    // A run starting past an empty member.
    ResultUpdate fromOne;
    fromOne.CorrH = {1, {0, 4}};
    StoreResults(results, std::move(fromOne));
    // Storing into an empty member leaves index 0 reading 0.
    EXPECT_EQ(results.CorrH, (std::vector<long double>{0, 4}));
}
