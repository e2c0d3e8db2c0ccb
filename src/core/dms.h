#pragma once
// Angles in d.mmss (degrees, then two digits of minutes and the seconds).
#include <string>
#include <string_view>

// d.mmss number -> decimal degrees (minutes and seconds read from the text of x).
long double DmsToDeg(long double dms);
// DmsToDeg(StrToNum(text)), the same bits and the same errors; a plain text of at
// most 18 digits and 16 decimals ("33.3026") is read straight from its digits.
long double DmsTextToDeg(std::string_view text);
// A latitude in decimal degrees lies within ±90° (both included).
inline bool IsLatitude(long double degrees) {
    return degrees >= -90 && degrees <= 90;
}
// Decimal degrees -> d.mmss number (truncating, no carry).
long double DegToDms(long double deg);
// Decimal degrees -> "ddd°mm′ss.sss″" with `decimals` decimals of the seconds.
std::string DegToDmsText(int decimals, long double deg);
