#pragma once
// Angle constants shared by the geodetic and plane routines.

// Extended-precision pi.
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
