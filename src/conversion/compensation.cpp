#include "conversion/compensation.h"

#include "core/fpguard.h"
#include "core/numbers.h"
#include "grid/computerows.h"

#include <cmath>
#include <string>

namespace {

// How W³ is formed: the surface command raises 1 - e² sin²φ to the power 1.5,
// the others cube W (the results may differ in the last bit).
enum class Cube { Power, OfW };

struct Curvature {
    long double e2; // first eccentricity squared
    long double w;  // W = √(1 - e² sin²φ)
    long double m;  // meridian radius
    long double n;  // prime-vertical radius
    long double r;  // mean radius √(M N)
};

// Checked at once: a zero axis faults here first (a division by zero), and
// that is the error the command reports, not what the NaNs cause later.
long double EccentricitySquared(long double a, long double b) {
    const long double e2 = (a * a - b * b) / (a * a);
    CheckFpFaults();
    return e2;
}

// At the latitude whose sine is s.
Curvature CurvatureAt(long double a, long double b, long double s, Cube cube) {
    Curvature c{};
    c.e2 = EccentricitySquared(a, b);
    const long double w2 = 1 - c.e2 * s * s;
    c.w = std::sqrt(w2);
    const long double w3 = cube == Cube::Power ? std::pow(w2, 1.5L) : c.w * c.w * c.w;
    c.m = a * (1 - c.e2) / w3;
    c.n = a / c.w;
    c.r = std::sqrt(c.m * c.n);
    return c;
}

long double Radians(long double latitudeDms) {
    return DmsToDeg(latitudeDms) * kPi / 180;
}

} // namespace

CompensationSurface ComputeCompensationSurface(const CompensationArea& area) {
    FpGuard guard;
    const Curvature c =
        CurvatureAt(area.a1, area.b1, std::sin(Radians(area.latitudeDms)), Cube::Power);
    // The mean ellipsoidal height.
    const long double height = area.heightAnomaly + area.levelledHeight;
    // Height reduction and projection lengthening of 1000 m, in metres.
    const long double reduction = -1000 * height / c.r;
    const long double lengthening =
        (area.distance / c.r) * (area.distance / c.r) * (reduction + 1000) / 2;
    CompensationSurface result{};
    result.distortionMm = (reduction + lengthening) * 1000;
    result.height = height - area.distance * area.distance / 2 / c.r;
    guard.check();
    return result;
}

long double ReadMeanLatitude(std::string_view text) {
    const long double dms = StrToNum(text);
    if (!IsLatitude(DmsToDeg(dms)))
        throw ConversionError::notLatitude("平均纬度", std::string(text));
    return dms;
}

Semiaxes EnlargedEllipsoid(long double a1, long double b1, long double latitudeDms,
                           long double surfaceHeight) {
    FpGuard guard;
    const long double s = std::sin(Radians(latitudeDms));
    const Curvature c = CurvatureAt(a1, b1, s, Cube::OfW);
    const long double radius = surfaceHeight + c.r;
    Semiaxes result{};
    result.a = (1 - c.e2 * s * s) * radius / std::sqrt(1 - c.e2);
    result.b = std::sqrt(result.a * result.a * (1 - c.e2));
    guard.check();
    return result;
}

XY ToEnlargedEllipsoid(long double x, long double y, const CompensationConversion& c) {
    GlobalA = c.a1;
    GlobalB = c.b1;
    const BL onReference = XYtoBL(x, y - c.yConstant);
    // The latitude shift that keeps the point's normal when a grows by da at
    // the same eccentricity.
    const long double phi = onReference.B * kPi / 180;
    const long double s = std::sin(phi);
    const Curvature k = CurvatureAt(c.a1, c.b1, s, Cube::OfW);
    const long double dB = s * k.e2 * (c.a2 - c.a1) * std::cos(phi) / k.m / k.w * 180 / kPi;
    GlobalA = c.a2;
    GlobalB = c.b2;
    XY result = BLtoXY(onReference.B + dB, onReference.L);
    result.y += c.yConstant;
    return result;
}

void ConvertToEnlargedEllipsoid(const Grid& input, Grid& output, const CompensationConversion& c) {
    ComputeRows<2, 2>(input, output, {4, 4}, [&c](const std::array<long double, 2>& v) {
        const XY converted = ToEnlargedEllipsoid(v[0], v[1], c);
        return std::array<long double, 2>{converted.x, converted.y};
    });
}
