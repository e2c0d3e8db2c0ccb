/*
 * Converts between geodetic latitude and longitude (degrees) with height, and earth-centred X, Y,
 * Z on the calling thread's ellipsoid. The derived terms come from CurrentTerms, and any fault
 * recorded while deriving them is raised before they are used.
 */
#include "core/cartesian.h"

#include "core/ellipsoidterms.h"
#include "core/geodesydetail.h"
#include "core/sincos.h"

#include <cmath>

using namespace geodesy_detail;

XYZ BLHtoXYZ(long double B, long double L, long double H) {
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    const auto [sB, cB] = FastSinCos(B * kRadPerDeg);
    const auto [sL, cL] = FastSinCos(L * kRadPerDeg);
    // N is the prime-vertical radius. a²/sqrt(a² cos²B + b² sin²B) equals a/sqrt(1 − e² sin²B).
    const long double N = t.a2 / std::sqrt(t.a2 * cB * cB + t.b2 * sB * sB);
    XYZ r;
    r.X = (N + H) * cB * cL;
    r.Y = (N + H) * cB * sL;
    r.Z = (N * (1 - t.e2) + H) * sB;
    CheckResults(r.X, r.Y, r.Z);
    return r;
}

BLH XYZtoBLH(long double X, long double Y, long double Z) {
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    // The inverse also uses e′², so the fault recorded for e′² is raised too.
    Raise(t.secondFault);
    const long double r = std::sqrt(X * X + Y * Y + Z * Z);
    // s is sin² of the geocentric latitude, and q = 4s(1 − s) is sin² of twice that latitude.
    const long double s = Z * Z / (r * r);
    const long double q = 4 * (s - s * s);
    const long double W = t.a / std::sqrt(1 + t.ep2 * s);
    BLH g;
    g.H = (r - W) * (1 - t.k * t.k * q / 2);
    const long double Nq = t.a / std::sqrt(1 - t.e2 * (s + t.k * q));
    g.B = std::atan(Z / std::sqrt(X * X + Y * Y) * (1 + t.e2 / (g.H / Nq + 1 - t.e2))) * kDegPerRad;
    // atan2, not atan(Y / X): right in every quadrant, and X = 0 is no fault.
    g.L = std::atan2(Y, X) * kDegPerRad;
    // On the axis Z / 0 is a fault that atan turns into a finite 90°.
    CheckAll({g.B, g.L, g.H});
    return g;
}
