#include "core/gausskruger.h"

#include "core/ellipsoidterms.h"
#include "core/footpoint.h"
#include "core/fpguard.h"
#include "core/geodesydetail.h"
#include "core/sincos.h"

#include <cfloat>
#include <cmath>

using namespace geodesy_detail;

BL XYtoBL(long double x, long double y) {
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    Raise(t.seriesFault);
    const Footpoint f = FootpointLatitude(t, x);
    Raise(t.secondFault);
    const auto [s, c] = f.sc;
    const long double c2 = c * c;
    const long double secant = 1 / c;
    const long double tn = s * secant;
    const long double t2 = tn * tn;
    const long double eta2 = t.ep2 * c2;
    // u = y / N with N = a² / √Q, Q = a² cos²φ + b² sin²φ; the even powers need no root.
    const long double Q = t.a2 * c2 + t.b2 * (s * s);
    const long double yOverA2 = y * t.inverseA2;
    const long double u2 = yOverA2 * yOverA2 * Q;
    // The coefficients of the higher powers of u (their terms weigh below 1e-2),
    // gathered in powers of t²:
    //   A4 = (5 + 3t² + η² − 9η²t²) / 12,  A6 = (61 + 90t² + 45t⁴) / 360,
    //   L3 = (1 + 2t² + η²) / 6,  L5 = (5 + 28t² + 24t⁴ + 6η² + 8η²t²) / 120.
    const long double A4 = ((5.0 / 12 + eta2 * (1.0 / 12)) + t2 * (0.25 - eta2 * 0.75));
    const long double A6 = (61.0 / 360 + t2 * (0.25 + t2 * 0.125));
    const long double L3 = ((1 + eta2 + 2 * t2) * k1_6);
    const double L5 =
        Rounded((1.0 / 24 + eta2 * (1.0 / 20)) + t2 * ((7.0 / 30 + eta2 * (1.0 / 15)) + t2 * 0.2));
    BL r;
    r.B = f.phi * kDegPerRad - u2 * (1 - u2 * (A4 - u2 * A6)) * tn * (1 + eta2) * (kDegPerRad / 2);
    r.L = yOverA2 * std::sqrt(Q) * (1 - u2 * (L3 - u2 * L5)) * secant * kDegPerRad;
    CheckResults(r.B, r.L);
    return r;
}

XY BLtoXY(long double B, long double l) {
    const long double phi = B * kRadPerDeg;
    const auto [s, c] = FastSinCos(phi);
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    Raise(t.secondFault);
    Raise(t.seriesFault);
    const long double eta2 = t.ep2 * c * c, eta4 = eta2 * eta2;
    // N = a² / root and t = sin φ / cos φ share one division.
    const long double root = std::sqrt(t.a2 * c * c + t.b2 * s * s);
    const long double inverse = 1 / (root * c);
    const long double N = t.a2 * c * inverse;
    const long double Ntn = t.a2 * s * inverse;
    const long double tn = s * root * inverse;
    const long double t2 = tn * tn, t4 = t2 * t2;
    const long double m = c * l * kRadPerDeg;
    const long double m2 = m * m;
    const long double m3 = m2 * m, m4 = m2 * m2, m5 = m4 * m, m6 = m4 * m2;
    const long double s2 = s * s;
    const long double arc =
        t.arcFactor * (t.A0 * phi - c * s * (t.C1 + s2 * (t.C2 + s2 * (t.C3 + s2 * t.C4))));
    XY r;
    r.x = arc + Ntn * (m2 / 2 + m4 * (5 - t2 + 9 * eta2 + 4 * eta4) * k1_24 +
                       m6 * (61 - 58 * t2 + t4) * k1_720);
    r.y = N * (m + m3 * (1 - t2 + eta2) * k1_6 +
               m5 * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2) * k1_120);
    CheckResults(r.x, r.y);
    return r;
}

long double StripZoneNumber(long double y) {
    const long double stripped = y - Truncate(y / 1000000) * 1000000;
    if (!(std::fabs(stripped) <= LDBL_MAX)) CheckFinite(stripped); // in its register
    return stripped;
}
