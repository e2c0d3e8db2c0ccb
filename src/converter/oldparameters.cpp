/*
 * Converts old four- and seven-parameter texts into the new meaning, reading as numbers only the
 * fields that change and copying the rest. Both conversions first check the vector sizes, then
 * write into result field by field.
 */
#include "converter/oldparameters.h"

#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "core/rotation.h"

#include <cmath>
#include <stdexcept>

namespace {
constexpr std::string_view kFullWidthBlank = "\u3000";
constexpr int kDecimals = 10;

// Old four-parameter fields and new ones, in file order.
enum OldFour { kOldDx, kOldDy, kKcosT, kKsinT, kOldDH, kOldFourCount };
enum NewFour { kDx, kDy, kT, kK, kDh, kNewFourCount };
// The seven-parameter fields, the same order old and new.
enum Seven { kDX, kDY, kDZ, kWX, kWY, kWZ, kScale, kSevenCount };

// For example, π/180 radians gives 3600 arc seconds.
long double RadiansToArcSeconds(long double radians) {
    return radians * 180 / kPi * 3600;
}

void CheckSizes(const std::vector<std::string>& old, std::size_t oldCount,
                const std::vector<std::string>& result, std::size_t resultCount) {
    if (old.size() != oldCount || result.size() != resultCount)
        throw std::invalid_argument("parameter set of the wrong size");
}
} // namespace

long double StrToNumNoBlank(std::string_view s) {
    std::string rest;
    rest.reserve(s.size());
    // Scans bytes: an ASCII space is dropped alone and the three UTF-8 bytes of U+3000 are dropped
    // together, so "1 2" reads as 12.
    while (!s.empty()) {
        if (s.front() == ' ') {
            s.remove_prefix(1);
        } else if (s.starts_with(kFullWidthBlank)) {
            s.remove_prefix(kFullWidthBlank.size());
        } else {
            rest += s.front();
            s.remove_prefix(1);
        }
    }
    return StrToNum(rest);
}

void ConvertOldFourParameters(const std::vector<std::string>& old,
                              std::vector<std::string>& result) {
    CheckSizes(old, kOldFourCount, result, kNewFourCount);
    FpGuard guard;
    const long double a = StrToNumNoBlank(old[kKcosT]);
    const long double b = StrToNumNoBlank(old[kKsinT]);
    // The scale is the length of (a, b); for example, a = 0.6 and b = 0.8 give K = 1.
    const long double scale = std::sqrt(a * a + b * b);
    const long double rotation = SimilarityRotation(a, b);
    // K and T are both computed and checked before result is touched.
    guard.check();

    result[kDx] = old[kOldDx];
    result[kDy] = old[kOldDy];
    result[kT] = NumToStr(kDecimals, RadiansToArcSeconds(rotation));
    result[kK] = NumToStr(kDecimals, scale);
    result[kDh] = old[kOldDH];
}

void ConvertOldSevenParameters(const std::vector<std::string>& old,
                               std::vector<std::string>& result) {
    CheckSizes(old, kSevenCount, result, kSevenCount);
    for (const int copied : {kDX, kDY, kDZ})
        result[copied] = old[copied];
    for (const int rotation : {kWX, kWY, kWZ}) {
        // The guard is checked once per rotation; an error at WY leaves DX through WX already
        // written.
        FpGuard guard;
        const long double seconds = RadiansToArcSeconds(StrToNumNoBlank(old[rotation]));
        guard.check();
        result[rotation] = NumToStr(kDecimals, seconds);
    }
    result[kScale] = old[kScale];
}
