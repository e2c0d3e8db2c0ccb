#include "conversion/gauss.h"

#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "grid/computerows.h"

namespace {

using Pair = std::array<long double, 2>;

// Decimals of the two result columns.
constexpr std::array<int, 2> kMetres{3, 3};
constexpr std::array<int, 2> kDms{10, 10};

long double ReadMeridian(long double (*read)(std::string_view), std::string_view text) {
    return DmsToDeg(read(text));
}

// Plane coordinates of a zone -> geodetic B, L (decimal degrees, L absolute).
BL ToGeodetic(long double x, long double y, long double meridian, long double yConstant) {
    const BL p = XYtoBL(x, StripZoneNumber(y) - yConstant);
    return {p.B, p.L + meridian};
}

// Geodetic B, L -> plane coordinates of a zone, the constant added to y.
Pair ToPlane(long double B, long double L, long double meridian, long double yConstant) {
    const XY p = BLtoXY(B, L - meridian);
    return {p.x, p.y + yConstant};
}

} // namespace

GaussSettings ReadGaussSettings(GaussConversion kind, const GaussFieldTexts& fields) {
    FpGuard guard;
    // The zone change reads its four zone fields strictly.
    long double (*const zone)(std::string_view) =
        kind == GaussConversion::ZoneChange ? StrToNumStrict : StrToNum;
    GaussSettings s;
    s.a = StrToNum(fields.a);
    s.b = StrToNum(fields.b);
    s.meridian = ReadMeridian(zone, fields.meridian);
    s.yConstant = zone(fields.yConstant);
    if (kind == GaussConversion::ZoneChange) {
        s.meridian2 = ReadMeridian(zone, fields.meridian2);
        s.yConstant2 = zone(fields.yConstant2);
    }
    guard.check();
    return s;
}

void CheckGaussField(std::string_view text, bool meridian) {
    const long double value = StrToNumStrict(text);
    if (meridian) static_cast<void>(DmsToDeg(value));
}

void GaussConvert(GaussConversion kind, const GaussSettings& s, const Grid& input, Grid& output) {
    GlobalA = s.a;
    GlobalB = s.b;
    switch (kind) {
    case GaussConversion::Forward:
        // B and L are read as d.mmss straight into degrees; B must be a latitude.
        ComputeRows<2, 2>(input, output, kMetres,
                          [&s, &input](const Pair& v, int row) {
                              CheckLatitudeCell(input, 1, row, v[0]);
                              return ToPlane(v[0], v[1], s.meridian, s.yConstant);
                          },
                          {DmsTextToDeg, DmsTextToDeg});
        break;
    case GaussConversion::Inverse:
        ComputeRows<2, 2>(input, output, kDms, [&s](const Pair& v) {
            const BL p = ToGeodetic(v[0], v[1], s.meridian, s.yConstant);
            return Pair{DegToDms(p.B), DegToDms(p.L)};
        });
        break;
    case GaussConversion::ZoneChange:
        ComputeRows<2, 2>(input, output, kMetres, [&s](const Pair& v) {
            const BL p = ToGeodetic(v[0], v[1], s.meridian, s.yConstant);
            return ToPlane(p.B, p.L, s.meridian2, s.yConstant2);
        });
        break;
    }
}
