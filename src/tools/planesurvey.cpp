/*
 * Computes the plane survey tools from texts. The inverse problem gives the distance and bearing
 * between two points, and the forward problem gives a point from a distance and bearing. The polar
 * survey forms the orientation once in PolarSurveySetup and then reduces each grid row with it in
 * PolarSurveyRows. Each computation reads its texts first, then does its arithmetic under an
 * FpGuard whose check raises before anything is formatted. Two row hooks copy the prism height
 * between neighbouring rows.
 */
#include "tools/planesurvey.h"

#include "core/errors.h"
#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "grid/computerows.h"

#include <cmath>

namespace {

constexpr long double kRadiansPerDegree = kPi / 180;

// Into [0, 2π) by at most one addition and one subtraction of 2π.
long double FoldBearing(long double a) {
    // The result lies in [0, 2π) only for a in [−2π, 4π). For example, a backsight bearing of 10°
    // with a reading of 350° gives −340°, which folds to 20°.
    if (a < 0) a += 2 * kPi;
    if (a >= 2 * kPi) a -= 2 * kPi;
    return a;
}

std::string BearingText(long double radians) {
    // Radians go to degrees, then to d.mmss with 6 decimals: π/2 gives "90.000000".
    return NumToStr(6, DegToDms(radians / kRadiansPerDegree));
}

// A sight this close to the vertical has no horizontal distance to speak of.
constexpr long double kVerticalSight = 1e-12L;

// Puts the row number in front of the message, so row 3 reads "第3行" followed by what.
std::string RowMessage(int row, const char* what) {
    return "第" + std::to_string(row) + "行" + what;
}

} // namespace

CoordinateInverseTexts CoordinateInverse(std::string_view x1, std::string_view y1,
                                         std::string_view x2, std::string_view y2) {
    // All four texts are converted before the guard starts, so a conversion error is raised ahead
    // of any arithmetic.
    const long double X1 = StrToNum(x1), Y1 = StrToNum(y1);
    const long double X2 = StrToNum(x2), Y2 = StrToNum(y2);
    FpGuard guard;
    const long double s = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
    const long double a = Azimuth(X1, Y1, X2, Y2);
    // Coincident points fault inside Azimuth, and the fault surfaces here before anything is
    // returned.
    guard.check();
    return {NumToStr(3, s), BearingText(a)};
}

PlanePointTexts CoordinateForward(std::string_view x1, std::string_view y1,
                                  std::string_view distance, std::string_view bearing) {
    const long double X1 = StrToNum(x1), Y1 = StrToNum(y1);
    const long double s = StrToNum(distance);
    const long double a = DmsTextToDeg(bearing) * kRadiansPerDegree;
    FpGuard guard;
    // Bearings run clockwise from +x (north), so the cosine goes to x and the sine to y: 100 m at
    // 90° leaves X and adds 100 to Y.
    const long double X2 = X1 + s * std::cos(a);
    const long double Y2 = Y1 + s * std::sin(a);
    guard.check();
    CheckFinite(X2);
    CheckFinite(Y2);
    return {NumToStr(3, X2), NumToStr(3, Y2)};
}

PolarSetup PolarSurveySetup(const PolarStationTexts& station, const PolarSurveyModes& modes) {
    // This pair of modes is refused before any field is read.
    if (modes.distance == PolarDistance::Stadia && modes.vertical == PolarVertical::Distance)
        throw AppError("视距不能用垂直距归算为水平距,请把竖角方式选为垂直角或天顶角。");
    PolarSetup setup;
    setup.stationX = StrToNum(station.stationX);
    setup.stationY = StrToNum(station.stationY);
    setup.stationH = StrToNum(station.stationH);
    setup.instrumentHeight = StrToNum(station.instrumentHeight);
    // The orientation is the bearing to the backsight minus the circle reading on it. A bearing of
    // 45° read as 30° gives 15°, so a later reading of 100° points at 115°.
    const long double reading = DmsTextToDeg(station.backsightReading) * kRadiansPerDegree;
    long double bearing;
    if (modes.orientation == PolarOrientation::BacksightPoint) {
        const long double xb = StrToNum(station.backsightX);
        const long double yb = StrToNum(station.backsightY);
        FpGuard guard;
        bearing = Azimuth(setup.stationX, setup.stationY, xb, yb);
        guard.check();
        // The text is filled only in the backsight point mode, for Edit6. With a typed bearing it
        // stays empty.
        setup.backsightBearing = BearingText(bearing);
    } else {
        bearing = DmsTextToDeg(station.backsightBearing) * kRadiansPerDegree;
    }
    FpGuard guard;
    setup.orientation = FoldBearing(bearing - reading);
    guard.check();
    CheckFinite(setup.orientation);
    return setup;
}

void PolarSurveyRows(const PolarSetup& setup, const PolarSurveyModes& modes, Grid& grid) {
    using Values = std::array<long double, 4>; // circle reading, distance, vertical, prism height
    using Results = std::array<long double, 3>;
    // In the Angle and Zenith modes the vertical column is read as d.mmss; with a vertical
    // distance it is read as a plain number.
    const bool verticalIsAngle = modes.vertical != PolarVertical::Distance;
    // The readers follow the order of Values: circle reading, distance, vertical value, prism
    // height.
    const std::array<CellReader, 4> readers = {
        &DmsTextToDeg, &StrToNum, verticalIsAngle ? &DmsTextToDeg : &StrToNum, &StrToNum};
    const auto reduce = [&](const Values& v, int row) -> Results {
        const long double a = FoldBearing(v[0] * kRadiansPerDegree + setup.orientation);
        const long double d = v[1];
        long double vertical = v[2];
        // The vertical value becomes an elevation angle in radians. A zenith of 80° gives 10°, and
        // 90.0000 gives a level sight.
        if (modes.vertical == PolarVertical::Angle)
            vertical *= kRadiansPerDegree;
        else if (modes.vertical == PolarVertical::Zenith)
            vertical = kPi / 2 - vertical * kRadiansPerDegree;
        // With a horizontal distance and a vertical distance, these starting values are already
        // the final pair.
        long double D = d;
        long double dh = vertical;
        if (!verticalIsAngle) {
            // A vertical distance: the slope distance is the hypotenuse. (A
            // stadia distance cannot be reduced this way; the setup refused it.)
            if (modes.distance == PolarDistance::Slope) {
                if (std::fabs(vertical) > d)
                    throw AppError(RowMessage(row, "的垂直距大于斜距,无法归算水平距。"));
                // A slope of 5 with a vertical of 3 gives 4.
                D = std::sqrt(d * d - vertical * vertical);
            }
        } else {
            const long double c = std::cos(vertical);
            // A slope distance gives d·cos. A stadia distance gives d·cos², so 100 at 30°
            // elevation gives 75.
            if (modes.distance == PolarDistance::Slope)
                D = d * c;
            else if (modes.distance == PolarDistance::Stadia)
                D = d * c * c;
            else if (std::fabs(c) < kVerticalSight && D != 0)
                throw AppError(RowMessage(row, "的视线竖直,水平距无法算出高差。"));
            dh = D * std::tan(vertical);
        }
        // H is the station height plus the height difference plus the instrument height, minus the
        // prism height.
        return {setup.stationX + D * std::cos(a), setup.stationY + D * std::sin(a),
                setup.stationH + dh + setup.instrumentHeight - v[3]};
    };
    // Input and output are the same grid; inputs start at the circle reading column and outputs at
    // X, each with 3 decimals.
    ComputeRows<4, 3>(
        grid, grid, {3, 3, 3}, reduce, readers,
        {.firstInput = PolarColumn::Reading, .firstOutput = PolarColumn::X, .copyName = false});
}

void PolarAfterAppend(Grid& grid, int row) {
    // Nothing is copied when the row above is a fixed heading row.
    if (row - 1 >= grid.fixedRows())
        grid.setCell(PolarColumn::Prism, row, std::string(grid.cell(PolarColumn::Prism, row - 1)));
}

void PolarAfterInsert(Grid& grid, int row, PolarVertical vertical) {
    if (vertical != PolarVertical::Distance) grid.setCell(PolarColumn::Vertical, row, "90.0000");
    // The row below is the one pushed down by the insert; nothing is copied when no row follows.
    if (row + 1 < grid.rowCount())
        grid.setCell(PolarColumn::Prism, row, std::string(grid.cell(PolarColumn::Prism, row + 1)));
}
