#pragma once
// The geodetic routines and the process-wide current ellipsoid.
// All arithmetic in 80-bit long double. Angles are decimal degrees at the
// interfaces unless a name says d.mmss; radians only inside.
#include <string>
#include <string_view>

// Current ellipsoid (semi-axes in metres). Zero at start; every caller sets
// both immediately before it calls XYtoBL, BLtoXY, BLHtoXYZ or XYZtoBLH.
extern long double GlobalA;
extern long double GlobalB;

struct BL {
    long double B;
    long double L;
};
struct XY {
    long double x;
    long double y;
};
struct XYZ {
    long double X;
    long double Y;
    long double Z;
};
struct BLH {
    long double B;
    long double L;
    long double H;
};

// d.mmss number -> decimal degrees (minutes and seconds read from the text of x).
long double DmsToDeg(long double dms);
// DmsToDeg(StrToNum(text)), the same bits and the same errors; a plain text of at
// most 18 digits and 16 decimals ("33.3026") is read straight from its digits.
long double DmsTextToDeg(std::string_view text);
// Decimal degrees -> d.mmss number (truncating, no carry).
long double DegToDms(long double deg);
// Decimal degrees -> "ddd°mm′ss.sss″" with `decimals` decimals of the seconds.
std::string DegToDmsText(int decimals, long double deg);

// Gauss-Krueger inverse: northing x, easting y relative to the central meridian
// -> (B, l) with l the longitude difference from the central meridian.
BL XYtoBL(long double x, long double y);
// Gauss-Krueger forward: latitude B, longitude difference l -> (x, y), no false easting.
XY BLtoXY(long double B, long double l);
// Geodetic -> earth-centred Cartesian.
XYZ BLHtoXYZ(long double B, long double L, long double H);
// Earth-centred Cartesian -> geodetic (closed form).
BLH XYZtoBLH(long double X, long double Y, long double Z);

// Grid bearing from point 1 to point 2, radians in [0, 2*pi), clockwise from +x (north).
long double Azimuth(long double x1, long double y1, long double x2, long double y2);

// y - Int(y / 1e6) * 1e6: drops a zone number in the millions of an easting.
long double StripZoneNumber(long double y);

// Extended-precision pi.
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
