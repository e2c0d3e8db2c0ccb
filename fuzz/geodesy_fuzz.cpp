// The geodetic routines on arbitrary finite 80-bit inputs and ellipsoids:
// each gives finite results or raises the arithmetic error; never a NaN or
// an infinity, never a hang. The input gives a, b and the arguments, ten
// bytes each; every routine is called with them.
#include "core/errors.h"
#include "core/fpguard.h"
#include "core/geodesy.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstring>

namespace {

// The next finite value from the input (zero once it runs out); the integer
// bit is made to match the exponent, so there are no unnormal encodings,
// which no computation produces.
class Values {
public:
    Values(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    long double next() {
        unsigned char raw[sizeof(long double)] = {};
        if (pos_ + 10 <= size_) std::memcpy(raw, data_ + pos_, 10);
        pos_ += 10;
        int exponent = (raw[8] | (raw[9] << 8)) & 0x7fff;
        if (exponent == 0x7fff) { // no infinity or NaN: the largest exponent instead
            exponent = 0x7ffe;
            raw[8] = 0xfe;
        }
        raw[7] = static_cast<unsigned char>(exponent ? raw[7] | 0x80 : raw[7] & 0x7f);
        long double x;
        std::memcpy(&x, raw, sizeof x);
        return x;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

bool AllFinite(std::initializer_list<long double> values) {
    for (const long double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Values v(data, size);
    GlobalA = v.next();
    GlobalB = v.next();
    const long double p1 = v.next(), p2 = v.next(), p3 = v.next(), p4 = v.next();
    for (int routine = 0; routine < 10; ++routine) {
        ClearFpFaults();
        try {
            switch (routine) {
            case 0: {
                const BL r = XYtoBL(p1, p2);
                FUZZ_CHECK(AllFinite({r.B, r.L}));
                break;
            }
            case 1: {
                const XY r = BLtoXY(p1, p2);
                FUZZ_CHECK(AllFinite({r.x, r.y}));
                break;
            }
            case 2: {
                const XYZ r = BLHtoXYZ(p1, p2, p3);
                FUZZ_CHECK(AllFinite({r.X, r.Y, r.Z}));
                break;
            }
            case 3: {
                const BLH r = XYZtoBLH(p1, p2, p3);
                FUZZ_CHECK(AllFinite({r.B, r.L, r.H}));
                break;
            }
            case 4: {
                const long double a = Azimuth(p1, p2, p3, p4);
                FUZZ_CHECK(a >= 0 && a < 2 * kPi + 1e-18L);
                break;
            }
            case 5:
                FUZZ_CHECK(std::isfinite(DmsToDeg(p1))); // cannot fail for a finite value
                break;
            case 6:
                FUZZ_CHECK(std::isfinite(DegToDms(p1)));
                break;
            case 7: {
                const std::string text = DegToDmsText(static_cast<int>(size % 7), p1);
                FUZZ_CHECK(IsValidUtf8(text) && text.find("N") == std::string::npos);
                break;
            }
            case 8:
                FUZZ_CHECK(std::isfinite(StripZoneNumber(p1)));
                break;
            default: { // forward and back, as the zone change does
                const BL g = XYtoBL(p1, p2);
                const XY r = BLtoXY(g.B, g.L + p3);
                FUZZ_CHECK(AllFinite({r.x, r.y}));
            }
            }
        } catch (const ArithmeticError&) {
        }
    }
    ClearFpFaults();
    return 0;
}
