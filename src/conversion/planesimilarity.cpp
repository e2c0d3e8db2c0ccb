/*
 * Formats and parses the four plane-similarity parameters, applies them to a point grid, and fits
 * them by least squares to common points. The fit centres the old and new points on their means,
 * derives a = K cos T and b = K sin T from the centred sums, and then gets the shifts and the
 * residuals of each row. T is kept in radians and shown in arc seconds or as a d.mmss angle.
 */
#include "conversion/planesimilarity.h"

#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "core/rotation.h"
#include "grid/cellerror.h"
#include "grid/computerows.h"

#include <array>
#include <cmath>

namespace {

long double RotationToDisplay(long double radians, RotationUnit unit) {
    const long double degrees = radians * 180 / kPi;
    // Example: 1e-5 radians is about 2.0626 arc seconds.
    return unit == RotationUnit::ArcSeconds ? degrees * 3600 : DegToDms(degrees);
}

long double RotationFromDisplay(long double value, RotationUnit unit) {
    return unit == RotationUnit::ArcSeconds ? value / 3600 * kPi / 180
                                            : DmsToDeg(value) * kPi / 180;
}

} // namespace

FourParameterTexts FormatFourParameters(const FourParameterSet& set,
                                        const FourParameterDisplay& display) {
    FpGuard guard;
    const long double t = RotationToDisplay(set.T, display.rotation);
    // A floating-point fault in the rotation conversion is reported here, before any text is
    // formatted.
    guard.check();
    const std::array<long double, 5> values{set.Dx, set.Dy, t, set.K, set.Dh};
    const std::array<int, 5> decimals{display.shiftDecimals, display.shiftDecimals,
                                      display.rotationDecimals, display.scaleDecimals,
                                      display.heightDecimals};
    FourParameterTexts texts;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A value that is not finite throws before its text is added, so no partial list is
        // returned.
        CheckFinite(values[i]);
        texts.push_back(NumToStr(decimals[i], values[i]));
    }
    return texts;
}

FourParameterSet ParseFourParameters(const FourParameterTexts& texts,
                                     const FourParameterDisplay& display) {
    FourParameterSet set;
    // The texts are read in edit order, so the first edit that is not a number is the one
    // reported.
    set.Dx = StrToNum(texts.at(0));
    set.Dy = StrToNum(texts.at(1));
    const long double t = StrToNum(texts.at(2));
    set.K = StrToNum(texts.at(3));
    set.Dh = StrToNum(texts.at(4));
    FpGuard guard;
    set.T = RotationFromDisplay(t, display.rotation);
    guard.check();
    return set;
}

void TransformPoints(const FourParameterSet& set, const Grid& in, Grid& out) {
    FpGuard guard;
    // The rotation and scale are folded once for every row; with K = 1 and T = 0, kc = 1 and ks =
    // 0, so x = x′ + Dx and y = y′ + Dy.
    const long double kc = set.K * std::cos(set.T);
    const long double ks = set.K * std::sin(set.T);
    guard.check();
    ComputeRows<3, 3>(in, out, {4, 4, 4}, [&](const std::array<long double, 3>& v) {
        const long double x1 = v[0], y1 = v[1], h1 = v[2];
        return std::array<long double, 3>{x1 * kc + set.Dx - y1 * ks, x1 * ks + set.Dy + y1 * kc,
                                          h1 + set.Dh};
    });
}

PlaneSimilarityFit FitPlaneSimilarity(const Grid& commonPoints) {
    // Old x′ y′ H′ and new x y H of each data row.
    using Point = std::array<long double, 6>;
    // Row 0 is the header, so data rows run from 1 to n.
    const int n = commonPoints.rowCount() - 1;
    std::vector<Point> points(static_cast<std::size_t>(n));
    // Read on every core for a large grid; the first bad cell in row order is the error.
    ProduceInOrder(
        points.size(),
        [&](std::size_t i) {
            Point p;
            for (int c = 0; c < 6; ++c)
                p[c] = ReadCell(commonPoints, c + 1, 1 + static_cast<int>(i));
            return p;
        },
        [&](std::size_t i, Point&& p) { points[i] = p; });

    FpGuard guard;
    Point mean{};
    // Each term is divided by n as it is added, so the sum itself is never formed.
    for (const Point& p : points)
        for (int c = 0; c < 6; ++c)
            mean[c] += p[c] / n;
    long double sa = 0;
    long double sb = 0;
    long double s0 = 0;
    // Example: old (0,0), (2,0) and new (0,0), (0,2) give sa = 0, sb = 2 and s0 = 2, so a = 0, b =
    // 1, K = 1 and T is 90 degrees.
    for (const Point& p : points) {
        const long double u = p[0] - mean[0];
        const long double v = p[1] - mean[1];
        const long double pu = p[3] - mean[3];
        const long double qv = p[4] - mean[4];
        sa += u * pu + v * qv;
        sb += u * qv - v * pu;
        s0 += u * u + v * v;
    }
    PlaneSimilarityFit fit;
    const long double a = sa / s0;
    const long double b = sb / s0;
    fit.a = a;
    fit.b = b;
    fit.set.K = std::sqrt(a * a + b * b);
    // If every old point is at one place, s0 is 0 and the division faults here.
    guard.check();
    // All new points at one place: a = b = 0 and the bearing is undefined.
    const long double t = SimilarityRotation(a, b);
    fit.set.T = t;
    // These shifts make the fitted map send the old mean onto the new mean; in the example above,
    // Dx = Dy = 0.
    fit.set.Dx = mean[3] - a * mean[0] + b * mean[1];
    fit.set.Dy = mean[4] - b * mean[0] - a * mean[1];
    // Heights take only a shift: the mean difference between new and old heights.
    fit.set.Dh = mean[5] - mean[2];
    fit.residuals.reserve(points.size() * 3);
    for (const Point& p : points) {
        fit.residuals.push_back((a * p[0] + fit.set.Dx - b * p[1]) - p[3]);
        fit.residuals.push_back((b * p[0] + fit.set.Dy + a * p[1]) - p[4]);
        fit.residuals.push_back((p[2] + fit.set.Dh) - p[5]);
    }
    // This also reports faults raised while computing the residuals.
    guard.check();
    return fit;
}

FourParameterTexts EstimatePlaneSimilarity(Grid& commonPoints) {
    const PlaneSimilarityFit fit = FitPlaneSimilarity(commonPoints);
    // Formatting comes before any cell is set, so a value that is not finite throws with the grid
    // unchanged.
    FourParameterTexts texts = FormatFourParameters(fit.set, kPlaneSimilarityDisplay);
    Grid::Batch batch(commonPoints);
    // Formatted on every core for a large grid, stored in row order.
    ProduceInOrder(
        fit.residuals.size() / 3,
        [&](std::size_t row) {
            std::array<std::string, 3> residual;
            for (std::size_t c = 0; c < 3; ++c)
                residual[c] = NumToStr(4, fit.residuals[row * 3 + c]);
            return residual;
        },
        [&](std::size_t row, std::array<std::string, 3>&& residual) {
            for (int c = 0; c < 3; ++c)
                commonPoints.setCell(7 + c, 1 + static_cast<int>(row), residual[c]);
        });
    return texts;
}
