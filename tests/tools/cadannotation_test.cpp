/*
 * Tests the zone helpers and the two CAD annotation commands. It checks how an easting splits into
 * a zone meridian and a plane y, how geographic labels are formatted, and how close they come to
 * GeographicLib's transverse Mercator. It also checks which settings are refused, and which
 * entities, prompts and CAD calls each command produces. Each command test queues answers on a
 * ScriptedCad and compares what it recorded with the drawing expected from those answers traced
 * step by step.
 */
#include "tools/cadannotation.h"

#include "../support/cad_entities.h"
#include "cad/scriptedcad.h"
#include "core/ellipsoid.h"
#include "core/errors.h"
#include "tools/zonewidth.h"

#include <GeographicLib/TransverseMercator.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using cad_test::EntityTexts;
using S = ScriptedCad;

// Settings on the semi-axes a and b given here, with text height 6 and dot radius 2.4. dY is the
// constant added to the easting, so with 38000000 an easting of 500000 falls on zone 38's
// meridian, 114°.
GeographicAnnotation Krassovsky(long double dY = 0, int zoneWidth = 3, int decimals = 0) {
    return {.a = 6378245.0L,
            .b = 6356863.0187730473L,
            .dX = 0,
            .dY = dY,
            .zoneWidth = zoneWidth,
            .textHeight = 6,
            .dotRadius = 2.4L,
            .decimals = decimals};
}

// Degrees of a label "N 33°30′26.5″" / "E114°00′00″".
double LabelDegrees(const std::string& label) {
    // The offsets assume UTF-8 labels: "°" takes two bytes, so the minutes start at deg + 2, and
    // "′" takes three, so the seconds start at min + 3. substr(1, ...) skips the N or E, and stod
    // skips the padding, so "N  0°00′00″" reads as 0.
    const std::size_t deg = label.find("°");
    const std::size_t min = label.find("′");
    const std::size_t sec = label.find("″");
    const double d = std::stod(label.substr(1, deg - 1));
    const double m = std::stod(label.substr(deg + 2, min - deg - 2));
    const double s = std::stod(label.substr(min + 3, sec - min - 3));
    return d + m / 60 + s / 3600;
}

} // namespace

// Worked case: 39612345.5 in 3° zones is zone 39, meridian 39 · 3 = 117, y = 612345.5 − 500000 =
// 112345.5. In 6° zones zone 20 gives 20 · 6 − 3 = 117. Eastings below 1000000, negative ones too,
// stay in zone 0, so −500000 gives y = −1000000.
TEST(ZoneWidthList, ZoneNumberMeridianAndEasting) {
    const struct {
        long double easting;
        int width;
        long double meridian, y;
    } cases[] = {
        {38500000, 3, 114, 0},  {20500000, 6, 117, 0},
        {39500000, 3, 117, 0},  {39612345.5L, 3, 117, 112345.5L},
        {500000, 3, 0, 0},      {500000, 6, -3, 0},
        {999999, 3, 0, 499999}, {-500000, 3, 0, -1000000},
    };
    for (const auto& c : cases) {
        const ZoneEasting z = SplitZoneEasting(c.easting, c.width);
        EXPECT_EQ(z.centralMeridian, c.meridian) << double(c.easting);
        EXPECT_EQ(z.y, c.y) << double(c.easting);
    }
    // Item 1 of the list means 6°; items 0, −1 and 2 all give 3°.
    EXPECT_EQ(ZoneWidthOfItem(0), 3);
    EXPECT_EQ(ZoneWidthOfItem(1), 6);
    EXPECT_EQ(ZoneWidthOfItem(-1), 3);
    EXPECT_EQ(ZoneWidthOfItem(2), 3);
}

TEST(GeographicAnnotation, LabelsOnTheMeridianAndTheirDecimals) {
    // y 500000 lies on zone 38's central meridian, so the east label is exactly 114°. The degrees
    // are padded to three places, hence the two spaces before the 0 of the north label.
    GeographicAnnotation s = Krassovsky(38000000);
    GlobalA = s.a;
    GlobalB = s.b;
    EXPECT_EQ(GeographicLabelsOf(s, 500000, 0).east, "E114°00′00″");
    EXPECT_EQ(GeographicLabelsOf(s, 500000, 0).north, "N  0°00′00″");
    // decimals sets only the digits after the seconds.
    s.decimals = 3;
    EXPECT_EQ(GeographicLabelsOf(s, 500000, 0).east, "E114°00′00.000″");
    // Zone 0: the meridian 0° (3°) or -3° (6°).
    s = Krassovsky(0, 3, 0);
    EXPECT_EQ(GeographicLabelsOf(s, 500000, 3700000).east, "E  0°00′00″");
    s.zoneWidth = 6;
    EXPECT_EQ(GeographicLabelsOf(s, 500000, 3700000).east, "E -3°00′00″");
    // The constant dX moves the northing.
    s = Krassovsky(38000000);
    // 700000 plus dX 3000000 must label the same latitude as a northing of 3700000 without dX.
    const GeographicLabels shifted = GeographicLabelsOf({.a = s.a,
                                                         .b = s.b,
                                                         .dX = 3000000,
                                                         .dY = s.dY,
                                                         .zoneWidth = 3,
                                                         .textHeight = 6,
                                                         .dotRadius = 1,
                                                         .decimals = 0},
                                                        500000, 700000);
    EXPECT_EQ(shifted.north, GeographicLabelsOf(s, 500000, 3700000).north);
    // GbkLength counts two bytes each for °, ′ and ″: "N 33°30′26″" has 8 ASCII characters plus 3
    // · 2 = 14.
    EXPECT_EQ(GbkLength("N 33°30′26″"), 14u);
    EXPECT_EQ(GbkLength("E114°00′00.000″"), 18u);
}

TEST(GeographicAnnotation, AgreesWithGeographicLibWithinAThousandthOfASecond) {
    // The last argument is the scale factor 1 on the central meridian. Forward gives an easting
    // relative to meridian 114, so 500000 is added before it is passed, and dY selects zone 38.
    const GeographicLib::TransverseMercator exact(
        6378245.0, (6378245.0 - 6356863.0187730473) / 6378245.0, 1.0);
    // Six decimals of seconds keep the label's own rounding far inside the tolerance of 0.001″,
    // that is 0.001 / 3600 degrees.
    GeographicAnnotation s = Krassovsky(38000000, 3, 6);
    GlobalA = s.a;
    GlobalB = s.b;
    for (double latitude = 18.3; latitude <= 54; latitude += 3.9) {
        for (double l = -3; l <= 3; l += 0.6) {
            double east, north;
            exact.Forward(114, latitude, 114 + l, east, north);
            const GeographicLabels labels = GeographicLabelsOf(s, east + 500000, north);
            EXPECT_NEAR(LabelDegrees(labels.north), latitude, 0.001 / 3600)
                << labels.north << " " << latitude << " " << l;
            EXPECT_NEAR(LabelDegrees(labels.east), 114 + l, 0.001 / 3600)
                << labels.east << " " << latitude << " " << l;
        }
    }
}

TEST(GeographicAnnotation, ImpossibleNumbersAreRefusedBeforeAnyPrompt) {
    // The dot radius is refused only when the dot is drawn, since radius 0 is accepted with dot
    // false. The text height is refused either way, since −3 fails with dot false. Each case
    // breaks a single value.
    const struct {
        long double a, b, h, r;
        bool dot;
        const char* message; // nullptr: accepted
    } cases[] = {
        {0, 6356863, 6, 2.4L, true, "参考椭球的半轴a、b必须大于0。"},
        {6378245, 0, 6, 2.4L, true, "参考椭球的半轴a、b必须大于0。"},
        {-6378245, 6356863, 6, 2.4L, true, "参考椭球的半轴a、b必须大于0。"},
        {6378245, 6356863, 0, 2.4L, true, "标注字高必须大于0。"},
        {6378245, 6356863, -3, 2.4L, false, "标注字高必须大于0。"},
        {6378245, 6356863, 6, 0, true, "园点半径必须大于0。"},
        {6378245, 6356863, 6, -1, true, "园点半径必须大于0。"},
        {6378245, 6356863, 6, 0, false, nullptr},
        {6378245, 6356863, 6, 2.4L, true, nullptr},
    };
    for (const auto& c : cases) {
        GeographicAnnotation s = Krassovsky();
        s.a = c.a;
        s.b = c.b;
        s.textHeight = c.h;
        s.dotRadius = c.r;
        if (c.message) {
            try {
                CheckGeographicAnnotation(s, c.dot);
                ADD_FAILURE() << "accepted: " << c.message;
            } catch (const AppError& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        } else {
            EXPECT_NO_THROW(CheckGeographicAnnotation(s, c.dot));
        }
    }
}

TEST(GeographicAnnotation, DotLeaderAndLabelsAtTheirOffsets) {
    ScriptedCad cad;
    // Pass one gets a coordinate point at z 7 and a label point, and pass two another pair. The
    // cancel at the third coordinate point ends the command without an error.
    cad.answers = {S::point(500000, 0, 7), S::point(500010, 20, 0), S::point(500000, 0, 0),
                   S::point(499990, -5, 0), S::cancel()};
    // The first callback counts the passes, so the second sees pass == 1 only when it is asked
    // after the first within a pass. The leader drawn in pass one shows this order.
    int pass = 0;
    // The check boxes are asked in every pass: the second pass has neither.
    AnnotateGeographicCoordinates(
        cad, Krassovsky(38000000), [&] { return ++pass == 1; }, [&] { return pass == 1; });
    // The call leaves the global semi-axes set to the settings' a and b. Below, the labels sit 1.8
    // right of the label point, the east label 1.8 above it and the north label 1.8 + 6 below:
    // (500010, 20) gives 21.8 and 12.2. The texts take z 7 from the coordinate point, not 0 from
    // the label point.
    EXPECT_EQ(GlobalA, 6378245.0L);
    EXPECT_EQ(GlobalB, 6356863.0187730473L);
    // len = 14 GBK bytes: the underline is 14 · 0.7 · 6 = 58.8 long.
    EXPECT_EQ(
        EntityTexts(cad.drawing),
        (std::vector<std::string>{
            "HATCH solid loops=1 circle 500000,0 r=2.4", "CIRCLE 500000,0,7 r=2.4",
            "LWPOLYLINE 500000,0 500010,20 500068.8,20", "TEXT \"E114°00′00″\" 500011.8,21.8,7 h=6",
            "TEXT \"N  0°00′00″\" 500011.8,12.2,7 h=6", "TEXT \"E114°00′00″\" 499991.8,-3.2,0 h=6",
            "TEXT \"N  0°00′00″\" 499991.8,-12.8,0 h=6"}));
    // The label prompt draws from the picked coordinate point as its base; the first prompt has no
    // base.
    ASSERT_EQ(cad.prompts.size(), 5u);
    EXPECT_EQ(cad.prompts[0].text, "请点取坐标点位:");
    EXPECT_FALSE(cad.prompts[0].base);
    EXPECT_EQ(cad.prompts[1].text, "请点取标注位置:");
    EXPECT_EQ(cad.prompts[1].base, (CadPoint3{500000, 0, 7}));
    // The dot (a hatch whose outer loop is the circle) is drawn before the label point is asked
    // for.
    EXPECT_EQ(std::vector<std::string>(cad.calls.begin(), cad.calls.begin() + 7),
              (std::vector<std::string>{"GetPoint", "AddHatch", "AddCircle", "AppendOuterLoop",
                                        "GetPoint", "AddLightWeightPolyLine", "Update"}));
}

TEST(GeographicAnnotation, ACancelAtTheLabelPointKeepsTheDot) {
    ScriptedCad cad;
    // A cancel at the label point returns normally and leaves the dot's hatch and circle.
    cad.answers = {S::point(1, 2), S::cancel()};
    AnnotateGeographicCoordinates(
        cad, Krassovsky(), [] { return true; }, [] { return true; });
    EXPECT_EQ(cad.drawing.entities.size(), 2u);
}

TEST(PlaneAnnotation, LabelsLeaderAndUnderlineSizedByLtScale) {
    ScriptedCad cad;
    // With ltscale 2 the text is 8 high, the X label 2 above the label point and the Y label 10
    // below. X shows the picked y and Y the picked x, both rounded to three decimals.
    cad.drawing.ltscale = 2;
    cad.answers = {S::point(500123.4567, 3401234.5, 12), S::point(500200, 3401300, 0), S::cancel()};
    AnnotatePlaneCoordinates(cad);
    // "X=3401234.500" has 13 characters: 13 · 2.8 · 2 = 72.8.
    EXPECT_EQ(EntityTexts(cad.drawing),
              (std::vector<std::string>{"LINE 500123.4567,3401234.5,12 500200,3401300,0",
                                        "LINE 500200,3401300,0 500272.8,3401300,12",
                                        "TEXT \"X=3401234.500\" 500200,3401302,12 h=8",
                                        "TEXT \"Y=500123.457\" 500200,3401290,12 h=8"}));
    // ltscale is read once, first. Each line is updated as soon as it is added, and the GetPoint
    // after the texts receives the cancel that ends the command.
    EXPECT_EQ(cad.calls,
              (std::vector<std::string>{"GetVariable", "GetPoint", "GetPoint", "AddLine", "Update",
                                        "AddLine", "Update", "AddText", "AddText", "GetPoint"}));
    EXPECT_EQ(cad.prompts[1].base, (CadPoint3{500123.4567, 3401234.5, 12}));
}
