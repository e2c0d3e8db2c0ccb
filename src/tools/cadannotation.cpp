/*
 * Implements the two CAD annotation loops and the helpers behind the geographic one. Each
 * geographic point is shifted by dX/dY, split into zone and easting, and converted to latitude and
 * longitude under a floating-point guard. The results become the DMS labels. The loops place a
 * dot, a leader, an underline and two texts around the label point picked after the coordinate
 * point.
 */
#include "tools/cadannotation.h"

#include "core/dms.h"
#include "core/ellipsoid.h"
#include "core/errors.h"
#include "core/fpguard.h"
#include "core/gausskruger.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "tools/zonewidth.h"

#include <algorithm>

// Written as !(x > 0) so that NaN is refused as well as zero and negatives.
void CheckGeographicAnnotation(const GeographicAnnotation& s, bool dot) {
    if (!(s.a > 0) || !(s.b > 0)) throw AppError("参考椭球的半轴a、b必须大于0。");
    if (!(s.textHeight > 0)) throw AppError("标注字高必须大于0。");
    if (dot && !(s.dotRadius > 0)) throw AppError("园点半径必须大于0。");
}

GeographicLabels GeographicLabelsOf(const GeographicAnnotation& s, double x, double y) {
    const long double east = x + s.dY;
    const long double north = y + s.dX;
    // dY already carries the zone number, so the summed easting is split into the zone's central
    // meridian and the easting inside the zone.
    const ZoneEasting zone = SplitZoneEasting(east, s.zoneWidth);
    FpGuard guard;
    const BL bl = XYtoBL(north, zone.y);
    guard.check();
    // The longitude comes back relative to the zone, so the central meridian is added back.
    return {"N" + DegToDmsText(s.decimals, bl.B),
            "E" + DegToDmsText(s.decimals, bl.L + zone.centralMeridian)};
}

std::size_t GbkLength(const std::string& text) {
    return EncodeGbk(text).size();
}

void AnnotateGeographicCoordinates(CadDocument& document, const GeographicAnnotation& s,
                                   const std::function<bool()>& dot,
                                   const std::function<bool()>& leader) {
    CadModelSpace& space = document.ModelSpace();
    CadUtility& utility = document.Utility();
    // The ellipsoid globals are set once, before the first prompt, not at each point.
    GlobalA = s.a;
    GlobalB = s.b;
    const long double h = s.textHeight;
    RepeatUntilError([&] {
        const CadPoint3 p = utility.GetPoint("请点取坐标点位:");
        if (dot()) {
            const CadObject hatch = space.AddHatch(0, "solid", true);
            const CadObject circle = space.AddCircle(p, static_cast<double>(s.dotRadius));
            space.AppendOuterLoop(hatch, {circle});
        }
        // The labels are computed before the label point is asked, so a failed conversion happens
        // before the second pick.
        const GeographicLabels labels = GeographicLabelsOf(s, p[0], p[1]);
        const CadPoint3 q = utility.GetPoint(p, "请点取标注位置:");
        if (leader()) {
            // The underline's length follows the longer label in GBK bytes: "N30°15′20″" is 13
            // bytes, so with h = 2.5 it is 13 × 0.7 × 2.5 = 22.75.
            const long double length =
                static_cast<long double>(std::max(GbkLength(labels.north), GbkLength(labels.east)));
            space.Update(space.AddLightWeightPolyLine(
                {p[0], p[1], q[0], q[1], static_cast<double>(q[0] + length * 0.7L * h), q[1]}));
        }
        // The east label sits 0.3h above the underline; the north label's baseline sits 1.3h below
        // it, so its top stays about 0.3h under the line.
        space.AddText(
            labels.east,
            {static_cast<double>(q[0] + 0.3L * h), static_cast<double>(q[1] + 0.3L * h), p[2]},
            static_cast<double>(h));
        space.AddText(
            labels.north,
            {static_cast<double>(q[0] + 0.3L * h), static_cast<double>(q[1] - 1.3L * h), p[2]},
            static_cast<double>(h));
    });
}

void AnnotatePlaneCoordinates(CadDocument& document) {
    CadModelSpace& space = document.ModelSpace();
    CadUtility& utility = document.Utility();
    const double s = document.GetVariable("LtScale");
    const double height = 4 * s;
    RepeatUntilError([&] {
        const CadPoint3 p = utility.GetPoint("请点取坐标点位:");
        // X is the drawing's y (north) and Y its x (east), three decimals each.
        const std::string tX = "X=" + NumToStr(3, p[1]);
        const std::string tY = "Y=" + NumToStr(3, p[0]);
        // Example: "X=3456789.123" is 13 characters, so with LtScale 1 the underline runs 13 × 2.8
        // = 36.4 from q.
        const double length = static_cast<double>(std::max(tX.size(), tY.size()));
        const CadPoint3 q = utility.GetPoint(p, "请点取标注位置:");
        space.Update(space.AddLine(p, q));
        space.Update(space.AddLine(q, {q[0] + length * 2.8 * s, q[1], p[2]}));
        space.AddText(tX, {q[0], q[1] + s, p[2]}, height);
        // The texts are 4s high: X sits s above the line, and Y's baseline 5s below it, so its top
        // is s under the line.
        space.AddText(tY, {q[0], q[1] - 5 * s, p[2]}, height);
    });
}
