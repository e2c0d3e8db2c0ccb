#pragma once
// What the routines derive from the semi-axes of the current ellipsoid.
#include "core/ellipsoid.h"

namespace geodesy_detail {

constexpr int kTaylorDegree = 6;

// What the routines derive from the semi-axes, in the order of the formulas.
struct EllipsoidTerms {
    long double a = 0, b = 0;
    long double a2 = 0, b2 = 0, inverseA2 = 0;
    long double e2 = 0;  // first eccentricity squared
    long double ep2 = 0; // second eccentricity squared
    long double k = 0;   // e² / (2 − e²)
    long double A0 = 0, C1 = 0;
    double C2 = 0, C3 = 0, C4 = 0;
    long double arcFactor = 0; // a (1 − e²)
    long double K = 0;         // a (1 − e²) A0
    long double inverseK = 0;
    // The footpoint map: φ ↦ φ0 + cos φ (q1 sin φ + q2 sin³φ + q3 sin⁵φ + q4 sin⁷φ)
    // with φ0 = x / K and q = C / A0, in multiple angles φ0 + Σ βk sin 2kφ.
    long double q1 = 0;
    double q2 = 0, q3 = 0, q4 = 0;
    long double beta1 = 0;
    double beta2 = 0, beta3 = 0, beta4 = 0;
    // taylor[n][k]: what sin or cos 2(k+1)φ (sin for even n) adds to the n-th
    // Taylor coefficient of the map at φ.
    double taylor[kTaylorDegree + 1][4] = {};
    bool taylorFootpoint = false; // the polynomial is exact for this e²
    // The first fault (FE_* flags, 0 for none) met in each part of the
    // derivation; a routine raises it where its formula computes that part.
    int eccentricityFault = 0; // a², b², e²
    int seriesFault = 0;       // powers of e², A0, C1..C4, K
    int secondFault = 0;       // e′²
    bool sound() const { return !(eccentricityFault | seriesFault | secondFault); }
};

// The terms of the current ellipsoid (GlobalA, GlobalB); a faulty pair records
// its faults in the terms instead of raising them.
const EllipsoidTerms& CurrentTerms();

} // namespace geodesy_detail
